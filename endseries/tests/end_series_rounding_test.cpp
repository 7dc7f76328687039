// end_series is correctly rounded: every coefficient is the exact value of its polynomial at the
// given doubles (GMP rationals), rounded to nearest with ties to even, +0 where that is 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "endseries/correct_rounding.h"
#include "endseries/correct_rounding_limits.h"
#include "endseries/exact_coefficient.h"
#include "endseries/rounded_series.h"
#include "expansion/tables.h"
#include "tests/support/exact_tables.h"
#include "tools/table_code.h"

namespace endseries {
namespace {

using expansion::Series;

using Modes = std::vector<double>;

using Rows = EndSeriesValues;

mpq_class exact_coefficient(Series s, int j, const Modes& p) {
  return exact_tables::end_series()[s][j].value_at({p.begin(), p.end()});
}

// Every coefficient bitwise its exact value rounded; returns how many the fallback decided.
int expect_correctly_rounded(const Modes& p, const char* kind, int trial) {
  Rows rows;
  end_series(rows.rows(), p.data());
  Rows unfused;
  const int fallbacks = end_series_rounded_unfused(unfused.rows(), p.data());
  Rows fused;
  const bool has_fused = end_series_rounded_fused(fused.rows(), p.data()) >= 0;
  for (Series s : expansion::all_series) {
    const int series = static_cast<int>(s);
    for (int j = 0; j < end_series_coefficients; ++j) {
      const double expected = table_code::nearest_double(exact_coefficient(s, j, p));
      const auto bits = std::bit_cast<std::uint64_t>(expected);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(rows.row[series][j]), bits)
          << kind << " " << trial << ": " << expansion::series_letter(s) << "_" << j << " is "
          << rows.row[series][j] << ", not " << expected;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(unfused.row[series][j]), bits);
      if (has_fused) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fused.row[series][j]), bits);
      }
    }
  }
  return fallbacks;
}

// The exact fallback alone gives every coefficient bitwise rounded.
void expect_exact_fallback_rounded(const Modes& p, const char* kind, int trial) {
  Rows exact;
  end_series_exact(exact.rows(), p.data());
  for (Series s : expansion::all_series)
    for (int j = 0; j < end_series_coefficients; ++j)
      EXPECT_EQ(
          std::bit_cast<std::uint64_t>(exact.row[static_cast<int>(s)][j]),
          std::bit_cast<std::uint64_t>(table_code::nearest_double(exact_coefficient(s, j, p))))
          << kind << " " << trial << " " << expansion::series_letter(s) << "_" << j;
}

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
      if (exact_tables::end_series()[s][j].is_zero()) continue;
      // An entry of a linear term.
      const std::vector<int> linear =
          exact_tables::linear_entries(exact_tables::end_series()[s][j]);
      if (linear.empty()) continue;
      const int k = linear.back();
      for (int trial = 0; trial < 3; ++trial) {
        Modes p = random_modes([&](int) { return uniform(random); });
        exact_tables::cancel(exact_tables::end_series()[s][j], p, k, 4);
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
  const Case cases[] = {
      {"B_0 halfway between 0.5 and its upper neighbour: ties to 0.5", {{1, 1}, {3, 0x1p-53}}},
      {"B_0 halfway, odd lower neighbour: ties up", {{1, 1 + 0x1p-52}, {3, 0x1p-53}}},
      {"B_0 halfway below 1, next to a power of two", {{1, 2}, {3, -0x1p-53}}},
      {"B_0 just below 1", {{1, 2}, {3, -0x1p-52}}},
      {"A_1 halfway, negative", {{0, 1}, {2, 0x1p-53}}},
      {"A_1 halfway between -2 and its neighbour", {{0, 4}, {2, 0x1p-51}}},
      {"B_0 exactly 0 from cancelling entries", {{1, 0.75}, {3, -0.75}}},
      {"entries a power of two apart", {{0, 0x1p-30}, {1, 1}, {2, -0x1p-30}, {3, 0x1p-60}}},
      // Decided by a bit far below the fallback's 64 leading bits.
      {"B_0 above a midpoint by 2^-121: up", {{1, 1}, {3, 0x1p-53}, {5, 0x1p-120}}},
      {"B_0 below a midpoint by 2^-121: down", {{1, 1}, {3, 0x1p-53}, {5, -0x1p-120}}},
      {"A_1 past a midpoint by 2^-121, negative: away from 0",
       {{0, 1}, {2, 0x1p-53}, {4, 0x1p-120}}},
  };
  int fallbacks = 0;
  for (const Case& c : cases) {
    Modes p(end_series_modes, 0.0);
    for (auto [k, v] : c.entries) p[k] = v;
    SCOPED_TRACE(c.what);
    fallbacks += expect_correctly_rounded(p, "midpoint", 0);
    expect_exact_fallback_rounded(p, "midpoint", 0);
  }
  // Ties cannot be proven by any error bound: the exact fallback decided them.
  EXPECT_GT(fallbacks, 0);
  Rows rows;
  Modes tie(end_series_modes, 0.0);
  tie[1] = 1;
  tie[3] = 0x1p-53;
  EXPECT_GT(end_series_rounded_unfused(rows.rows(), tie.data()), 0);
  EXPECT_EQ(rows.row[1][0], 0.5);
}

// The odd part of |x|.
mpz_class odd_part(mpz_class x) {
  x = abs(x);
  while (x != 0 && mpz_even_p(x.get_mpz_t())) x /= 2;
  return x;
}

// The value a for which r a^degree is a midpoint between two doubles: its significand, odd,
// has exactly 54 bits, and is `residue` (1 or 3) mod 4, so that the tie goes toward 0 (1) or
// away from it (3). a is an odd integer L w with L^degree cancelling the odd part of r's
// denominator, and w the first odd integer that gives 54 bits. An even power of an odd w is 1
// mod 4: for an even degree only the residue of the rest of the product has such an a.
std::optional<double> entry_of_midpoint(const mpq_class& r, int degree, unsigned residue) {
  mpz_class den = odd_part(r.get_den()), L = 1;
  for (unsigned long prime = 3; den != 1; prime += 2) {
    int exponent = 0;
    while (mpz_divisible_ui_p(den.get_mpz_t(), prime)) {
      den /= prime;
      ++exponent;
    }
    for (int e = 0; e < (exponent + degree - 1) / degree; ++e) L *= prime;
  }
  mpz_class L_power;
  mpz_pow_ui(L_power.get_mpz_t(), L.get_mpz_t(), degree);
  const mpz_class scale = odd_part(r.get_num()) * L_power / odd_part(r.get_den());
  if (degree % 2 == 0 && mpz_fdiv_ui(scale.get_mpz_t(), 4) != residue) return std::nullopt;
  const auto significand = [&](const mpz_class& w) {
    mpz_class power;
    mpz_pow_ui(power.get_mpz_t(), w.get_mpz_t(), degree);
    return mpz_class(scale * power);
  };
  const auto bits = [](const mpz_class& x) { return mpz_sizeinbase(x.get_mpz_t(), 2); };
  mpz_class w = static_cast<unsigned long>(std::pow(0x1p53 / scale.get_d(), 1.0 / degree)) | 1;
  while (w > 1 && bits(significand(w)) >= 54) w -= 2;
  for (; bits(significand(w)) <= 54; w += 2) {
    const mpz_class o = significand(w);
    if (bits(o) == 54 && mpz_fdiv_ui(o.get_mpz_t(), 4) == residue && bits(L * w) <= 53)
      return mpz_class(L * w).get_d();
  }
  ADD_FAILURE() << "no entry makes " << r.get_str() << " a^" << degree << " a midpoint";
  return std::nullopt;
}

// Coefficients that are exact midpoints between two doubles, or lie off one by only 2^-66 or
// 2^-120 of it, so that bits below the first 64 of the exact sum decide them: a main entry
// whose one term in the coefficient is a linear, quadratic or higher power makes the midpoint,
// and a small second entry moves it through a term linear in it (alone or in a product with the
// main entry). Each is checked bitwise through the shipped path and the exact fallback alone.
TEST(EndSeriesRounding, BitsBelowTheLeadingOnesDecide) {
  struct Case {
    Series series;
    int j;
    int main_entry, small_entry;
  };
  const Case cases[] = {
      // main term, moved by:
      {Series::A, 2, 6, 8},   // 27/2 p6; 22 p8
      {Series::A, 4, 6, 0},   // 1287/2 p6; -11/2 p0 p6
      {Series::A, 2, 0, 2},   // -1/24 p0^2; 5/2 p2
      {Series::C, 7, 4, 11},  // -67095/88 p4^2; 2340135/2 p11
      {Series::A, 4, 0, 6},   // 1/48 p0^3; 1287/2 p6
      {Series::D, 7, 2, 7},   // 2325/112 p2^3; -160875/4 p2 p7
      {Series::A, 5, 0, 3},   // 1/1152 p0^4; -1/4 p0^2 p3
      {Series::B, 7, 1, 9},   // 3657/4480 p1^4; 5276205/4 p1 p9
      {Series::A, 7, 0, 1},   // -1/2304 p0^5; -1/960 p0^4 p1
      {Series::D, 7, 0, 9},   // 1/2304 p0^5; -188955/2 p0 p9
  };
  for (const Case& c : cases) {
    // The main entry's one term alone.
    const expansion::Polynomial& coefficient = exact_tables::end_series()[c.series][c.j];
    std::vector<expansion::Term> alone;
    for (const auto& term : coefficient.terms())
      if (term.monomial.exponent(c.main_entry) == term.monomial.degree()) alone.push_back(term);
    ASSERT_EQ(alone.size(), 1u) << expansion::series_letter(c.series) << "_" << c.j;
    const int degree = alone[0].monomial.degree();
    int midpoints = 0;
    for (unsigned residue : {1u, 3u}) {
      const std::optional<double> main = entry_of_midpoint(alone[0].coefficient, degree, residue);
      if (!main) continue;
      ++midpoints;
      const std::string name = std::string(1, expansion::series_letter(c.series)) + "_" +
                               std::to_string(c.j) + " p" + std::to_string(c.main_entry) + "^" +
                               std::to_string(degree) + " tie " +
                               (residue == 1 ? "toward 0" : "away from 0");
      SCOPED_TRACE(name);
      Modes p(end_series_modes, 0.0);
      p[c.main_entry] = *main;
      const mpq_class midpoint = exact_coefficient(c.series, c.j, p);
      ASSERT_EQ(mpz_sizeinbase(odd_part(midpoint.get_num()).get_mpz_t(), 2), 54u);
      const double tie = table_code::nearest_double(midpoint);
      EXPECT_GT(expect_correctly_rounded(p, "midpoint", 0), 0) << "no tie is proven";
      expect_exact_fallback_rounded(p, "midpoint", 0);
      // The small entry as the first power of two that moves the coefficient by at most
      // 2^-depth of it, to either side.
      std::vector<double> rounded;
      for (int depth : {66, 120}) {
        for (double sign : {1.0, -1.0}) {
          Modes moved = p;
          mpq_class off = 0;
          for (int e = 60; e >= correct_rounding::smallest_entry_exponent; --e) {
            moved[c.small_entry] = sign * std::ldexp(1.0, e);
            off = abs(exact_coefficient(c.series, c.j, moved) - midpoint);
            if (off != 0 && off <= abs(midpoint) * mpq_class(std::ldexp(1.0, -depth))) break;
          }
          ASSERT_NE(off, 0);
          ASSERT_LE(off, abs(midpoint) * mpq_class(std::ldexp(1.0, -depth)));
          const std::string what = "off by 2^-" + std::to_string(depth);
          const int fallbacks = expect_correctly_rounded(moved, what.c_str(), sign > 0);
          if (depth == 120) {
            EXPECT_GT(fallbacks, 0) << what << " is proven";
          }
          expect_exact_fallback_rounded(moved, what.c_str(), sign > 0);
          rounded.push_back(table_code::nearest_double(exact_coefficient(c.series, c.j, moved)));
        }
      }
      // The small entry decides: toward the tie's double on one side, away on the other.
      EXPECT_NE(std::count(rounded.begin(), rounded.end(), tie), 0);
      EXPECT_NE(std::count(rounded.begin(), rounded.end(), tie), 4);
    }
    EXPECT_GT(midpoints, 0);
  }
}

TEST(EndSeriesRounding, EdgesOfTheDomain) {
  std::mt19937_64 random(11);
  using correct_rounding::largest_entry, correct_rounding::smallest_entry;
  const double edges[] = {
      smallest_entry,      -smallest_entry, largest_entry, -largest_entry, 0.0, 1.0,
      0x1.fffffffffffffp-1};
  std::uniform_int_distribution<int> pick(0, std::size(edges) - 1);
  for (int trial = 0; trial < 60; ++trial) {
    const Modes p = random_modes([&](int) { return edges[pick(random)]; });
    ASSERT_TRUE(end_series_within_domain(p.data()));
    expect_correctly_rounded(p, "edge", trial);
    // The exact fallback's fixed-point sum at its largest and smallest terms.
    expect_exact_fallback_rounded(p, "edge", trial);
  }
  // Just outside: the plain evaluation, NaN and infinities as they come.
  for (double outside :
       {smallest_entry / 2, largest_entry * 2, 1e-300, double(INFINITY), double(NAN)}) {
    Modes p(end_series_modes, 0.5);
    p[4] = outside;
    EXPECT_FALSE(end_series_within_domain(p.data())) << outside;
    Rows chosen, plain;
    end_series(chosen.rows(), p.data());
    end_series_plain(plain.rows(), p.data());
    for (int s = 0; s < end_series_row_count; ++s)
      for (int j = 0; j < end_series_coefficients; ++j)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(chosen.row[s][j]),
                  std::bit_cast<std::uint64_t>(plain.row[s][j]));
  }
}

TEST(EndSeriesRounding, TheExactFallbackAloneIsCorrectlyRounded) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int trial = 0; trial < 30; ++trial) {
    const Modes p = random_modes([&](int k) { return std::ldexp(uniform(random), -3 * k); });
    expect_exact_fallback_rounded(p, "scaled", trial);
  }
}

// The fallback's value of a table against the exact one.
void expect_exact_fallback_of(const std::vector<correct_rounding::ProductTerm>& terms,
                              double denominator, const Modes& p, const std::string& what) {
  mpq_class exact = 0;
  for (const auto& term : terms) {
    mpq_class product = term.multiple;
    for (int f = 0; f < term.degree; ++f) product *= mpq_class(p[term.factors[f]]);
    exact += product;
  }
  const double got = correct_rounding::exact_coefficient(
      terms.data(), static_cast<int>(terms.size()), denominator, p.data());
  EXPECT_EQ(
      std::bit_cast<std::uint64_t>(got),
      std::bit_cast<std::uint64_t>(table_code::nearest_double(exact / mpq_class(denominator))))
      << what;
}

// The fallback holds for any table its contract allows, not only for the shapes of the
// generated ones: linear sums with large odd multiples (whose products are not exact in a
// double), over powers of two and other denominators, and products of several entries.
TEST(EndSeriesRounding, TheExactFallbackTakesTablesOfAnyShape) {
  std::mt19937_64 random(29);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> entry(0, end_series_modes - 1), degree(2, 5),
      exponent(-40, 40);
  const double multiples[] = {1, -1, 3, -7, 1023, 9007199254740991.0, -6004799503160661.0};
  const double denominators[] = {1, 2, 8, 3, 6, 7, 360360};
  for (int trial = 0; trial < 400; ++trial) {
    const bool linear = trial % 2 == 0;
    std::vector<correct_rounding::ProductTerm> terms(2 + trial % 5);
    for (std::size_t t = 0; t < terms.size(); ++t) {
      auto& term = terms[t];
      term.multiple = multiples[(trial + 3 * t) % std::size(multiples)];
      term.degree = static_cast<std::uint8_t>(linear ? 1 : degree(random));
      for (int f = 0; f < term.degree; ++f)
        term.factors[f] = static_cast<std::uint8_t>(entry(random));
    }
    const double denominator = denominators[trial / 2 % std::size(denominators)];
    Modes p(end_series_modes);
    for (double& x : p) x = std::ldexp(uniform(random), exponent(random));
    expect_exact_fallback_of(terms, denominator, p,
                             "trial " + std::to_string(trial) + ": " +
                                 std::to_string(terms.size()) + (linear ? " linear" : " product") +
                                 " terms over " + std::to_string(denominator));
  }
  // 1 + 3 x with 3 x = 2^-53 + 2^-106: the sum in doubles is the tie 1 + 2^-53 and only the
  // product's own error, 2^-106, puts the exact value above it, to 1 + 2^-52.
  Modes p(end_series_modes, 0.0);
  p[0] = 1.0;
  p[1] = 0x1.5555555555556p-55;
  for (double denominator : {1.0, 2.0})
    expect_exact_fallback_of(
        {{1.0, 1, {0}}, {3.0, 1, {1}}}, denominator, p,
        "a tie broken by a product's error, over " + std::to_string(denominator));
}

// One coefficient through every correctly rounded way, bitwise its exact value rounded.
void expect_coefficient_rounded(Series s, int j, const Modes& p, const std::string& what) {
  const double expected = table_code::nearest_double(exact_coefficient(s, j, p));
  Rows shipped, unfused, fused;
  end_series(shipped.rows(), p.data());
  end_series_rounded_unfused(unfused.rows(), p.data());
  const bool has_fused = end_series_rounded_fused(fused.rows(), p.data()) >= 0;
  const int series = static_cast<int>(s);
  for (const Rows* rows : {&shipped, &unfused, has_fused ? &fused : &shipped})
    EXPECT_EQ(std::bit_cast<std::uint64_t>(rows->row[series][j]),
              std::bit_cast<std::uint64_t>(expected))
        << what << ": " << expansion::series_letter(s) << "_" << j << " is " << rows->row[series][j]
        << ", not " << expected;
}

// Sums whose large terms cancel exactly, leaving only what the error-free sums carried as their
// errors: for each coefficient, two entries that occur in it only linearly, set to cancel each
// other at 2^140, and a third such entry of 2^-140, all others 0. Over every choice of the three
// the small one comes before the pair in one chain of additions while the other chain adds only
// zeros, and the other way round: the sum's weight must be that of both chains, or the exact
// cancellation reads as an exact 0.
TEST(EndSeriesRounding, TermsThatCancelExactlyWithinOneChain) {
  int cases = 0;
  for (Series s : expansion::all_series) {
    for (int j = 0; j < end_series_coefficients; ++j) {
      const expansion::Polynomial& coefficient = exact_tables::end_series()[s][j];
      // The entries of its linear terms that occur in no other term, with their coefficients.
      std::vector<std::pair<int, mpq_class>> linear;
      for (int e = 0; e < end_series_modes; ++e) {
        bool only_linear = true;
        mpq_class factor = 0;
        for (const auto& term : coefficient.terms()) {
          if (term.monomial.exponent(e) == 0) continue;
          if (term.monomial.degree() == 1)
            factor = term.coefficient;
          else
            only_linear = false;
        }
        if (only_linear && factor != 0) linear.push_back({e, factor});
      }
      for (std::size_t a = 0; a < linear.size(); ++a)
        for (std::size_t b = a + 1; b < linear.size(); ++b) {
          // c_a x_a + c_b x_b = 0 for x_a = v 2^E, x_b = -u 2^E with c_a / c_b = u / v.
          const mpq_class ratio = linear[a].second / linear[b].second;
          const mpz_class u = ratio.get_num(), v = ratio.get_den();
          if (mpz_sizeinbase(u.get_mpz_t(), 2) > 20 || mpz_sizeinbase(v.get_mpz_t(), 2) > 20)
            continue;  // the products of the table's multiples would not be exact
          for (std::size_t c = 0; c < linear.size(); ++c) {
            if (c == a || c == b) continue;
            Modes p(end_series_modes, 0.0);
            p[linear[a].first] = std::ldexp(v.get_d(), 120);
            p[linear[b].first] = -std::ldexp(u.get_d(), 120);
            p[linear[c].first] = 0x1p-140;
            ASSERT_EQ(exact_coefficient(s, j, p), linear[c].second * mpq_class(0x1p-140));
            expect_coefficient_rounded(s, j, p,
                                       "cancelling p" + std::to_string(linear[a].first) + " and p" +
                                           std::to_string(linear[b].first) + " over p" +
                                           std::to_string(linear[c].first));
            ++cases;
          }
        }
    }
  }
  EXPECT_GT(cases, 0);
  RecordProperty("cases", cases);
}

// Ties and near-ties of the exact fallback that only its last bits decide. The terms den x_0 +
// den x_1 + sign den x_2 over den are M 2^s (1 + 2^-53) + sign 2^(s - k): a midpoint between two
// doubles, pushed by one bit k places below its leading one. That bit is still in the division's
// window of 64 bits for small k, just below it for k near 64, and far below for large k: it must
// decide the rounding wherever it lies, at every alignment of the leading bit within the sum's
// 32-bit limbs (s), for powers of two and other denominators, and for terms of one entry (which
// the sums in doubles settle where they leave no error) and of two (which only the fixed-point
// sum takes).
TEST(EndSeriesRounding, TheExactFallbackSeesEveryBitBelowAMidpoint) {
  using correct_rounding::ProductTerm;
  const double denominators[] = {1, 2, 1024, 3, 6, 7, 360360, 9007199254740991.0};
  int cases = 0;
  for (const double denominator : denominators)
    for (const bool product : {false, true})
      for (const double lower : {1.0, 1 + 0x1p-52})  // ties to it (even), or to the upper (odd)
        for (int s = 0; s < 32; ++s)
          for (int k = 54; k <= 150; ++k)
            for (const double sign : {0.0, 1.0, -1.0}) {
              if (sign == 0.0 && k > 54) continue;  // the tie alone, once
              const double x0 = std::ldexp(lower, s), x1 = std::ldexp(1.0, s - 53),
                           x2 = std::ldexp(1.0, s - k);
              const double upper = std::ldexp(lower + 0x1p-52, s);
              const double tie = std::bit_cast<std::uint64_t>(lower) % 2 == 0 ? x0 : upper;
              const double expected = sign > 0 ? upper : sign < 0 ? x0 : tie;
              for (const double negative : {1.0, -1.0}) {
                const Modes p = [&] {
                  Modes entries(end_series_modes, 1.0);
                  entries[0] = x0;
                  entries[1] = x1;
                  entries[2] = x2;
                  return entries;
                }();
                const std::uint8_t degree = product ? 2 : 1;
                const std::vector<ProductTerm> terms = {
                    {negative * denominator, degree, {0, 3}},
                    {negative * denominator, degree, {1, 3}},
                    {negative * sign * denominator, degree, {2, 3}}};
                const double got = correct_rounding::exact_coefficient(
                    terms.data(), sign == 0.0 ? 2 : 3, denominator, p.data());
                ASSERT_EQ(std::bit_cast<std::uint64_t>(got),
                          std::bit_cast<std::uint64_t>(negative * expected))
                    << "over " << denominator << (product ? ", products" : ", entries") << ": 2^"
                    << s << " (" << lower << " + 2^-53) " << (sign < 0 ? "- " : "+ ") << "2^"
                    << s - k << (sign == 0.0 ? " (not added)" : "")
                    << (negative < 0 ? ", negated" : "");
                ++cases;
              }
            }
  RecordProperty("cases", cases);
}

// The lane kernel over tables of shapes the generator does not write: in a block the longest
// lane comes last, lanes are empty, and a coefficient has no terms, with multiples short and long
// (split or not in the Veltkamp/Dekker halves) and products of one to three entries. Every lane
// type this processor has gives each coefficient its exact value rounded.
class HandMadeTables {
 public:
  using Term = correct_rounding::ProductTerm;

  // coefficients[c] = (its terms, its denominator); blocks: each lane's coefficient, or -1.
  HandMadeTables(std::vector<std::pair<std::vector<Term>, double>> coefficients,
                 const std::vector<std::array<int, correct_rounding::block_lanes>>& blocks)
      : coefficients_(std::move(coefficients)) {
    // Two chunks of steps: products of two entries, then of three.
    steps_ = {{0, 1}, {2, 3}, {4, 4}, {1, 5}, {modes, 2}, {modes + 1, 6}, {modes + 2, 4}, {1, 1}};
    product_factors_ = {{0, 1}, {2, 3}, {4, 4}, {1, 5}, {0, 1, 2}, {2, 3, 6}, {4, 4, 4}, {1, 1}};
    for (const auto& [terms, denominator] : coefficients_) {
      for (const Term& term : terms) all_terms_.push_back(term);
      sums_.push_back({static_cast<std::uint16_t>(all_terms_.size() - terms.size()),
                       static_cast<std::uint16_t>(terms.size()), denominator,
                       terms.empty()
                           ? 0.0
                           : table_code::bound_per_weight(
                                 terms.size(), mpz_class(static_cast<long>(denominator)))});
    }
    std::uint16_t row = 0;
    for (const auto& lanes : blocks) {
      correct_rounding::LaneBlock block{row, {}, {}, {}};
      std::size_t rows = 0;
      for (int k = 0; k < correct_rounding::block_lanes; ++k) {
        const std::size_t count = lanes[k] < 0 ? 0 : coefficients_[lanes[k]].first.size();
        block.terms[k] = static_cast<std::uint16_t>(count);
        block.coefficient[k] = static_cast<std::uint8_t>(std::max(lanes[k], 0));
        rows = std::max(rows, count);
      }
      for (std::size_t r = 0; r < rows; ++r) {
        correct_rounding::LaneDoubles multiple{}, high{}, low{};
        correct_rounding::LaneProducts product{};
        for (int k = 0; k < correct_rounding::block_lanes; ++k) {
          if (r >= block.terms[k]) continue;
          const Term& term = coefficients_[lanes[k]].first[r];
          multiple.lane[k] = term.multiple;
          const auto [h, l] = halves(term.multiple);
          high.lane[k] = h;
          low.lane[k] = l;
          if (l == 0.0 && block.short_terms[k] == r) ++block.short_terms[k];
          product.pair[k] = static_cast<std::uint16_t>(2 * product_index(term));
        }
        multiples_.push_back(multiple);
        halves_.push_back({high, low});
        products_.push_back(product);
      }
      row = static_cast<std::uint16_t>(row + rows);
      blocks_.push_back(block);
    }
  }

  correct_rounding::BlockTables tables() const {
    return {modes,
            steps_.data(),
            static_cast<int>(steps_.size()),
            blocks_.data(),
            static_cast<int>(blocks_.size()),
            multiples_.data(),
            halves_.data(),
            products_.data(),
            sums_.data(),
            static_cast<int>(sums_.size())};
  }

  // Each coefficient's exact value at p, rounded.
  std::vector<double> expected(const Modes& p) const {
    std::vector<double> values;
    for (const auto& [terms, denominator] : coefficients_) {
      mpq_class sum = 0;
      for (const Term& term : terms) {
        mpq_class product = term.multiple;
        for (int f = 0; f < term.degree; ++f) product *= mpq_class(p[term.factors[f]]);
        sum += product;
      }
      values.push_back(table_code::nearest_double(sum / mpq_class(denominator)));
    }
    return values;
  }

  template <class L>
  std::vector<double> evaluated(const Modes& p) const {
    std::vector<double> values(sums_.size(), 7.0);
    std::vector<double*> outputs;
    for (double& v : values) outputs.push_back(&v);
    std::vector<double> pairs(2 * (modes + steps_.size()));
    correct_rounding::evaluate_blocks<L>(
        tables(), p.data(), pairs.data(), outputs.data(),
        [&](const correct_rounding::Coefficient& c) {
          return correct_rounding::exact_coefficient(all_terms_.data() + c.first, c.count,
                                                     c.denominator, p.data());
        },
        [](int, double, double, double) {});
    return values;
  }

  static constexpr int modes = end_series_modes;

 private:
  // m = high + low, high m rounded to 26 significant bits (ties away from 0).
  static std::pair<double, double> halves(double m) {
    const auto magnitude = static_cast<std::int64_t>(std::fabs(m));
    const int bits = std::bit_width(static_cast<std::uint64_t>(magnitude));
    if (bits <= 26) return {m, 0.0};
    const std::int64_t unit = std::int64_t{1} << (bits - 26);
    const double high = std::copysign(static_cast<double>((magnitude + unit / 2) / unit * unit), m);
    return {high, m - high};
  }
  int product_index(const Term& term) const {
    if (term.degree == 1) return term.factors[0];
    const std::vector<int> factors(term.factors, term.factors + term.degree);
    for (std::size_t i = 0; i < product_factors_.size(); ++i)
      if (product_factors_[i] == factors) return modes + static_cast<int>(i);
    ADD_FAILURE() << "no step forms this product";
    return 0;
  }

  std::vector<std::pair<std::vector<Term>, double>> coefficients_;
  std::vector<correct_rounding::ProductStep> steps_;
  std::vector<std::vector<int>> product_factors_;
  std::vector<Term> all_terms_;
  std::vector<correct_rounding::Coefficient> sums_;
  std::vector<correct_rounding::LaneBlock> blocks_;
  std::vector<correct_rounding::LaneDoubles> multiples_;
  std::vector<correct_rounding::LaneHalves> halves_;
  std::vector<correct_rounding::LaneProducts> products_;
};

TEST(EndSeriesRounding, TheLaneKernelTakesBlocksOfAnyShape) {
  const double long_multiple = 4503599627370497.0;  // 2^52 + 1: two 26-bit halves
  const HandMadeTables hand_made(
      {
          {{{3, 1, {0}}}, 1},
          {{{1, 1, {2}}, {-7, 2, {0, 1}}, {long_multiple, 1, {5}}}, 3},
          {{{5, 1, {1}}, {-1, 3, {0, 1, 2}}, {9, 2, {4, 4}}, {-long_multiple, 2, {2, 3}}}, 2},
          {{{1, 1, {0}},
            {1, 1, {1}},
            {-3, 2, {1, 5}},
            {11, 3, {2, 3, 6}},
            {long_multiple, 1, {6}},
            {-1, 3, {4, 4, 4}},
            {123456789, 2, {1, 1}}},
           360360},
          {{{2, 1, {7}}, {-long_multiple, 1, {8}}}, 7},
          {{{1, 1, {9}}, {1, 1, {10}}, {1, 1, {11}}, {-2, 2, {0, 1}}, {5, 3, {0, 1, 2}}}, 1},
          {{}, 1},
      },
      {{0, 1, 2, 3}, {4, -1, 5, -1}});
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-20, 20);
  for (int trial = 0; trial < 200; ++trial) {
    Modes p(end_series_modes);
    for (double& x : p)
      x = trial % 2 == 0 ? uniform(random) : std::ldexp(uniform(random), exponent(random));
    const std::vector<double> expected = hand_made.expected(p);
    const auto expect_lanes = [&](const std::vector<double>& got, const char* lanes) {
      for (std::size_t c = 0; c < expected.size(); ++c)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got[c]), std::bit_cast<std::uint64_t>(expected[c]))
            << lanes << ", trial " << trial << ": coefficient " << c << " is " << got[c] << ", not "
            << expected[c];
    };
    expect_lanes(hand_made.evaluated<correct_rounding::ScalarLanes>(p), "one lane, Dekker");
    expect_lanes(hand_made.evaluated<correct_rounding::FusedScalarLanes>(p), "one lane, fused");
#if CORRECT_ROUNDING_X86_LANES
    expect_lanes(hand_made.evaluated<correct_rounding::Sse2Lanes>(p), "two SSE2 lanes");
#endif
  }
}

// end_series runs one kernel once a call: the fused one where the processor has it, otherwise
// (where the fused one declines, and only then) the unfused one, and the plain doubles outside
// the domain. Counted by running end_series's own choice over ways that count their calls.
TEST(EndSeriesDispatch, EachCallRunsOneKernelOnce) {
  const bool fused_here = end_series_kernel() == EndSeriesKernel::fused;
  std::mt19937_64 random(23);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int trial = 0; trial < 40; ++trial) {
    Modes p = random_modes([&](int) { return uniform(random); });
    const bool inside = trial % 4 != 3;
    if (!inside) p[trial % end_series_modes] = NAN;
    int plain = 0, fused = 0, unfused = 0;
    Rows chosen, shipped;
    end_series_choosing(
        chosen.rows(), p.data(),
        [&](EndSeriesRows rows, const double* q) {
          ++plain;
          end_series_plain(rows, q);
        },
        [&](EndSeriesRows rows, const double* q) {
          ++fused;
          return end_series_rounded_fused(rows, q);
        },
        [&](EndSeriesRows rows, const double* q) {
          ++unfused;
          return end_series_rounded_unfused(rows, q);
        });
    end_series(shipped.rows(), p.data());
    SCOPED_TRACE(testing::Message() << "trial " << trial << (inside ? "" : ", outside"));
    EXPECT_EQ(plain, inside ? 0 : 1);
    EXPECT_EQ(fused, inside ? 1 : 0);
    EXPECT_EQ(unfused, inside && !fused_here ? 1 : 0);
    for (int s = 0; s < end_series_row_count; ++s)
      for (int j = 0; j < end_series_coefficients; ++j)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(chosen.row[s][j]),
                  std::bit_cast<std::uint64_t>(shipped.row[s][j]));
  }
}

// The kernel this processor gets, printed; where the test is run on an emulated processor
// model, EXPECTED_SERIES_KERNEL names the one that model must get (fused or unfused).
TEST(EndSeriesDispatch, TakesTheKernelOfThisProcessor) {
  const EndSeriesKernel kernel = end_series_kernel();
  std::printf("end_series kernel: %s\n", end_series_kernel_name(kernel));
  RecordProperty("kernel", end_series_kernel_name(kernel));
  Rows rows;
  EXPECT_EQ(end_series_rounded_fused(rows.rows(), Modes(end_series_modes, 0.5).data()) >= 0,
            kernel == EndSeriesKernel::fused);
  if (const char* expected = std::getenv("EXPECTED_SERIES_KERNEL")) {
    EXPECT_STREQ(kernel == EndSeriesKernel::fused ? "fused" : "unfused", expected);
  }
}

}  // namespace
}  // namespace endseries
