// end_series in doubles against the exact tables evaluated in rationals at the same doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "endseries/rounded_series.h"
#include "expansion/tables.h"
#include "tests/support/exact_forms.h"
#include "tests/support/exact_tables.h"

namespace endseries {
namespace {

using expansion::Series;

// The rows in the order of the series.
struct Rows : EndSeriesValues {
  const double* of(Series s) const { return row[static_cast<int>(s)]; }
};

// The plain evaluation, which end_series uses outside the domain of correct rounding.
Rows evaluate_plain(const std::vector<double>& p) {
  Rows rows;
  end_series_plain(rows.rows(), p.data());
  return rows;
}

Rows evaluate(const std::vector<double>& p) {
  Rows rows;
  end_series(rows.rows(), p.data());
  return rows;
}

// Mode vectors whose entries span several orders of magnitude, of both signs.
std::vector<double> mixed_scale_modes(std::mt19937_64& random) {
  std::uniform_real_distribution<double> exponent(-3.0, 1.0), unit(0.5, 1.0);
  std::bernoulli_distribution negative(0.5);
  std::vector<double> p(end_series_modes);
  for (double& x : p)
    x = (negative(random) ? -1 : 1) * unit(random) * std::pow(10.0, exponent(random));
  return p;
}

TEST(EndSeries, PlainDoublesAgreeWithTheExactTablesAtRandomModeVectors) {
  // Each coefficient is a sum of up to 62 rounded products; its error stays within a few units
  // in the last place of the sum of the magnitudes of its terms.
  const double bound_in_ulps_of_magnitude = 4.0;
  std::mt19937_64 random(1234);
  double worst = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const std::vector<double> p = mixed_scale_modes(random);
    std::vector<mpq_class> exact_p(16, 0);
    for (int k = 0; k < end_series_modes; ++k) exact_p[k] = p[k];
    const Rows rows = evaluate_plain(p);
    for (Series s : expansion::all_series) {
      for (int j = 0; j < end_series_coefficients; ++j) {
        const expansion::Polynomial& coefficient = exact_tables::end_series()[s][j];
        mpq_class exact = 0, magnitude = 0;
        for (const auto& term : coefficient.terms()) {
          const mpq_class value =
              expansion::Polynomial::term(term.monomial, term.coefficient).value_at(exact_p);
          exact += value;
          magnitude += abs(value);
        }
        const mpq_class error = abs(mpq_class(rows.of(s)[j]) - exact);
        const double ulp_of_magnitude = magnitude == 0
                                            ? std::numeric_limits<double>::denorm_min()
                                            : std::ldexp(1.0, std::ilogb(magnitude.get_d()) - 52);
        const double in_ulps = error.get_d() / ulp_of_magnitude;
        worst = std::max(worst, in_ulps);
        ASSERT_LE(in_ulps, bound_in_ulps_of_magnitude)
            << expansion::series_letter(s) << "_" << j << " trial " << trial;
      }
    }
  }
  RecordProperty("worst_error_in_ulps_of_magnitude", std::to_string(worst));
}

bool has_term_with(const expansion::Polynomial& coefficient, int k) {
  for (const auto& term : coefficient.terms())
    if (term.monomial.exponent(k) > 0) return true;
  return false;
}

TEST(EndSeries, ANotANumberReachesExactlyTheCoefficientsWithItsEntry) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937_64 random(99);
  for (int k = 0; k < end_series_modes; ++k) {
    std::vector<double> p = mixed_scale_modes(random);
    p[k] = nan;
    const Rows rows = evaluate(p);
    for (Series s : expansion::all_series)
      for (int j = 0; j < end_series_coefficients; ++j)
        EXPECT_EQ(std::isnan(rows.of(s)[j]), has_term_with(exact_tables::end_series()[s][j], k))
            << "p_" << k << " in " << expansion::series_letter(s) << "_" << j;
    EXPECT_EQ(rows.row[0][0], 0.0);
    EXPECT_EQ(rows.row[2][0], 0.0);
    EXPECT_EQ(rows.row[2][1], 0.0);
    EXPECT_EQ(rows.row[3][0], 0.0);
  }
}

// Entries named by their order weight k + 3 against the budget of A, B and D: the entry of the
// budget's own weight, p_(budget - 3), occurs only in its linear term (an even degree: B), the
// next lighter ones only in theirs too (A and D, then B and C), and the lightest, p_0, in every
// coefficient from the first its reach allows.
TEST(EndSeries, ReachOfSingleEntries) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int heaviest = end_series_weight_budgets[0] - 3;
  ASSERT_EQ(heaviest, end_series_modes - 1) << "the heaviest entry is not of the budget's weight";
  ASSERT_EQ(heaviest % 2, 1) << "the heaviest entry is of an odd degree";
  auto reached = [&](int k) {
    std::vector<double> p(end_series_modes, 0.25);
    p[k] = nan;
    return evaluate(p);
  };
  const Rows top = reached(heaviest), next = reached(heaviest - 1), third = reached(heaviest - 2),
             p0 = reached(0);
  const auto reaches = [](const Rows& rows, Series s, int j) { return std::isnan(rows.of(s)[j]); };
  using enum Series;
  for (int j = 0; j < end_series_coefficients; ++j) {
    EXPECT_TRUE(reaches(top, B, j));
    EXPECT_FALSE(reaches(top, A, j) || reaches(top, C, j) || reaches(top, D, j));
    EXPECT_EQ(reaches(next, A, j), j >= 1);
    EXPECT_EQ(reaches(next, D, j), j >= 1);
    EXPECT_FALSE(reaches(next, B, j) || reaches(next, C, j));
    EXPECT_FALSE(reaches(third, A, j) || reaches(third, D, j));
    EXPECT_EQ(reaches(p0, A, j), j >= 1);
    EXPECT_EQ(reaches(p0, B, j), j >= 1);
    EXPECT_EQ(reaches(p0, D, j), j >= 1);
    EXPECT_EQ(reaches(p0, C, j), j >= 3);
  }
}

}  // namespace
}  // namespace endseries
