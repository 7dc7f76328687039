// Straight-line evaluation of the residual sums and the error measure. The residual coefficients
// are generated exactly at build time; each term is its rational coefficient rounded to the
// nearest double times its product of entries (their integer forms would exceed 2^53).
#include "residual_estimate.h"

#include <cmath>

namespace {

// Residual weights w_k = 1/(2k+1)!!. From w_3 on they are the doubles nearest these decimals,
// not the fractions: the results depend on it (a lone q_15 leaves about -2.06e-8 in r_B, which
// exact weights would cancel to 0).
constexpr double w1 = 1.0 / 3.0;
constexpr double w2 = 1.0 / 15.0;
constexpr double w3 = 0.00952380952380952;
constexpr double w4 = 0.00105820105820106;
constexpr double w5 = 9.62000962001e-05;
constexpr double w6 = 7.40000740001e-06;
constexpr double w7 = 4.9333382667e-07;
constexpr double w8 = 2.9019636863e-08;

#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void
sums(const double* q, double* r) {
#include "residual_coefficients.inc"
  // Added from left to right, k = 0 ... 8, starting from w_0 c_0 = c_0.
  r[0] = c_A_0 + w1 * c_A_1 + w2 * c_A_2 + w3 * c_A_3 + w4 * c_A_4 + w5 * c_A_5 + w6 * c_A_6 +
         w7 * c_A_7 + w8 * c_A_8;
  r[1] = c_B_0 + w1 * c_B_1 + w2 * c_B_2 + w3 * c_B_3 + w4 * c_B_4 + w5 * c_B_5 + w6 * c_B_6 +
         w7 * c_B_7 + w8 * c_B_8;
  r[2] = c_C_0 + w1 * c_C_1 + w2 * c_C_2 + w3 * c_C_3 + w4 * c_C_4 + w5 * c_C_5 + w6 * c_C_6 +
         w7 * c_C_7 + w8 * c_C_8;
  r[3] = c_D_0 + w1 * c_D_1 + w2 * c_D_2 + w3 * c_D_3 + w4 * c_D_4 + w5 * c_D_5 + w6 * c_D_6 +
         w7 * c_D_7 + w8 * c_D_8;
}

}  // namespace

void residual_sums(const double* q, double* r) {
  sums(q, r);
}

void residual_estimate(double* e, double* f, const double* q) {
  double r[4];
  sums(q, r);
  const double a_a = std::fabs(r[0]), a_b = std::fabs(r[1]), a_c = std::fabs(r[2]),
               a_d = std::fabs(r[3]);

  // Largest residual. Every comparison is ordered (false against NaN) and a candidate replaces m
  // only when strictly greater: a NaN |r_B| sticks, any other NaN is passed over.
  double m = a_b < a_a ? a_a : a_b;
  if (a_d > m) m = a_d;
  const double twice_c = 2.0 * a_c;  // series C counts twice its magnitude
  if (twice_c > m) m = twice_c;

  // Tolerance terms, added from left to right. q_2 keeps its sign in (2e-5 q_2) |q_9|, so T_A
  // may be negative.
  const double q1 = q[1], q2 = q[2], q3 = q[3], q4 = q[4], q5 = q[5], q6 = q[6], q7 = q[7],
               q8 = q[8], q9 = q[9], q10 = q[10], q13 = q[13], q14 = q[14], q15 = q[15];
  const double tolerance_a = 0.003 * std::fabs(q14) + 2e-5 * (q6 * q6) +
                             (2e-5 * q2) * std::fabs(q9) + 2e-5 * std::fabs(q1 * q10) +
                             6e-6 * std::fabs(q4 * q7) + 4e-6 * std::fabs(q3 * q8);
  const double tolerance_b = 0.05 * std::fabs(q15) + 2e-4 * (q6 * q6);
  const double tolerance_c = 2e-4 * std::fabs(q13) + 1e-5 * (q5 * q5);
  if (tolerance_a > m) m = tolerance_a;
  if (tolerance_b > m) m = tolerance_b;
  if (tolerance_c > m) m = tolerance_c;

  e[0] = m;
  f[0] = 15.0;
}
