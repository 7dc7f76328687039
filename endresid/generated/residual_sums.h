// GENERATED FILE: DO NOT EDIT.
//
// The residual sums of the end-point series, written by the table generator from the exact
// transfer-matrix rule, the table definitions and their listed deviations:
//   generate_tables --write-units .
// 735 terms, 884 multiplications.
#ifndef ENDRESID_GENERATED_RESIDUAL_SUMS_H
#define ENDRESID_GENERATED_RESIDUAL_SUMS_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "calls/floating_point.h"

namespace endresid {

// Entries read from the mode vector: q_0 ... q_15.
inline constexpr int residual_modes = 16;
// Residual coefficients per series: 0 ... 8.
inline constexpr int residual_coefficients = 9;

// The weight of each residual coefficient in its sum: the nearest double of the literal
// beside it.
inline constexpr double residual_weights[9] = {
    1.0,  // 1
    0.33333333333333331,  // 1/3
    0.066666666666666666,  // 1/15
    0.0095238095238095195,  // 0.00952380952380952
    0.00105820105820106,  // 0.00105820105820106
    9.6200096200100004e-05,  // 9.62000962001e-05
    7.4000074000100001e-06,  // 7.40000740001e-06
    4.9333382666999998e-07,  // 4.9333382667e-07
    2.9019636862999999e-08,  // 2.9019636863e-08
};

// r_A, r_B, r_C and r_D, named so that no caller can swap them.
struct ResidualSums {
  double a;
  double b;
  double c;
  double d;
};

// The four residual sums of q[0 .. 15]: each coefficient c_k is a sum of terms (its rational
// rounded to the nearest double) * (product of entries), and r = c_0 + w_1 c_1 + ... is added
// from left to right.
ResidualSums residual_sums(const double* q);

}  // namespace endresid

#endif
