// end_series is correctly rounded: every coefficient is the exact value of its polynomial at the
// given doubles (GMP rationals), rounded to nearest with ties to even, +0 where that is 0.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "rounded_series.h"
#include "table_code.h"
#include "tables.h"

namespace {

using expansion::Series;

// Built on the first call and kept for the whole run, so the tests share one table and can walk
// its terms by reference.
const expansion::SeriesSet& table() {
  static const expansion::SeriesSet t = expansion::end_series_table();
  return t;
}

using Modes = std::vector<double>;

// One row per series, indexed by the Series value cast to int. rows() hands out pointers into this
// object, so it must outlive the call that fills it; values start uninitialised.
struct Rows {
  double values[4][end_series_coefficients];
  EndSeriesRows rows() { return {values[0], values[1], values[2], values[3]}; }
};

// Sums the terms in rationals. A finite double converts to mpq_class without rounding, so the
// result has no error at all, however strongly the terms cancel. NaN and infinities have no
// rational value and must not be passed.
mpq_class exact_coefficient(Series s, int j, const Modes& p) {
  mpq_class sum = 0;
  for (const auto& term : table()[s][j].terms()) {
    mpq_class product = term.coefficient;
    for (int k = 0; k < end_series_modes; ++k)
      for (int e = 0; e < term.monomial.exponent(k); ++e) product *= mpq_class(p[k]);
    sum += product;
  }
  return sum;
}

// Round to nearest, ties to even; +0 for 0.
double nearest(const mpq_class& value) {
  return value == 0 ? 0.0 : table_code::nearest_double(value);
}

// Every coefficient bitwise its exact value rounded; returns how many the fallback decided.
int expect_correctly_rounded(const Modes& p, const char* kind, int trial) {
  Rows rows;
  end_series(rows.rows(), p.data());
  Rows unfused;
  const int fallbacks = end_series_rounded_unfused(unfused.rows(), p.data());
  Rows fused;
  // A negative return means there is no fused result here; the rows are then left out of the
  // comparison.
  const bool has_fused = end_series_rounded_fused(fused.rows(), p.data()) >= 0;
  for (Series s : expansion::all_series) {
    const int series = static_cast<int>(s);
    for (int j = 0; j < end_series_coefficients; ++j) {
      const double expected = nearest(exact_coefficient(s, j, p));
      // Comparing bits rather than values also tells -0 from +0, which == would take as equal.
      const auto bits = std::bit_cast<std::uint64_t>(expected);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(rows.values[series][j]), bits)
          << kind << " " << trial << ": " << expansion::series_letter(s) << "_" << j << " is "
          << rows.values[series][j] << ", not " << expected;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(unfused.values[series][j]), bits);
      if (has_fused) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fused.values[series][j]), bits);
      }
    }
  }
  // Counts the unfused evaluation's fallbacks only; the other two calls add nothing to it.
  return fallbacks;
}

// The exact fallback alone gives every coefficient bitwise rounded.
void expect_exact_fallback_rounded(const Modes& p, const char* kind, int trial) {
  Rows exact;
  // Called directly, so the exact path is also checked on coefficients that end_series could
  // settle without it.
  end_series_exact(exact.rows(), p.data());
  for (Series s : expansion::all_series)
    for (int j = 0; j < end_series_coefficients; ++j)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(exact.values[static_cast<int>(s)][j]),
                std::bit_cast<std::uint64_t>(nearest(exact_coefficient(s, j, p))))
          << kind << " " << trial << " " << expansion::series_letter(s) << "_" << j;
}

// Calls entry in increasing k, so a seeded generator gives the same vector on each run.
Modes random_modes(const std::function<double(int)>& entry) {
  Modes p(end_series_modes);
  for (int k = 0; k < end_series_modes; ++k) p[k] = entry(k);
  return p;
}

TEST(EndSeriesRounding, RandomModeVectorsOfThreeKinds) {
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0), exponent(-8.0, 2.0);
  std::normal_distribution<double> normal;
  std::bernoulli_distribution negative(0.5);
  // The lambdas share one generator by reference, so reordering the kinds or changing the trial
  // count changes the later vectors. Magnitudes of "mixed" run from 1e-8 to 100; "decaying" halves
  // its scale with each k.
  const std::pair<const char*, std::function<double(int)>> kinds[] = {
      {"uniform", [&](int) { return uniform(random); }},
      {"decaying", [&](int k) { return normal(random) * std::ldexp(1.0, -k); }},
      {"mixed",
       [&](int) { return (negative(random) ? -1 : 1) * std::pow(10.0, exponent(random)); }},
  };
  int fallbacks = 0;
  for (const auto& [kind, entry] : kinds)
    for (int trial = 0; trial < 200; ++trial) {
      const Modes p = random_modes(entry);
      // Outside the domain end_series gives the plain evaluation, for which the bitwise check
      // below need not hold.
      ASSERT_TRUE(end_series_within_domain(p.data()));
      fallbacks += expect_correctly_rounded(p, kind, trial);
    }
  RecordProperty("fallbacks", fallbacks);
}

// Entries moved so that one coefficient almost cancels: Newton steps on one entry that occurs
// linearly, against the exact polynomial.
TEST(EndSeriesRounding, NearTotalCancellation) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  int fallbacks = 0;
  for (Series s : expansion::all_series) {
    for (int j = 1; j < end_series_coefficients; ++j) {
      if (table()[s][j].is_zero()) continue;
      // An entry of a linear term.
      int k = -1;
      for (const auto& term : table()[s][j].terms())
        if (term.monomial.degree() == 1)
          for (int e = 0; e < end_series_modes; ++e)
            if (term.monomial.exponent(e) == 1) k = e;
      // With no linear term there is no entry to solve for, and the coefficient is passed over.
      if (k < 0) continue;
      for (int trial = 0; trial < 3; ++trial) {
        Modes p = random_modes([&](int) { return uniform(random); });
        // Each step moves p[k] towards the root. With value 1/4 and slope -1/2, value / slope is
        // -1/2, so p[k] rises by 1/2 and the coefficient falls by 1/4 to 0. As p[k] is rounded to
        // a double, a tiny remainder usually survives, far below the terms that cancel.
        for (int step = 0; step < 4; ++step) {
          const mpq_class value = exact_coefficient(s, j, p);
          Modes moved = p;
          moved[k] += 0x1p-20;
          const mpq_class slope = (exact_coefficient(s, j, moved) - value) / mpq_class(0x1p-20);
          // A rational division by zero would abort the run.
          if (slope == 0) break;
          p[k] -= mpq_class(value / slope).get_d();
        }
        fallbacks += expect_correctly_rounded(p, "cancellation", trial);
      }
    }
  }
  RecordProperty("fallbacks", fallbacks);
}

TEST(EndSeriesRounding, MidpointsAndNeighboursOfPowersOfTwo) {
  // B_0 = (p_1 + p_3 + ... + p_13) / 2 and A_1 = -(p_0 + p_2 + ... + p_12) / 2, among others.
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> entries;
  };
  // First case: (1 + 2^-53) / 2 = 0.5 + 2^-54, and doubles from 0.5 to 1 lie 2^-53 apart, so this
  // is a midpoint and goes to the even 0.5. In the second the lower neighbour 0.5 + 2^-53 is odd,
  // so the tie goes up to 0.5 + 2^-52. Below 1, 1 - 2^-54 is a tie that goes to 1, while 1 - 2^-53
  // is itself a double.
  const Case cases[] = {
      {"B_0 halfway between 0.5 and its upper neighbour: ties to 0.5", {{1, 1}, {3, 0x1p-53}}},
      {"B_0 halfway, odd lower neighbour: ties up", {{1, 1 + 0x1p-52}, {3, 0x1p-53}}},
      {"B_0 halfway below 1, next to a power of two", {{1, 2}, {3, -0x1p-53}}},
      {"B_0 just below 1", {{1, 2}, {3, -0x1p-52}}},
      {"A_1 halfway, negative", {{0, 1}, {2, 0x1p-53}}},
      {"A_1 halfway between -2 and its neighbour", {{0, 4}, {2, 0x1p-51}}},
      {"B_0 exactly 0 from cancelling entries", {{1, 0.75}, {3, -0.75}}},
      {"entries a power of two apart", {{0, 0x1p-30}, {1, 1}, {2, -0x1p-30}, {3, 0x1p-60}}},
  };
  int fallbacks = 0;
  for (const Case& c : cases) {
    // Entries not named by the case stay zero, so the sums hold just the listed values.
    Modes p(end_series_modes, 0.0);
    for (auto [k, v] : c.entries) p[k] = v;
    SCOPED_TRACE(c.what);
    fallbacks += expect_correctly_rounded(p, "midpoint", 0);
  }
  // Ties cannot be proven by any error bound: the exact fallback decided them.
  EXPECT_GT(fallbacks, 0);
  Rows rows;
  Modes tie(end_series_modes, 0.0);
  tie[1] = 1;
  tie[3] = 0x1p-53;
  // The total above could come from any one case; this pins the fallback to a single known tie.
  EXPECT_GT(end_series_rounded_unfused(rows.rows(), tie.data()), 0);
  EXPECT_EQ(rows.values[1][0], 0.5);
}

TEST(EndSeriesRounding, EdgesOfTheDomain) {
  std::mt19937_64 random(11);
  // Both ends, 2^-150 and 2^150, belong to the domain, and so does 0 although it is smaller than
  // the lower end.
  const double edges[] = {0x1p-150, -0x1p-150, 0x1p150, -0x1p150, 0.0, 1.0, 0x1.fffffffffffffp-1};
  std::uniform_int_distribution<int> pick(0, std::size(edges) - 1);
  for (int trial = 0; trial < 60; ++trial) {
    const Modes p = random_modes([&](int) { return edges[pick(random)]; });
    ASSERT_TRUE(end_series_within_domain(p.data()));
    expect_correctly_rounded(p, "edge", trial);
    // The exact fallback's fixed-point sum at its largest and smallest terms.
    expect_exact_fallback_rounded(p, "edge", trial);
  }
  // Just outside: the plain evaluation, NaN and infinities as they come.
  for (double outside : {0x1p-151, 0x1p151, 1e-300, double(INFINITY), double(NAN)}) {
    // A single entry out of range puts the whole vector outside, even with the others at 0.5.
    Modes p(end_series_modes, 0.5);
    p[4] = outside;
    EXPECT_FALSE(end_series_within_domain(p.data())) << outside;
    // Compared with end_series_plain, not the exact value, which does not exist for NaN or
    // infinite entries. Comparing bits lets equal NaNs match, where == would fail.
    Rows chosen, plain;
    end_series(chosen.rows(), p.data());
    end_series_plain(plain.rows(), p.data());
    for (int s = 0; s < 4; ++s)
      for (int j = 0; j < end_series_coefficients; ++j)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(chosen.values[s][j]),
                  std::bit_cast<std::uint64_t>(plain.values[s][j]));
  }
}

TEST(EndSeriesRounding, TheExactFallbackAloneIsCorrectlyRounded) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int trial = 0; trial < 30; ++trial) {
    // The bound on the entries shrinks eightfold with each k, to 2^-30 at k = 10, so one sum mixes
    // terms of very different sizes.
    const Modes p = random_modes([&](int k) { return std::ldexp(uniform(random), -3 * k); });
    expect_exact_fallback_rounded(p, "scaled", trial);
  }
}

}  // namespace
