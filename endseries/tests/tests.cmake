# endseries' C++ tests, each <name>_test.cpp of this folder a GoogleTest program: the libraries
# each links (the exact ones, exact_forms, exact_tables and table_code, need GMP).
set(end_series_test_LIBRARIES endseries_compute exact_forms)
set(end_series_table_test_LIBRARIES exact_forms)
set(end_series_rounding_test_LIBRARIES endseries_compute table_code exact_tables)
set(end_series_certificate_test_LIBRARIES endseries_compute table_code exact_tables)
