# GENERATED FILE: DO NOT EDIT.
#
# The shape constants of the generated units, as CMake variables of the names and values
# their headers declare (inline constexpr int), for the declarations of the C library's header,
# written by the table generator with the units:
#   generate_tables --write-units .
set(residual_modes 16)  # residual_sums.h
set(residual_coefficients 9)  # residual_sums.h
