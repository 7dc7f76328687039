/*
 * Arithmetic on polynomials in x whose coefficients are polynomials in the entries, and the
 * potential that starts it off. The Riccati recurrence takes potential as its first term and
 * builds the later ones with derivative, multiply and add_scaled; the two end values and the
 * integral then reduce each term to a plain Polynomial. The constructor and add_scaled both trim,
 * so the last stored coefficient is nonzero and the zero polynomial is an empty vector.
 */
#include "expansion/x_polynomial.h"

#include <algorithm>

namespace expansion {

XPolynomial::XPolynomial(std::vector<Polynomial> coefficients)
    : coefficients_(std::move(coefficients)) {
  trim();
}

void XPolynomial::trim() {
  while (!coefficients_.empty() && coefficients_.back().is_zero()) coefficients_.pop_back();
}

XPolynomial& XPolynomial::add_scaled(const XPolynomial& other, const mpq_class& factor) {
  if (coefficients_.size() < other.coefficients_.size())
    coefficients_.resize(other.coefficients_.size());
  for (std::size_t i = 0; i < other.coefficients_.size(); ++i)
    coefficients_[i].add_scaled(other.coefficients_[i], factor);
  // Adding can cancel the leading coefficients, so the trimmed form has to be restored here.
  trim();
  return *this;
}

XPolynomial XPolynomial::derivative() const {
  std::vector<Polynomial> d;
  for (std::size_t i = 1; i < coefficients_.size(); ++i)
    d.push_back(coefficients_[i].scaled(static_cast<long>(i)));
  return XPolynomial(std::move(d));
}

Polynomial XPolynomial::at_plus_one() const {
  Polynomial sum;
  for (const Polynomial& c : coefficients_) sum += c;
  return sum;
}

Polynomial XPolynomial::at_minus_one() const {
  Polynomial sum;
  for (std::size_t i = 0; i < coefficients_.size(); ++i)
    sum.add_scaled(coefficients_[i], i % 2 ? -1 : 1);
  return sum;
}

// Odd powers cancel over [-1, 1] and an even x^i gives 2/(i + 1), so x^2 contributes 2/3. As i + 1
// is odd, the fraction is already in lowest terms and needs no canonicalize.
Polynomial XPolynomial::integral() const {
  Polynomial sum;
  for (std::size_t i = 0; i < coefficients_.size(); i += 2)
    sum.add_scaled(coefficients_[i], mpq_class(2, static_cast<unsigned long>(i + 1)));
  return sum;
}

XPolynomial multiply(const XPolynomial& a, const XPolynomial& b, int weight_limit) {
  const auto& x = a.coefficients();
  const auto& y = b.coefficients();
  // Without this return, two empty operands would make the unsigned size below wrap around.
  if (x.empty() || y.empty()) return {};
  std::vector<Polynomial> product(x.size() + y.size() - 1);
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i].is_zero()) continue;
    for (std::size_t j = 0; j < y.size(); ++j)
      if (!y[j].is_zero()) product[i + j] += multiply(x[i], y[j], weight_limit);
  }
  return XPolynomial(std::move(product));
}

std::vector<mpq_class> legendre_coefficients(int n) {
  std::vector<mpq_class> previous{1}, current{0, 1};
  if (n == 0) return previous;
  // (j + 1) P_{j+1} = (2j + 1) x P_j - j P_{j-1}
  for (int j = 1; j < n; ++j) {
    // For j = 1 this takes 3x * x - 1 and halves it, giving P_2 as {-1/2, 0, 3/2}.
    std::vector<mpq_class> next(j + 2);
    for (int i = 0; i <= j; ++i) next[i + 1] += mpq_class(2 * j + 1) * current[i];
    for (int i = 0; i < j; ++i) next[i] -= mpq_class(j) * previous[i];
    for (mpq_class& c : next) c /= j + 1;
    previous = std::move(current);
    current = std::move(next);
  }
  return current;
}

XPolynomial potential(int modes, int weight_limit) {
  std::vector<Polynomial> coefficients(modes + 1);
  for (int k = 0; k < modes; ++k) {
    if (Monomial::entry(k).weight() > weight_limit) continue;
    const std::vector<mpq_class> legendre = legendre_coefficients(k + 1);
    for (std::size_t i = 0; i < legendre.size(); ++i)
      coefficients[i].add_scaled(Polynomial::term(Monomial::entry(k), 1), legendre[i] / 4);
  }
  return XPolynomial(std::move(coefficients));
}

}  // namespace expansion
