/*
 * Computes reference polynomials and factors in exact GMP rationals. The unknowns are the
 * coefficients of a mode function u(t), where entry k multiplies the Legendre polynomial of degree
 * k + 1. quadratic_part builds on the rest: for each m up to j it takes a Taylor coefficient, made
 * of products of end derivatives and an integral of a squared derivative, and weights it with
 * conversion_factor. linear_factor evaluates closed products instead, and monomial and terms read
 * polynomials from text.
 */
#include "tests/support/exact_forms.h"

#include <sstream>
#include <stdexcept>

#include "expansion/x_polynomial.h"

namespace exact_forms {

namespace {

constexpr int no_cut = 1000;

// GMP does not reduce a fraction built from two integers, yet its arithmetic and comparisons
// expect lowest terms, so 2/4 must become 1/2 first.
mpq_class lowest(const mpz_class& numerator, const mpz_class& denominator) {
  mpq_class q(numerator, denominator);
  q.canonicalize();
  return q;
}

using expansion::factorial;

// P_n^(r)(1)
mpq_class legendre_end_derivative(int n, int r) {
  // Differentiating more often than the degree leaves zero, and factorial(n - r) would get a
  // negative argument.
  if (r > n) return 0;
  // For n = 3 and r = 1 this is 24 / (2 * 1 * 2) = 6.
  return lowest(factorial(n + r), (mpz_class(1) << r) * factorial(r) * factorial(n - r));
}

// The r-th derivative at t = 1 of the part of u with one parity. Parity 0 takes k = 0, 2, ...,
// which are the odd degrees k + 1. With modes = 3 and r = 1 it gives entry 0 with weight 1 plus
// entry 2 with weight 6.
Polynomial end_derivative(int r, int modes, int parity) {
  Polynomial sum;
  for (int k = parity; k < modes; k += 2)
    sum.add_scaled(Polynomial::term(Monomial::entry(k), 1), legendre_end_derivative(k + 1, r));
  return sum;
}

// u^(r)(t) as a polynomial in t with linear coefficients.
expansion::XPolynomial mode_function_derivative(int r, int modes) {
  // The highest degree is modes, which needs modes + 1 coefficients; one more is kept.
  std::vector<Polynomial> coefficients(modes + 2);
  for (int k = 0; k < modes; ++k) {
    const std::vector<mpq_class> p = expansion::legendre_coefficients(k + 1);
    for (std::size_t i = 0; i < p.size(); ++i)
      coefficients[i].add_scaled(Polynomial::term(Monomial::entry(k), 1), p[i]);
  }
  expansion::XPolynomial u(std::move(coefficients));
  for (int i = 0; i < r; ++i) u = u.derivative();
  return u;
}

}  // namespace

// Reads factors separated by blanks, each p or q, an index and an optional power. The letter is
// checked but makes no difference to the entry. Text without factors gives a default Monomial.
Monomial monomial(const std::string& text) {
  std::istringstream in(text);
  std::string factor;
  Monomial m;
  while (in >> factor) {
    if (factor.size() < 2 || (factor[0] != 'p' && factor[0] != 'q'))
      throw std::invalid_argument("bad factor " + factor);
    const std::size_t caret = factor.find('^');
    // The substring still includes the caret, where stoi stops: for p12^3 the caret is at 3, the
    // text is "12^" and the index 12.
    const int k = std::stoi(factor.substr(1, caret));
    const int power = caret == std::string::npos ? 1 : std::stoi(factor.substr(caret + 1));
    m = m * Monomial::entry(k, power);
  }
  return m;
}

// Terms are separated by semicolons, each a rational followed by its factors, as in "3/4 p0^2;
// -1/2 p1 q2".
Polynomial terms(const std::string& text) {
  Polynomial sum;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ';')) {
    std::istringstream parts(item);
    std::string value;
    parts >> value;
    std::string rest;
    std::getline(parts, rest);
    mpq_class coefficient(value);
    // A fraction read from text is not reduced by the constructor either.
    coefficient.canonicalize();
    sum += Polynomial::term(monomial(rest), coefficient);
  }
  return sum;
}

mpq_class binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  return lowest(factorial(n), factorial(k) * factorial(n - k));
}

// Odd means the degree k + 1, hence the parity 0 for k.
Polynomial end_derivative_odd(int r, int modes) {
  return end_derivative(r, modes, 0);
}
Polynomial end_derivative_even(int r, int modes) {
  return end_derivative(r, modes, 1);
}

Polynomial times(const Polynomial& a, const Polynomial& b) {
  return expansion::multiply(a, b, no_cut);
}

Polynomial derivative_integral(int r, int modes) {
  const expansion::XPolynomial d = mode_function_derivative(r, modes);
  return expansion::multiply(d, d, no_cut).integral().scaled(mpq_class(1, 16));
}

Polynomial cubic_integral(int modes) {
  const expansion::XPolynomial u = mode_function_derivative(0, modes);
  return expansion::multiply(expansion::multiply(u, u, no_cut), u, no_cut)
      .integral()
      .scaled(mpq_class(1, 32));
}

mpq_class linear_factor(expansion::Series series, int k, int j) {
  const int n = k + 1;
  // (-1)^j.
  const int sign = j % 2 ? -1 : 1;
  mpq_class product = 1;
  switch (series) {
    case expansion::Series::A:
    case expansion::Series::D: {
      // Leaving at j = 0 also keeps factorial(j - 1) from a negative argument.
      if (k % 2 || j == 0) return 0;
      // For k = 2 and j = 2, n is 3 and the product 2 * 5 = 10; divided by 4 it gives 5/2 for A
      // and -5/2 for D. At j = 1 the product is empty and stays 1. For k = 0 the factor at i = 1
      // is zero, so the result vanishes from j = 2 on.
      for (int i = 1; i <= j - 1; ++i) product *= (n - 2 * i + 1) * (n + 2 * i);
      product /= mpq_class((mpz_class(1) << j) * factorial(j - 1));
      return series == expansion::Series::A ? sign * product : -sign * product;
    }
    case expansion::Series::B: {
      if (k % 2 == 0) return 0;
      // For k = 1 and j = 1 the product is 2 * 3 = 6 and the result -6/4 = -3/2.
      for (int i = 0; i <= j - 1; ++i) product *= (n - 2 * i) * (n + 2 * i + 1);
      return sign * product / mpq_class((mpz_class(1) << (j + 1)) * factorial(j));
    }
    case expansion::Series::C: {
      if (k % 2 == 0 || j < 2) return 0;
      // For k = 3 and j = 3 the product is 2 * 7 = 14 and the result 14/4 = 7/2.
      for (int i = 1; i <= j - 2; ++i) product *= (n - 2 * i) * (n + 2 * i + 1);
      return -sign * product / mpq_class((mpz_class(1) << (j - 1)) * factorial(j - 2));
    }
  }
  return 0;
}

namespace {

// theta_m of series A (mirrored = false) or D (true).
Polynomial odd_series_taylor(int m, int modes, bool mirrored) {
  Polynomial theta;
  // The two derivative orders in each product below add up to l.
  const int l = m - 3;
  const int s0 = (m + 1) % 2 ? -1 : 1;
  if (m >= 3) {
    Polynomial binomial_sum, pair_sum;
    for (int r = 0; r <= l; ++r)
      binomial_sum.add_scaled(
          times(end_derivative_odd(r, modes), end_derivative_even(l - r, modes)),
          binomial(m - 1, r + 1) / 4);
    // Visits each unordered pair of orders once. The middle pair, where both orders are equal,
    // gets half the weight: l = 2 gives (0, 2) with 1/4 and (1, 1) with 1/8.
    for (int r = 0; r <= l - r; ++r) {
      const mpq_class weight = r < l - r ? mpq_class(1, 4) : mpq_class(1, 8);
      if (r % 2 == 0)
        pair_sum.add_scaled(times(end_derivative_odd(r, modes), end_derivative_odd(l - r, modes)),
                            weight);
      else
        pair_sum.add_scaled(times(end_derivative_even(r, modes), end_derivative_even(l - r, modes)),
                            -weight);
    }
    // Mirroring flips the sign of this sum only.
    theta.add_scaled(binomial_sum, mirrored ? -s0 : s0);
    theta.add_scaled(pair_sum, s0);
  }
  if (m >= 2 && m % 2 == 0)
    theta.add_scaled(derivative_integral((m - 2) / 2, modes), (m / 2) % 2 ? -1 : 1);
  return theta;
}

// beta_m (double_integral = false) or gamma_{m+2} (true): the two even-series formulas share their
// shape and differ in the signs of the 1/2 and epsilon/2 parts.
Polynomial even_series_taylor(int m, int modes, bool double_integral) {
  Polynomial sum;
  // Empty for m below 2, so m = 0 gives zero and m = 1 only the integral at the end.
  for (int r = 0; r <= m - 2; ++r) {
    const int s = m - 2 - r;
    // Half of (-1)^min(r, s).
    const mpq_class epsilon_half(((r < s ? r : s) % 2) ? -1 : 1, 2);
    const mpq_class c = binomial(m, r + 1);
    const mpq_class half(1, 2);
    // For m = 2 the only pair is r = s = 0, with c = 2 and epsilon_half = 1/2: aa is 2 either way,
    // while bb is 1 for beta and 3 for gamma.
    const mpq_class aa =
        double_integral ? mpq_class(c - half + epsilon_half) : mpq_class(c + half - epsilon_half);
    const mpq_class bb =
        double_integral ? mpq_class(c + half + epsilon_half) : mpq_class(c - half - epsilon_half);
    sum.add_scaled(times(end_derivative_odd(r, modes), end_derivative_odd(s, modes)), aa);
    sum.add_scaled(times(end_derivative_even(r, modes), end_derivative_even(s, modes)), bb);
  }
  const int outer = double_integral ? (m % 2 ? -1 : 1) : ((m + 1) % 2 ? -1 : 1);
  Polynomial result = sum.scaled(mpq_class(outer, 8));
  // Only odd m has this term: m = 3 adds the integral for the first derivative with sign +1.
  if (m % 2 == 1)
    result.add_scaled(derivative_integral((m - 1) / 2, modes), ((m + 1) / 2) % 2 ? -1 : 1);
  return result;
}

}  // namespace

Polynomial quadratic_part(expansion::Series series, int j, int modes) {
  Polynomial sum;
  for (int m = 0; m <= j; ++m) {
    Polynomial taylor;
    switch (series) {
      case expansion::Series::A:
        taylor = odd_series_taylor(m, modes, false);
        break;
      case expansion::Series::D:
        taylor = odd_series_taylor(m, modes, true);
        break;
      case expansion::Series::B:
        taylor = even_series_taylor(m, modes, false);
        break;
      case expansion::Series::C:
        // The function returns gamma_{m+2} for its argument m, hence the shift by 2; for m = 0 and
        // 1 the coefficient stays zero.
        if (m >= 2) taylor = even_series_taylor(m - 2, modes, true);
        break;
    }
    sum.add_scaled(taylor, expansion::conversion_factor(j, m));
  }
  return sum;
}

}  // namespace exact_forms
