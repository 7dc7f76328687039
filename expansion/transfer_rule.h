// The transfer-matrix rule: every term of the four end-point series, exactly.
//
// The potential V = u/4 of psi'' = (s^2 + V) psi on [-1, 1] has a transfer matrix whose four
// entries, scaled by e^{-2s}, are power series in z = 1/(2s). Their coefficients are the Taylor
// coefficients of the series A, B, C and D in the end distance h = 1 - t; the conversion
// factors c(j, m) turn them into scaled coefficients j! [sigma^j] in the end variable.
#ifndef EXPANSION_TRANSFER_RULE_H
#define EXPANSION_TRANSFER_RULE_H

#include <array>
#include <vector>

#include "expansion/polynomial.h"

namespace expansion {

// In the order of the host function's results.
enum class Series { A = 0, B = 1, C = 2, D = 3 };
constexpr std::array<Series, 4> all_series = {Series::A, Series::B, Series::C, Series::D};
inline char series_letter(Series s) {
  return "ABCD"[static_cast<int>(s)];
}

// coefficients[series][j], j = 0 ... largest_index.
struct SeriesSet {
  std::array<std::vector<Polynomial>, 4> coefficients;
  std::vector<Polynomial>& operator[](Series s) { return coefficients[static_cast<int>(s)]; }
  const std::vector<Polynomial>& operator[](Series s) const {
    return coefficients[static_cast<int>(s)];
  }
};

// The Taylor coefficients in h: alpha_m (A), beta_m (B), gamma_m (C), delta_m (D) for
// m = 0 ... largest_index, over p_0 ... p_{modes-1}, every term of weight at most weight_limit
// (below 48; std::invalid_argument otherwise).
SeriesSet end_distance_coefficients(int modes, int largest_index, int weight_limit);

// n!, for n >= 0.
mpz_class factorial(int n);

// c(j, m) = j! [sigma^j] h^m / m!, with c(0, 0) = 1 and c(j, 0) = 0 for j >= 1.
mpq_class conversion_factor(int j, int m);

// F_j = sum_{m <= j} c(j, m) f_m, for each series.
SeriesSet to_scaled_coefficients(const SeriesSet& taylor);

// Both steps: the scaled coefficients 0 ... largest_index of every series.
SeriesSet transfer_matrix_expansion(int modes, int largest_index, int weight_limit);

}  // namespace expansion

#endif
