# endresid's C++ tests, each <name>_test.cpp of this folder a GoogleTest program: the libraries
# each links (the exact ones, exact_forms and table_code, need GMP).
set(residual_estimate_test_LIBRARIES endresid_compute table_code)
set(residual_table_test_LIBRARIES exact_forms)
set(help_text_test_LIBRARIES endresid_compute help_texts)
