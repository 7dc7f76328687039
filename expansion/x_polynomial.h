// Polynomials in the Legendre variable x whose coefficients are polynomials in the entries:
// the potential V, its derivatives and the Riccati terms built from them.
#ifndef EXPANSION_X_POLYNOMIAL_H
#define EXPANSION_X_POLYNOMIAL_H

#include <vector>

#include "expansion/polynomial.h"

namespace expansion {

class XPolynomial {
 public:
  XPolynomial() = default;
  explicit XPolynomial(std::vector<Polynomial> coefficients);

  // Coefficient i multiplies x^i.
  const std::vector<Polynomial>& coefficients() const { return coefficients_; }

  XPolynomial& add_scaled(const XPolynomial& other, const mpq_class& factor);
  XPolynomial derivative() const;
  Polynomial at_plus_one() const;
  Polynomial at_minus_one() const;
  // The integral over [-1, 1].
  Polynomial integral() const;

 private:
  void trim();
  std::vector<Polynomial> coefficients_;
};

XPolynomial multiply(const XPolynomial& a, const XPolynomial& b, int weight_limit);

// The Legendre polynomial P_n as exact coefficients of x^0 ... x^n.
std::vector<mpq_class> legendre_coefficients(int n);

// V(x) = u(x) / 4 = (1/4) sum_k p_k P_{k+1}(x) over the first `modes` entries, leaving out
// entries heavier than the weight limit.
XPolynomial potential(int modes, int weight_limit);

}  // namespace expansion

#endif
