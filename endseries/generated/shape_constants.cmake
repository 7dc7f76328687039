# GENERATED FILE: DO NOT EDIT.
#
# The shape constants of the generated units, as CMake variables of the names and values
# their headers declare (inline constexpr int), for the declarations of the C library's header,
# written by the table generator with the units:
#   generate_tables --write-units .
set(end_series_modes 14)  # end_series.h
set(end_series_coefficients 8)  # end_series.h
set(end_series_row_count 4)  # end_series.h
