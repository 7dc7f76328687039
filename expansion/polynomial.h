// Sparse polynomials in the mode entries with exact rational coefficients.
//
// Products drop every monomial above a weight limit the moment it forms: order weights only
// add, so nothing dropped could ever contribute to a kept term.
#ifndef EXPANSION_POLYNOMIAL_H
#define EXPANSION_POLYNOMIAL_H

#include <gmpxx.h>

#include <string>
#include <vector>

#include "expansion/monomial.h"

namespace expansion {

struct Term {
  Monomial monomial;
  mpq_class coefficient;
};

class Polynomial {
 public:
  Polynomial() = default;
  static Polynomial constant(const mpq_class& value);
  static Polynomial term(Monomial monomial, const mpq_class& coefficient);

  // Terms sorted by monomial, none with a zero coefficient.
  const std::vector<Term>& terms() const { return terms_; }
  bool is_zero() const { return terms_.empty(); }
  // The coefficient of one monomial (zero when absent).
  mpq_class coefficient(Monomial monomial) const;
  // The exact value at the given entries (entries[k] for p_k; only those that occur are read).
  mpq_class value_at(const std::vector<mpq_class>& entries) const;

  // this += factor * other
  void add_scaled(const Polynomial& other, const mpq_class& factor);
  Polynomial& operator+=(const Polynomial& other) {
    add_scaled(other, 1);
    return *this;
  }
  Polynomial& operator-=(const Polynomial& other) {
    add_scaled(other, -1);
    return *this;
  }
  Polynomial scaled(const mpq_class& factor) const;

  // The terms whose weight lies in [lightest, heaviest].
  Polynomial weights_between(int lightest, int heaviest) const;
  // The terms of one degree.
  Polynomial of_degree(int degree) const;
  // Replaces, adds or removes the term of one monomial.
  void set_coefficient(Monomial monomial, const mpq_class& coefficient);

  friend bool operator==(const Polynomial& a, const Polynomial& b);
  std::string to_string(char name = 'p') const;

 private:
  friend Polynomial multiply(const Polynomial& a, const Polynomial& b, int weight_limit);
  std::vector<Term> terms_;
};

inline Polynomial operator+(Polynomial a, const Polynomial& b) {
  return a += b;
}
inline Polynomial operator-(Polynomial a, const Polynomial& b) {
  return a -= b;
}

// The product, keeping only monomials of weight at most weight_limit.
Polynomial multiply(const Polynomial& a, const Polynomial& b, int weight_limit);

}  // namespace expansion

#endif
