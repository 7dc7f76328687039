# [E, k] = endresid(first, q): the truncation-error measure E of the end-point series of the
# mode vector q, and k, always residual_constant. The fields are those of cmake/Signatures.cmake.
set(endresid_FORM mode_vector)
set(endresid_SUMMARY "Truncation-error measure of the end-point series")
set(endresid_CATEGORY "End-point series of a mode vector")
set(endresid_INPUT q)
set(endresid_MODES residual_modes)
set(endresid_OUTPUTS E k)
set(endresid_COLUMNS 1)
set(endresid_CONSTANT k residual_constant)
set(endresid_ROUTINE residual_estimate_into)
set(endresid_HEADER endresid/residual_estimate.h)
set(endresid_RESULT "")
