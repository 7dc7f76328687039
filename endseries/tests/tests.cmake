# endseries' C++ tests, each <name>_test.cpp of this folder a GoogleTest program: the libraries
# each links (the exact ones, exact_forms, exact_tables and table_code, need GMP), and those of
# its tests that run on other processors too (platforms/arm64).
set(end_series_test_LIBRARIES endseries_compute exact_forms)
set(end_series_table_test_LIBRARIES exact_forms)
set(end_series_rounding_test_LIBRARIES endseries_compute table_code exact_tables)
set(end_series_certificate_test_LIBRARIES endseries_compute table_code exact_tables)
set(help_text_test_LIBRARIES endseries_compute help_texts)
set(OTHER_PROCESSOR_TESTS end_series_rounding_test end_series_certificate_test)
