# legendre's C++ tests, each <name>_test.cpp of this folder a GoogleTest program: the libraries
# each links, and those of its tests that run on other processors too (platforms/arm64).
# The Legendre table in the literal order of operations, for the tests and benchmarks of the fill.
if(NOT TARGET legendre_pointwise)
  add_library(legendre_pointwise STATIC ${CMAKE_CURRENT_LIST_DIR}/legendre_pointwise.cpp)
  target_link_libraries(legendre_pointwise PUBLIC legendre_compute)
endif()
set(legendre_table_test_LIBRARIES legendre_pointwise)
set(help_text_test_LIBRARIES legendre_compute calls_checks help_texts)
set(OTHER_PROCESSOR_TESTS legendre_table_test)
