// The whole transfer-matrix rule against a direct integration of psi'' = (s^2 + V) psi.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "expansion/transfer_rule.h"
#include "tests/support/exact_forms.h"

namespace {

using expansion::Series;

constexpr long double s = 10.0L;
constexpr long double p0 = 0.3L, p1 = 0.2L;

// V(x) = u(x)/4 with u = p0 P_1 + p1 P_2.
long double potential(long double x) {
  return (p0 * x + p1 * (1.5L * x * x - 0.5L)) / 4.0L;
}

// psi and psi' at x = 1 from (psi, psi') at x = -1, by the classical Runge-Kutta method with a
// step small enough that its error (about (s h)^5 per step) stays far below the checks.
std::array<long double, 2> integrate(long double psi, long double slope) {
  const int steps = 64000;
  const long double h = 2.0L / steps;
  auto f = [](long double x, std::array<long double, 2> y) {
    return std::array<long double, 2>{y[1], (s * s + potential(x)) * y[0]};
  };
  std::array<long double, 2> y{psi, slope};
  for (int i = 0; i < steps; ++i) {
    const long double x = -1.0L + i * h;
    const auto k1 = f(x, y);
    const auto k2 = f(x + h / 2, {y[0] + h / 2 * k1[0], y[1] + h / 2 * k1[1]});
    const auto k3 = f(x + h / 2, {y[0] + h / 2 * k2[0], y[1] + h / 2 * k2[1]});
    const auto k4 = f(x + h, {y[0] + h * k3[0], y[1] + h * k3[1]});
    for (int c = 0; c < 2; ++c) y[c] += h / 6 * (k1[c] + 2 * k2[c] + 2 * k3[c] + k4[c]);
  }
  return y;
}

TEST(TransferMatrixRule, AgreesWithDirectIntegrationAtModerateS) {
  // Every term for two modes: no weight cut bites at this limit (their terms up to z^13 have at
  // most seven factors, weight 28).
  const int largest_index = 12;
  const expansion::SeriesSet taylor = expansion::end_distance_coefficients(2, largest_index, 44);
  std::vector<mpq_class> entries(16, 0);
  entries[0] = mpq_class(3, 10);
  entries[1] = mpq_class(1, 5);
  const long double z = 1.0L / (2.0L * s);
  auto series = [&](Series which, int first_power_offset) {
    long double sum = 1.0L;
    for (int m = 0; m <= largest_index; ++m) {
      const mpq_class value = taylor[which][m].value_at(entries);
      sum += static_cast<long double>(value.get_d()) * std::pow(z, m + first_power_offset);
    }
    return sum;
  };
  const auto from_value = integrate(1.0L, 0.0L);  // (T11, T21)
  const auto from_slope = integrate(0.0L, 1.0L);  // (T12, T22)
  const long double scale = std::exp(-2.0L * s);
  const long double t11 = 2 * scale * from_value[0];
  const long double t21 = 2 / s * scale * from_value[1];
  const long double t12 = 2 * s * scale * from_slope[0];
  const long double t22 = 2 * scale * from_slope[1];

  EXPECT_NEAR(static_cast<double>(t11), static_cast<double>(series(Series::A, 1)), 1e-12);
  EXPECT_NEAR(static_cast<double>(t22), static_cast<double>(series(Series::D, 1)), 1e-12);
  EXPECT_NEAR(static_cast<double>(t12), static_cast<double>(series(Series::C, 0)), 1e-12);
  EXPECT_NEAR(static_cast<double>(t21), static_cast<double>(series(Series::B, 2)), 1e-12);
  // The values known for this case, to their 13 digits.
  EXPECT_NEAR(static_cast<double>(t11), 0.9996433651877, 1e-12);
  EXPECT_NEAR(static_cast<double>(t22), 1.0003555891289, 1e-12);
  EXPECT_NEAR(static_cast<double>(t12), 0.9997852221085, 1e-12);
  EXPECT_NEAR(static_cast<double>(t21), 1.0002136512802, 1e-12);
}

TEST(TransferMatrixRule, SingleOddModeGivesItsKnownSeries) {
  // V = x/4: A(z) = 1 - z^2/2 + (11/24) z^3 + z^4/8 - (5/48) z^5 + ...
  const expansion::SeriesSet taylor = expansion::end_distance_coefficients(1, 4, 40);
  std::vector<mpq_class> entries(16, 0);
  entries[0] = 1;
  const mpq_class expected[] = {0, mpq_class(-1, 2), mpq_class(11, 24), mpq_class(1, 8),
                                mpq_class(-5, 48)};
  for (int m = 0; m <= 4; ++m) EXPECT_EQ(taylor[Series::A][m].value_at(entries), expected[m]) << m;
}

TEST(TransferMatrixRule, PruningAsProductsFormKeepsEveryTermWithinTheLimit) {
  // Products above the weight limit are dropped as they form; a lower limit must give exactly
  // the terms of a higher one up to that weight, none lost and none kept beyond it.
  const expansion::SeriesSet full = expansion::transfer_matrix_expansion(14, 7, 16);
  for (int limit : {9, 12, 15}) {
    const expansion::SeriesSet pruned = expansion::transfer_matrix_expansion(14, 7, limit);
    for (Series series : expansion::all_series)
      for (std::size_t j = 0; j < full[series].size(); ++j)
        EXPECT_EQ(pruned[series][j], full[series][j].weights_between(1, limit))
            << expansion::series_letter(series) << "_" << j << " at limit " << limit;
  }
}

}  // namespace
