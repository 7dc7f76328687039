// The certificate of the correctly rounded sums, tested on its own (GMP rationals): every
// generated bound constant against its derivation, the proof step at its edges (powers of two
// and midpoints, with the fallback calls counted), and the bound against the observed errors of
// the double-double sums on heavily cancelling inputs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "endseries/correct_rounding.h"
#include "endseries/generated/end_series_tables.h"
#include "endseries/rounded_series.h"
#include "expansion/tables.h"
#include "tests/support/exact_tables.h"
#include "tools/table_code.h"

namespace endseries {
namespace {

using correct_rounding::Coefficient;
using correct_rounding::CorrectSum;
using correct_rounding::DoubleDouble;
using expansion::Series;

const Coefficient& generated(Series s, int j) {
  return end_series_coefficient_sums[static_cast<int>(s) * end_series_coefficients + j];
}

std::string name(Series s, int j) {
  return std::string(1, expansion::series_letter(s)) + "_" + std::to_string(j);
}

const mpq_class unit_roundoff_squared(1, mpz_class(1) << 106);  // u^2, u = 2^-53

// The double nearest x from below or above in magnitude: GMP's conversion truncates.
double toward_zero(const mpq_class& x) {
  return x.get_d();
}
double away_from_zero(const mpq_class& x) {
  const double d = x.get_d();
  return mpq_class(d) == x ? d : std::nextafter(d, x > 0 ? INFINITY : -INFINITY);
}

// How far the value may move before it reaches a midpoint between y, its nearest double, and a
// neighbour: there, and beyond, the nearest double is no longer certain.
mpq_class distance_to_a_midpoint(const mpq_class& value) {
  const double y = table_code::nearest_double(value);
  const mpq_class above = (mpq_class(y) + mpq_class(std::nextafter(y, INFINITY))) / 2;
  const mpq_class below = (mpq_class(y) + mpq_class(std::nextafter(y, -INFINITY))) / 2;
  const mpq_class up = above - value, down = value - below;
  return up < down ? up : down;
}

// The derivation, restated from the evaluation: a term of k entries is formed from its first
// entry in k steps (the multiple last), the j-th adding at most (2 j - 1) u^2 of its magnitude
// and the first none, so each term errs by at most (D^2 - 1) u^2, D the largest degree, and its
// low part is at most D u of its high part. The high parts add without error; their errors and
// the low parts gather in one double, two roundings a term, at most u^2 ((k + D + 1) A + D |h|)
// at term k, A the sum of the terms' |high parts|: u^2 A (n^2 / 2 + (D + 3/2) n + D) over n.
// Two chains over alternate terms, merged, add at most u^2 A (2 n + 3 D + 2). In all the sum
// errs by at most G(n) u^2 A, G(n) = n^2 / 2 + (D + 7/2) n + D^2 + 4 D + 1. The constant is
// F(n) = 3 N^2 + 10 N + 30, N = n + 4, over the denominator, rounded up: it must cover G(n)
// over the denominator with room for the factors of 1 + 2^-40 the derivation drops and the
// three roundings of the bound's evaluation. The term counts and denominators come from the
// exact table.
TEST(Certificate, EveryBoundConstantFollowsFromItsTermCountAndDenominator) {
  for (Series s : expansion::all_series) {
    for (int j = 0; j < end_series_coefficients; ++j) {
      SCOPED_TRACE(name(s, j));
      const Coefficient& c = generated(s, j);
      const auto& terms = exact_tables::end_series()[s][j].terms();
      mpz_class denominator = 1;
      for (const auto& term : terms)
        mpz_lcm(denominator.get_mpz_t(), denominator.get_mpz_t(),
                term.coefficient.get_den().get_mpz_t());
      EXPECT_EQ(c.count, terms.size());
      EXPECT_EQ(mpq_class(c.denominator), mpq_class(denominator));
      if (terms.empty()) {
        EXPECT_EQ(c.bound_per_weight, 0.0);
        continue;
      }
      const mpz_class n = static_cast<unsigned long>(terms.size() + 4);
      mpq_class bound(3 * n * n + 10 * n + 30, denominator);
      bound.canonicalize();
      const mpq_class constant(c.bound_per_weight);
      EXPECT_GE(constant, bound) << c.bound_per_weight << " is below " << bound.get_d();
      const int D = end_series_largest_degree;
      const mpq_class count = static_cast<unsigned long>(terms.size());
      const mpq_class derived =
          (count * count / 2 + (D + mpq_class(7, 2)) * count + D * D + 4 * D + 1) / denominator;
      EXPECT_GE(constant, derived * (1 + mpq_class(1, mpz_class(1) << 30)))
          << c.bound_per_weight << " does not cover the derivation's " << derived.get_d();
      // Rounded up by a few units in the last place, no more.
      EXPECT_LE(constant, bound * (1 + mpq_class(1, mpz_class(1) << 50)))
          << c.bound_per_weight << " is far above " << bound.get_d();
    }
  }
}

// nearest_is_proven(y, e, bound) claims that every value within `bound` of y + e has the
// nearest double y. Around each centre: a bound that stops short of the nearer midpoint (by
// 2^-40 of an ulp) is proven, one that reaches it or goes past is not.
TEST(Certificate, ProvenExactlyWhereTheNearestDoubleIsCertain) {
  struct Case {
    const char* what;
    double y, e;
  };
  const Case cases[] = {
      {"1, a power of two: the gap below is half as wide", 1.0, 0.0},
      {"1 and a little more, toward the wide gap", 1.0, 0x1p-60},
      {"1 and a little less, toward the narrow gap", 1.0, -0x1p-56},
      {"-1, toward 0 and the narrow gap", -1.0, 0x1p-56},
      {"-1, away from 0", -1.0, -0x1p-60},
      {"2^-960, the smallest magnitude the step takes", 0x1p-960, -0x1p-1020},
      {"a large negative power of two, toward 0", -0x1p1000, 0x1p944},
      {"just above the midpoint over 1", 1 + 0x1p-52, -0x1p-53 + 0x1p-80},
      {"just below the midpoint over 1.5", 1.5, 0x1p-53 - 0x1p-90},
      {"just inside the midpoint below 2, negative", -2.0, 0x1p-53 - 0x1p-88},
      {"at the midpoint above 1: a tie", 1.0, 0x1p-53},
      {"at the midpoint below 2: a tie", 2.0, -0x1p-53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.y + c.e, c.y) << "y is not fl(y + e)";
    const mpq_class value = mpq_class(c.y) + mpq_class(c.e);
    const mpq_class limit = distance_to_a_midpoint(value);
    const double y = std::fabs(c.y);
    const mpq_class slack =
        (mpq_class(std::nextafter(y, INFINITY)) - mpq_class(y)) * mpq_class(1, mpz_class(1) << 40);
    if (limit > slack) {
      const double inside = toward_zero(limit - slack);
      EXPECT_TRUE(correct_rounding::nearest_is_proven(c.y, c.e, inside)) << inside;
    }
    const double at = away_from_zero(limit), outside = away_from_zero(limit + slack);
    EXPECT_FALSE(correct_rounding::nearest_is_proven(c.y, c.e, at)) << at;
    EXPECT_FALSE(correct_rounding::nearest_is_proven(c.y, c.e, outside)) << outside;
  }
}

// CorrectSum::quotient on constructed sums whose exact quotient lies a known distance from the
// nearer midpoint. With bound_per_weight set so that bound_per_weight * weight * u^2 stops
// 2^-16 of that distance short of it, the nearest double comes without the fallback; past it by
// as much, the fallback decides, once; at a midpoint it always does. (Every distance here is at
// least 2^-80 of the value, so the division's own few u^2 of it stay below the slack.)
template <bool fused>
void expect_fallback_exactly_past_the_distance() {
  struct Case {
    const char* what;
    std::vector<double> terms;
    double denominator;
  };
  const Case cases[] = {
      {"1: the narrow gap below a power of two", {1.0}, 1},
      {"1 + 2^-60 under a cancelling pair", {0x1p30, 1.0, -0x1p30, 0x1p-60}, 1},
      {"1 - 2^-60, toward the narrow gap", {1.0, -0x1p-60}, 1},
      {"2^-79 above the midpoint over 1", {1.0, 0x1p-53, 0x1p-79}, 1},
      {"2^-78 inside the midpoint over -1.5", {-1.5, -0x1p-53, 0x1p-78}, 1},
      {"a third under a cancelling pair", {0x1p40, 1.0, -0x1p40}, 3},
      {"2 and a little, after a division", {6.0, 0x1p-55}, 3},
      {"-5/7 under a cancelling pair", {-0x1p20, -5.0, 0x1p20}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CorrectSum<fused> sum;
    mpq_class exact_sum = 0, weight = 0;
    for (double t : c.terms) {
      sum.add(DoubleDouble{t, 0.0});
      exact_sum += t;
      weight += std::fabs(t);
    }
    const mpq_class value = exact_sum / mpq_class(c.denominator);
    const mpq_class limit = distance_to_a_midpoint(value);
    ASSERT_GE(limit, abs(value) * mpq_class(1, mpz_class(1) << 80));
    const mpq_class slack = limit * mpq_class(1, 1 << 16);
    int fallbacks = 0;
    const double expected = table_code::nearest_double(value);
    const auto exact = [&] {
      ++fallbacks;
      return expected;
    };
    const double inside = toward_zero((limit - slack) / (weight * unit_roundoff_squared));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(sum.quotient(c.denominator, inside, exact)),
              std::bit_cast<std::uint64_t>(expected));
    EXPECT_EQ(fallbacks, 0) << "not proven with a bound short of the midpoint";
    const double outside = away_from_zero((limit + slack) / (weight * unit_roundoff_squared));
    EXPECT_EQ(sum.quotient(c.denominator, outside, exact), expected);
    EXPECT_EQ(fallbacks, 1) << "proven with a bound past the midpoint";
  }
  const Case ties[] = {
      {"the midpoint above 1", {1.0, 0x1p-53}, 1},
      {"the midpoint above 1 after a division", {3.0, 0x1.8p-52}, 3},
      {"the midpoint below -2 under a cancelling pair", {-0x1p20, -2.0, 0x1p-53, 0x1p20}, 1},
  };
  for (const Case& c : ties) {
    SCOPED_TRACE(c.what);
    CorrectSum<fused> sum;
    mpq_class exact_sum = 0;
    for (double t : c.terms) {
      sum.add(DoubleDouble{t, 0.0});
      exact_sum += t;
    }
    ASSERT_EQ(distance_to_a_midpoint(exact_sum / mpq_class(c.denominator)), 0);
    int fallbacks = 0;
    EXPECT_EQ(sum.quotient(c.denominator, 0.0,
                           [&] {
                             ++fallbacks;
                             return 0.0;
                           }),
              0.0);
    EXPECT_EQ(fallbacks, 1) << "a tie proven";
  }
}

TEST(Certificate, QuotientFallsBackExactlyWhereItsBoundReachesAMidpoint) {
  expect_fallback_exactly_past_the_distance<false>();
  expect_fallback_exactly_past_the_distance<true>();
}

mpq_class exact_coefficient(Series s, int j, const std::vector<double>& p) {
  return exact_tables::end_series()[s][j].value_at({p.begin(), p.end()});
}

// The largest error / bound seen, and where.
struct Worst {
  double ratio = 0;
  std::string where;
};

// Every coefficient's double-double quotient at p, as the correctly rounded evaluation computes
// it, against its exact value: the error never exceeds the certificate's bound.
template <bool fused>
void expect_within_bounds(const std::vector<double>& p, const std::string& where, Worst& worst) {
  EndSeriesCertificate certificates[end_series_row_count * end_series_coefficients];
  if (!end_series_certificates(fused, p.data(), certificates)) return;  // no fused multiply-add
  for (Series s : expansion::all_series) {
    for (int j = 0; j < end_series_coefficients; ++j) {
      const Coefficient& c = generated(s, j);
      if (c.count == 0) continue;
      const auto [hi, lo, bound] = certificates[static_cast<int>(s) * end_series_coefficients + j];
      const mpq_class error = abs(mpq_class(hi) + mpq_class(lo) - exact_coefficient(s, j, p));
      EXPECT_LE(error, mpq_class(bound))
          << where << ": " << name(s, j) << " errs by " << error.get_d() << ", bound " << bound;
      if (bound == 0) continue;
      const double ratio = mpq_class(error / mpq_class(bound)).get_d();
      if (ratio > worst.ratio) worst = {ratio, where + " " + name(s, j) + (fused ? " fused" : "")};
    }
  }
}

// Mode vectors on which one coefficient almost cancels (Newton steps in exact arithmetic on an
// entry of one of its linear terms), their entries of full 53-bit significands spread over
// several binades so that the products carry low parts and the terms differ in size.
TEST(Certificate, ObservedErrorsOfTheSumsStayWithinTheirBounds) {
  std::mt19937_64 random(20);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> binade(-6, 6);
  Worst worst;
  int vectors = 0;
  for (Series s : expansion::all_series) {
    for (int j = 0; j < end_series_coefficients; ++j) {
      if (exact_tables::end_series()[s][j].is_zero()) continue;
      const std::vector<int> linear =
          exact_tables::linear_entries(exact_tables::end_series()[s][j]);
      ASSERT_FALSE(linear.empty()) << name(s, j);
      for (int trial = 0; trial < 24; ++trial) {
        const bool spread = trial % 2 == 1;
        std::vector<double> p(end_series_modes);
        for (double& x : p)
          x = spread ? std::ldexp(uniform(random), binade(random)) : uniform(random);
        const int k = linear[trial % linear.size()];
        exact_tables::cancel(exact_tables::end_series()[s][j], p, k, 5);
        const std::string where = "cancelling " + name(s, j) + " trial " + std::to_string(trial);
        expect_within_bounds<false>(p, where, worst);
        expect_within_bounds<true>(p, where, worst);
        ++vectors;
      }
    }
  }
  std::printf("largest observed error / bound over %d mode vectors: %.3g (%s)\n", vectors,
              worst.ratio, worst.where.c_str());
  RecordProperty("largest_error_per_bound", std::to_string(worst.ratio));
  EXPECT_GT(worst.ratio, 0.0);
}

// Every certificate's bound covers the error budget its constant states, bound_per_weight *
// W * u^2 with W the sum of the terms' magnitudes (here exact: the computed W is within 2^-40
// of it), on mode vectors of full significands spread over several binades.
TEST(Certificate, EveryBoundCoversItsCoefficientsBudget) {
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> binade(-20, 20);
  for (int trial = 0; trial < 60; ++trial) {
    std::vector<double> p(end_series_modes);
    for (double& x : p) x = std::ldexp(uniform(random), trial % 2 == 0 ? 0 : binade(random));
    for (const bool fused : {false, true}) {
      EndSeriesCertificate certificates[end_series_row_count * end_series_coefficients];
      if (!end_series_certificates(fused, p.data(), certificates)) continue;
      for (Series s : expansion::all_series) {
        for (int j = 0; j < end_series_coefficients; ++j) {
          const Coefficient& c = generated(s, j);
          mpq_class weight = 0;
          for (const auto& term : exact_tables::end_series()[s][j].terms())
            weight +=
                abs(term.coefficient *
                    expansion::Polynomial::term(term.monomial, 1).value_at({p.begin(), p.end()}));
          // The terms' integer multiples are the coefficients times the denominator.
          weight *= mpq_class(c.denominator);
          const mpq_class budget = mpq_class(c.bound_per_weight) * weight * unit_roundoff_squared *
                                   (1 - mpq_class(1, mpz_class(1) << 30));
          const double bound =
              certificates[static_cast<int>(s) * end_series_coefficients + j].bound;
          EXPECT_GE(mpq_class(bound), budget)
              << name(s, j) << (fused ? " fused" : "") << ", trial " << trial << ": bound " << bound
              << " is below the budget " << budget.get_d();
        }
      }
    }
  }
}

}  // namespace
}  // namespace endseries
