// Truncation-error estimate of the end-point series for a mode vector of residual_modes entries.
#ifndef ENDRESID_RESIDUAL_ESTIMATE_H
#define ENDRESID_RESIDUAL_ESTIMATE_H

#include "residual_sums.h"

// *error_measure = the largest of |r_A|, |r_B|, |r_D|, 2|r_C| and the three tolerance terms,
// compared in a fixed order with ordered comparisons; *constant = 15. Reads q[0 .. 15].
void residual_estimate(double* error_measure, double* constant, const double* q);

#endif
