#include "expansion/transfer_rule.h"

#include <stdexcept>

#include "expansion/x_polynomial.h"
#include "expansion/z_series.h"

namespace expansion {

mpz_class factorial(int n) {
  mpz_class f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

namespace {

// Riccati terms w_1 ... w_count of chi = s + sum_n w_n z^n, which solves chi' + chi^2 = s^2 + V:
// w_1 = V, w_{n+1} = -w_n' - sum_{i=1}^{n-1} w_i w_{n-i}. Index 0 is unused.
std::vector<XPolynomial> riccati_terms(const XPolynomial& potential, int count, int weight_limit) {
  std::vector<XPolynomial> w(count + 1);
  w[1] = potential;
  for (int n = 1; n < count; ++n) {
    XPolynomial next;
    next.add_scaled(w[n].derivative(), -1);
    // The sum is symmetric in i and n - i: each distinct pair twice, the middle once.
    for (int i = 1; 2 * i <= n; ++i) {
      next.add_scaled(multiply(w[i], w[n - i], weight_limit), 2 * i == n ? -1 : -2);
    }
    w[n + 1] = std::move(next);
  }
  return w;
}

}  // namespace

SeriesSet end_distance_coefficients(int modes, int largest_index, int weight_limit) {
  // Every entry weighs at least 3, so below this limit no exponent outgrows its four bits.
  if (modes < 0 || modes > largest_mode_count || largest_index < 0 || weight_limit < 0 ||
      weight_limit >= 3 * 16)
    throw std::invalid_argument("modes 0-16, a largest index of 0 or more, weights below 48");
  const int order = largest_index + 2;
  const std::vector<XPolynomial> w =
      riccati_terms(potential(modes, weight_limit), order, weight_limit);

  // End factors P = sum w_n(1) z^n, M = sum (-1)^n w_n(-1) z^n, R = sum w_n(-1) z^n, and the
  // interval integrals L_n of the exponent.
  ZSeries plus_end(order), mirrored_minus_end(order), minus_end(order), integrals(order);
  for (int n = 1; n <= order; ++n) {
    plus_end[n] = w[n].at_plus_one();
    minus_end[n] = w[n].at_minus_one();
    mirrored_minus_end[n] = minus_end[n].scaled(n % 2 ? -1 : 1);
    integrals[n] = w[n].integral();
  }
  const ZSeries growth = exponential(integrals, weight_limit);  // E

  ZSeries q = ZSeries::one(order);  // Q = 1 + z (R - M)
  q.add_scaled(minus_end.times_z(), 1).add_scaled(mirrored_minus_end.times_z(), -1);
  const ZSeries c_series = multiply(growth, reciprocal(q, weight_limit), weight_limit);  // E/Q

  ZSeries one_minus_2zm = ZSeries::one(order);
  one_minus_2zm.add_scaled(mirrored_minus_end.times_z(), -2);
  ZSeries one_plus_2zp = ZSeries::one(order);
  one_plus_2zp.add_scaled(plus_end.times_z(), 2);

  const ZSeries a_series = multiply(c_series, one_minus_2zm, weight_limit);
  const ZSeries d_series = multiply(c_series, one_plus_2zp, weight_limit);
  const ZSeries b_series = multiply(a_series, one_plus_2zp, weight_limit);

  SeriesSet taylor;
  for (int m = 0; m <= largest_index; ++m) {
    taylor[Series::A].push_back(a_series[m + 1]);
    taylor[Series::B].push_back(b_series[m + 2]);
    taylor[Series::C].push_back(m >= 2 ? c_series[m] : Polynomial());
    taylor[Series::D].push_back(d_series[m + 1]);
  }
  return taylor;
}

mpq_class conversion_factor(int j, int m) {
  if (m == 0) return j == 0 ? 1 : 0;
  if (m > j) return 0;
  mpz_class denominator = factorial(j - m) * factorial(m - 1);
  denominator <<= (j - m);
  mpq_class factor(factorial(2 * j - m - 1), denominator);
  factor.canonicalize();  // GMP's rational operations expect lowest terms
  return factor;
}

SeriesSet to_scaled_coefficients(const SeriesSet& taylor) {
  SeriesSet scaled;
  for (Series s : all_series) {
    const std::vector<Polynomial>& f = taylor[s];
    for (std::size_t j = 0; j < f.size(); ++j) {
      Polynomial sum;
      for (std::size_t m = 0; m <= j; ++m)
        sum.add_scaled(f[m], conversion_factor(static_cast<int>(j), static_cast<int>(m)));
      scaled[s].push_back(std::move(sum));
    }
  }
  return scaled;
}

SeriesSet transfer_matrix_expansion(int modes, int largest_index, int weight_limit) {
  return to_scaled_coefficients(end_distance_coefficients(modes, largest_index, weight_limit));
}

}  // namespace expansion
