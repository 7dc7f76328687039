# [A, B, C, D] = endseries(first, p): the end-point series of the mode vector p, each output one
# row of scaled coefficients. The fields are those of cmake/Signatures.cmake.
set(endseries_FORM mode_vector)
set(endseries_SUMMARY "End-point series of a mode vector")
set(endseries_CATEGORY "End-point series of a mode vector")
set(endseries_INPUT p)
set(endseries_MODES end_series_modes)
set(endseries_OUTPUTS A B C D)
set(endseries_COLUMNS end_series_coefficients)
set(endseries_CONSTANT "")
set(endseries_ROUTINE end_series_into)
set(endseries_HEADER endseries/rounded_series.h)
set(endseries_RESULT EndSeries)
