// Truncation-error estimate of the end-point series for a mode vector of residual_modes entries.
#ifndef ENDRESID_RESIDUAL_ESTIMATE_H
#define ENDRESID_RESIDUAL_ESTIMATE_H

#include "endresid/generated/residual_sums.h"

namespace endresid {

// endresid's second result: the same for every call, part of its calling convention.
inline constexpr double residual_constant = 15.0;

// T_A, T_B and T_C: what even the window terms of the residual sums leave out, each a sum of
// fixed multiples of entries and products of entries added from left to right.
struct ToleranceTerms {
  double a;
  double b;
  double c;
};
ToleranceTerms tolerance_terms(const double* q);

// *error_measure = the largest of |r_A|, |r_B|, |r_D|, 2|r_C| and the three tolerance terms,
// compared in a fixed order with ordered comparisons; *constant = residual_constant. Reads
// q[0 .. residual_modes - 1].
void residual_estimate(double* error_measure, double* constant, const double* q);
// The same with the two results as an array, E then the constant: the form that every binding
// calls.
inline void residual_estimate_into(double* const outputs[2], const double* q) {
  residual_estimate(outputs[0], outputs[1], q);
}

}  // namespace endresid

#endif
