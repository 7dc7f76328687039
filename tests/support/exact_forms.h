// Independent exact forms of the end-point series, for checking the generated tables: closed
// forms of the linear terms, the end-derivative formulas of the quadratic terms, the mean-square
// and cubic integrals, and a parser for lists of terms written out by hand.
#ifndef TESTS_EXACT_FORMS_H
#define TESTS_EXACT_FORMS_H

#include <ostream>
#include <string>
#include <vector>

#include "expansion/polynomial.h"
#include "expansion/transfer_rule.h"

namespace exact_forms {

using expansion::Monomial;
using expansion::Polynomial;

// "1/48 p0^3; -23/48 p0^2 p2; 25/462 p1 p3^2" (entries may be written q0 ... as well).
Polynomial terms(const std::string& text);
// "p0^2 p3"
Monomial monomial(const std::string& text);

// Binomial coefficient and falling constants.
mpq_class binomial(int n, int k);

// a_r = u_odd^(r)(1) and b_r = u_even^(r)(1), from P_n^(r)(1) = (n + r)! / (2^r r! (n - r)!).
Polynomial end_derivative_odd(int r, int modes);
Polynomial end_derivative_even(int r, int modes);

// G_r = (1/16) int_{-1}^{1} (u^(r))^2 dt and H = (1/32) int_{-1}^{1} u^3 dt.
Polynomial derivative_integral(int r, int modes);
Polynomial cubic_integral(int modes);

// The closed-form linear factor of p_k in scaled coefficient j of a series.
mpq_class linear_factor(expansion::Series series, int k, int j);

// The quadratic part of scaled coefficient j by the end-derivative formulas, uncut.
Polynomial quadratic_part(expansion::Series series, int j, int modes);

// Product without any weight cut.
Polynomial times(const Polynomial& a, const Polynomial& b);

}  // namespace exact_forms

namespace expansion {
// Readable failure messages in tests.
inline void PrintTo(const Polynomial& p, std::ostream* out) {
  *out << p.to_string();
}
}  // namespace expansion

#endif
