// Truncation-error estimate of the end-point series for a 16-entry mode vector.
#ifndef ENDRESID_RESIDUAL_ESTIMATE_H
#define ENDRESID_RESIDUAL_ESTIMATE_H

constexpr int residual_modes = 16;

// The residual sums r_A, r_B, r_C, r_D of q[0..15]: the series terms just above the budget,
// weighted by w_k = 1/(2k+1)!! and added for k = 0 ... 8.
void residual_sums(const double* q, double* r);

// e[0] = the error measure (the largest of |r_A|, |r_B|, |r_D|, 2|r_C| and three tolerance
// terms, compared in a fixed order with ordered comparisons), f[0] = 15.
void residual_estimate(double* e, double* f, const double* q);

#endif
