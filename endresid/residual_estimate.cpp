// The error measure over the generated residual sums: the ordered maximum and the tolerance
// terms, both in a prescribed order of operations.
#include "endresid/residual_estimate.h"

#include <cmath>

namespace endresid {

static_assert(residual_modes > 15, "the tolerance terms read q_1 ... q_15");

ToleranceTerms tolerance_terms(const double* q) {
  // Their constants are deliberate decimals, pinned by ResidualEstimate.KnownSumsAndMeasures
  // (each term wins alone in one of its cases). q_2 keeps its sign in (2e-5 q_2) |q_9|, so T_A
  // may be negative.
  const double q1 = q[1], q2 = q[2], q3 = q[3], q4 = q[4], q5 = q[5], q6 = q[6], q7 = q[7],
               q8 = q[8], q9 = q[9], q10 = q[10], q13 = q[13], q14 = q[14], q15 = q[15];
  return {0.003 * std::fabs(q14) + 2e-5 * (q6 * q6) + (2e-5 * q2) * std::fabs(q9) +
              2e-5 * std::fabs(q1 * q10) + 6e-6 * std::fabs(q4 * q7) + 4e-6 * std::fabs(q3 * q8),
          0.05 * std::fabs(q15) + 2e-4 * (q6 * q6), 2e-4 * std::fabs(q13) + 1e-5 * (q5 * q5)};
}

void residual_estimate(double* error_measure, double* constant, const double* q) {
  const ResidualSums r = residual_sums(q);
  const double a_a = std::fabs(r.a), a_b = std::fabs(r.b), a_c = std::fabs(r.c),
               a_d = std::fabs(r.d);

  // Largest residual. Every comparison is ordered (false against NaN) and a candidate replaces m
  // only when strictly greater: a NaN |r_B| sticks, any other NaN is passed over.
  double m = a_b < a_a ? a_a : a_b;
  if (a_d > m) m = a_d;
  const double twice_c = 2.0 * a_c;  // series C counts twice its magnitude
  if (twice_c > m) m = twice_c;

  // The tolerance floor, in the same order.
  const ToleranceTerms tolerance = tolerance_terms(q);
  if (tolerance.a > m) m = tolerance.a;
  if (tolerance.b > m) m = tolerance.b;
  if (tolerance.c > m) m = tolerance.c;

  *error_measure = m;
  *constant = residual_constant;
}

}  // namespace endresid
