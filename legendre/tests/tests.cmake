# legendre's C++ tests, each <name>_test.cpp of this folder a GoogleTest program: the libraries
# each links.
set(legendre_table_test_LIBRARIES legendre_pointwise)
