/*
 * Checks the residual sums and the error measure built on them, from hand-set mode vectors and
 * from random ones. Most tests build a full vector, pass it through one helper that calls both
 * functions, and compare the four sums, the measure and the constant. Known decimals pin the
 * tolerance constants, and NaN inputs pin the order of the comparisons. Two further tests use
 * relations instead of stored values: the mirror between r_A and r_D, and a second evaluation from
 * the exact tables. The random vectors come from fixed seeds.
 */
#include "endresid/residual_estimate.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "expansion/tables.h"
#include "tools/table_code.h"

namespace endresid {
namespace {

// Entries not listed are zero, and if an index is listed twice the last value stays. Indices must
// lie in 0 ... residual_modes - 1, since they are not checked.
std::vector<double> modes_with(std::vector<std::pair<int, double>> set) {
  std::vector<double> q(residual_modes, 0.0);
  for (auto [k, v] : set) q[k] = v;
  return q;
}

struct Estimate {
  // The order must match the numeric values of expansion::Series, which index this array in the
  // term-by-term test.
  double sums[4];  // r_A, r_B, r_C, r_D
  double measure;
  double constant;
};

// The sums are computed here separately, because residual_estimate returns only the measure and
// the constant. Both calls see the same q, so a test can trace the measure back to the sum that
// won.
Estimate estimate(const std::vector<double>& q) {
  Estimate out;
  const ResidualSums r = residual_sums(q.data());
  out.sums[0] = r.a;
  out.sums[1] = r.b;
  out.sums[2] = r.c;
  out.sums[3] = r.d;
  residual_estimate(&out.measure, &out.constant, q.data());
  return out;
}

// |actual - expected| within half a unit of the last digit given.
void expect_to_digits(double actual, double expected, double last_digit, const char* what) {
  EXPECT_NEAR(actual, expected, last_digit / 2) << what;
}

TEST(ResidualEstimate, KnownSumsAndMeasures) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> entries;
    double sums[4];
    // A negative entry means that the sum is not checked and that its value in sums is only a
    // placeholder.
    double last_digits[4];  // precision of each known sum; 0 means exactly 0
    double measure;
    // A negative digit leaves the measure unchecked, as in the cases that fix only some sums.
    double measure_digit;  // 0: the measure is compared bitwise
  };
  // In each case with a bitwise measure, one tolerance term wins or everything is zero. For q6 =
  // 1, T_B = 2e-4 beats |r_B| = 1.50830e-4. With q4 = q7 = q14 = 1, T_A adds 0.003 and 6e-6, so
  // that measure is compared to 1e-12 instead of by bits.
  const Case cases[] = {
      {"zero", {}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0, 0},
      {"q15 = 1", {{15, 1}}, {0, -2.06e-8, 0, 0}, {0, 1e-10, 0, 0}, 0.05, 0},
      {"q14 = 1", {{14, 1}}, {-6.06e-10, 0, 0, 6.06e-10}, {1e-12, 0, 0, 1e-12}, 0.003, 0},
      {"q13 = 1", {{13, 1}}, {0, 0, 0, 0}, {-1, -1, -1, -1}, 2e-4, 0},
      {"q6 = 1",
       {{6, 1}},
       {-7.54148e-5, -1.50830e-4, 0, -7.54148e-5},
       {1e-10, 1e-9, 0, 1e-10},
       2e-4,
       0},
      {"q5 = 1", {{5, 1}}, {0, 0, -4.11353e-5, 0}, {0, 0, 1e-10, 0}, 8.22707e-5, 1e-10},
      {"q4 = q6 = 1", {{4, 1}, {6, 1}}, {0, -1.068405, 0, 0}, {-1, 1e-6, -1, -1}, 1.068405, 1e-6},
      {"q2 = 1, q9 = 1", {{2, 1}, {9, 1}}, {0, 0, 0, 0}, {-1, -1, -1, -1}, 2e-5, 0},
      {"q0 = 1",
       {{0, 1}},
       {-3.49870e-13, -1.25953e-11, 0, -3.49870e-13},
       {1e-18, 1e-16, 0, 1e-18},
       1.25953e-11,
       1e-16},
      {"q1 = q2 = q3 = 1",
       {{1, 1}, {2, 1}, {3, 1}},
       {-6.07375e-5, 0, 0, -4.56735e-6},
       {1e-10, -1, -1, 1e-11},
       0,
       -1},
      // Each tolerance term wins alone (or, for 6e-6, beside 0.003): its constant is pinned.
      {"q1 = q10 = 1", {{1, 1}, {10, 1}}, {0, 0, 0, 0}, {-1, -1, -1, -1}, 2e-5, 0},
      {"q3 = q8 = 1", {{3, 1}, {8, 1}}, {0, 0, 0, 0}, {-1, -1, -1, -1}, 4e-6, 0},
      {"q4 = q7 = q14 = 1",
       {{4, 1}, {7, 1}, {14, 1}},
       {0, 0, 0, 0},
       {-1, -1, -1, -1},
       0.003006,
       1e-12},
      {"q1 = q2 = q5 = 1",
       {{1, 1}, {2, 1}, {5, 1}},
       {0, 0, 0, -2.55664e-5},
       {-1, -1, -1, 1e-10},
       0,
       -1},
  };
  for (const Case& c : cases) {
    const Estimate e = estimate(modes_with(c.entries));
    for (int x = 0; x < 4; ++x) {
      if (c.last_digits[x] < 0) continue;  // not known for this case
      if (c.last_digits[x] == 0)
        EXPECT_EQ(e.sums[x], 0.0) << c.what << " r_"
                                  << "ABCD"[x];
      else
        expect_to_digits(e.sums[x], c.sums[x], c.last_digits[x], c.what);
    }
    // Comparing bits also tells 0.0 from -0.0, which == would not.
    if (c.measure_digit == 0)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(e.measure), std::bit_cast<std::uint64_t>(c.measure))
          << c.what << ": " << e.measure;
    else if (c.measure_digit > 0)
      expect_to_digits(e.measure, c.measure, c.measure_digit, c.what);
    EXPECT_EQ(e.constant, residual_constant);
  }
  // The weights are the rounded decimals: exact fractions would cancel q15's sum to zero.
  // q2 = -1 makes T_A = -2e-5, which never wins: E is |r_A|, about 5.3e-13.
  const Estimate negative = estimate(modes_with({{2, -1}, {9, 1}}));
  // Exact equality holds because the measure is a copy of |r_A|: the comparisons select a
  // candidate and do no arithmetic on it.
  EXPECT_EQ(negative.measure, std::fabs(negative.sums[0]));
  EXPECT_NEAR(negative.measure, 5.3e-13, 0.05e-13);
}

// NaN can enter the maximum only through |r_B|, in its first step. If |r_A| is NaN, |r_B| < |r_A|
// is false and |r_B| is taken; a later NaN candidate is never greater. Hence q_14 = NaN gives 0
// and q_15 = NaN gives NaN.
TEST(ResidualEstimate, NotANumberFollowsTheOrderedComparisons) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Estimate q15 = estimate(modes_with({{15, nan}}));
  EXPECT_TRUE(std::isnan(q15.sums[1]));
  EXPECT_TRUE(std::isnan(q15.measure));
  const Estimate q14 = estimate(modes_with({{14, nan}}));
  EXPECT_TRUE(std::isnan(q14.sums[0]) && std::isnan(q14.sums[3]));
  EXPECT_EQ(q14.sums[1], 0.0);
  EXPECT_EQ(q14.sums[2], 0.0);
  EXPECT_EQ(q14.measure, 0.0);
  // Every other entry: E is NaN exactly when r_B is.
  for (int k = 0; k < residual_modes; ++k) {
    // The other entries are nonzero, so finite candidates compete with the NaN.
    std::vector<double> q(residual_modes, 0.01);
    q[k] = nan;
    const Estimate e = estimate(q);
    EXPECT_EQ(std::isnan(e.measure), std::isnan(e.sums[1])) << k;
    EXPECT_EQ(e.constant, residual_constant);
  }
}

// Negating the entries of even index turns r_A into r_D and leaves r_B and r_C as they are. The
// extra q4 q6 of series B has two such factors, so its sign does not change.
TEST(ResidualEstimate, MirrorOfTheEvenEntries) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<double> q(residual_modes), mirrored(residual_modes);
    for (int k = 0; k < residual_modes; ++k) q[k] = unit(random);
    q[1] = 0;  // the listed deviations all hold q_1
    for (int k = 0; k < residual_modes; ++k) mirrored[k] = k % 2 ? q[k] : -q[k];
    const Estimate e = estimate(q), m = estimate(mirrored);
    const double scale = std::fabs(e.sums[3]) + std::fabs(m.sums[0]) + 1e-300;
    // The absolute 1e-15 carries the comparison when a sum is close to zero and the relative part
    // vanishes.
    EXPECT_NEAR(e.sums[3], m.sums[0], 1e-12 * scale + 1e-15);
    EXPECT_NEAR(e.sums[1], m.sums[1], 1e-12 * std::fabs(e.sums[1]) + 1e-15);
    EXPECT_NEAR(e.sums[2], m.sums[2], 1e-12 * std::fabs(e.sums[2]) + 1e-15);
  }
  // With q_1 nonzero the mirror no longer holds. This vector mirrors q1 = q2 = q5 = 1, whose r_D
  // is -2.55664e-5. The difference is the deviation in c_{D,5}: (29/40 - 1) * 9.62001e-5 =
  // -2.64550e-5, and adding 8.88597e-7 gives that r_D.
  const Estimate q125 = estimate(modes_with({{1, 1}, {2, -1}, {5, 1}}));
  expect_to_digits(q125.sums[0], 8.88597e-7, 1e-12, "r_A(q') for q1 = q2 = q5 = 1");
}

TEST(ResidualEstimate, SumsAreTheTablesEvaluatedTermByTerm) {
  // Independent of the generated code: each coefficient as the sum of (nearest double of its
  // rational) * (product of entries), then weighted and added as the sums are.
  const expansion::SeriesSet table = expansion::residual_table();
  // Each weight goes from its decimal literal to an exact rational and then to the nearest double,
  // the rounding that the generated weights state.
  std::vector<double> w;
  for (const auto& weight : expansion::residual_weights())
    w.push_back(table_code::nearest_double(table_code::exact_literal(weight.literal)));
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> unit(-2.0, 2.0);
  for (int trial = 0; trial < 100; ++trial) {
    std::vector<double> q(residual_modes);
    for (double& x : q) x = unit(random);
    const Estimate e = estimate(q);
    for (expansion::Series s : expansion::all_series) {
      double sum = 0, magnitude = 0;
      for (int k = 0; k < residual_coefficients; ++k) {
        double coefficient = 0, coefficient_magnitude = 0;
        for (const auto& term : table[s][k].terms()) {
          // The rounded coefficient comes first, then each entry is multiplied in as often as its
          // exponent says. The order of factors may differ from the generated code, so the results
          // are compared with a tolerance.
          double product = table_code::nearest_double(term.coefficient);
          for (int i = 0; i < residual_modes; ++i)
            for (int p = 0; p < term.monomial.exponent(i); ++p) product *= q[i];
          coefficient += product;
          coefficient_magnitude += std::fabs(product);
        }
        sum += w[k] * coefficient;
        magnitude += w[k] * coefficient_magnitude;
      }
      // The tolerance scales with the sum of absolute terms, since the terms cancel heavily. For
      // q14 = 1, c_{A,8} alone contributes about 1.527e9 * 2.902e-8 = 44.3, while r_A is only
      // -6.06e-10. A bound relative to the sum itself would reject ordinary rounding.
      EXPECT_NEAR(e.sums[static_cast<int>(s)], sum, 1e-13 * magnitude)
          << expansion::series_letter(s) << " trial " << trial;
    }
  }
}

}  // namespace
}  // namespace endresid
