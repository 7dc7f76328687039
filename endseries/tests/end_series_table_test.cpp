// The generated endseries table, as exact rationals, against the independent forms of the
// series: closed-form linear factors, end-derivative formulas for the quadratic terms, the
// mean-square and cubic integrals, hand-listed check values, and the rows of known inputs.
#include <gtest/gtest.h>

#include <functional>

#include "expansion/tables.h"
#include "tests/support/exact_forms.h"
#include "tests/support/exact_tables.h"

namespace {

using namespace exact_forms;
using expansion::Series;
using expansion::SeriesSet;

// Each test takes coefficient(s, j), a polynomial in the entries p0, p1, and so on, and compares
// it in exact rational arithmetic with a value obtained another way, so no tolerance is involved.
// Reference polynomials are built over the full range of modes and then trimmed with
// weights_between(1, budget(s)), because the table holds no term heavier than its series' budget.
// The checks go degree by degree through of_degree, then turn to term counts, the mirror relation
// between A and D, evaluated rows and the bounds on weight. The tests share only constants and
// read-only tables, so they can run in any order.
const int modes = expansion::end_series_definition.modes,
          coefficients = expansion::end_series_definition.coefficients;
// Looks up the heaviest weight kept for a series, using the enum value as index into cut, so the
// order of the Series enumerators must match the order of that array.
int budget(Series s) {
  return expansion::end_series_definition.cut[static_cast<int>(s)].heaviest;
}
// Hands out a reference into the object that end_series() refers to, so that object has to outlive
// the caller's use of it.
const Polynomial& coefficient(Series s, int j) {
  return exact_tables::end_series()[s].at(j);
}

// Replaces p_k by -p_k for every even k: a term changes sign when it has an odd number of
// even-index factors. So p0 p1 flips while p0^2 and p1 stay, and applying it twice gives back the
// input.
Polynomial mirrored(const Polynomial& p) {
  Polynomial m;
  for (const auto& t : p.terms())
    m += Polynomial::term(t.monomial,
                          t.monomial.even_index_factors() % 2 ? -t.coefficient : t.coefficient);
  return m;
}

TEST(EndSeriesTable, ConversionFactorsMatchTheirTable) {
  // Row m - 1 and column j - 1 hold conversion_factor(j, m), so the arguments are in the reverse
  // order of the subscripts. Entries with m > j are zero and the diagonal is 1.
  const int expected[8][8] = {{1, 1, 3, 15, 105, 945, 10395, 135135},
                              {0, 1, 3, 15, 105, 945, 10395, 135135},
                              {0, 0, 1, 6, 45, 420, 4725, 62370},
                              {0, 0, 0, 1, 10, 105, 1260, 17325},
                              {0, 0, 0, 0, 1, 15, 210, 3150},
                              {0, 0, 0, 0, 0, 1, 21, 378},
                              {0, 0, 0, 0, 0, 0, 1, 28},
                              {0, 0, 0, 0, 0, 0, 0, 1}};
  const int rows = static_cast<int>(std::size(expected));
  for (int m = 1; m <= rows; ++m)
    for (int j = 1; j <= rows; ++j)
      EXPECT_EQ(expansion::conversion_factor(j, m), expected[m - 1][j - 1]) << j << "," << m;
  // The table above starts at index 1, so m = 0 is checked apart: only j = 0 gives a nonzero
  // factor among these two.
  EXPECT_EQ(expansion::conversion_factor(0, 0), 1);
  EXPECT_EQ(expansion::conversion_factor(3, 0), 0);
}

TEST(EndSeriesTable, LinearTermsAreTheClosedForms) {
  for (Series s : expansion::all_series) {
    for (int j = 0; j < coefficients; ++j) {
      Polynomial expected;
      // The sum covers every mode, including those too heavy for this series; the cut in the
      // comparison below removes them.
      for (int k = 0; k < modes; ++k)
        expected += Polynomial::term(Monomial::entry(k), linear_factor(s, k, j));
      EXPECT_EQ(coefficient(s, j).of_degree(1), expected.weights_between(1, budget(s)))
          << expansion::series_letter(s) << "_" << j;
    }
  }
  // Examples written out: A_2, B_1, C_2 and the linear-factor recursion of C.
  EXPECT_EQ(coefficient(Series::A, 2).of_degree(1),
            terms("5/2 p2; 7 p4; 27/2 p6; 22 p8; 65/2 p10; 45 p12"));
  // The factors follow -(k + 1)(k + 2)/4 for odd k: p1 gives -6/4 = -3/2 and p13 gives -210/4 =
  // -105/2.
  EXPECT_EQ(coefficient(Series::B, 1).of_degree(1),
            terms("-3/2 p1; -5 p3; -21/2 p5; -18 p7; -55/2 p9; -39 p11; -105/2 p13"));
  // The whole coefficient is compared here, not just its linear part, so this also asserts that
  // C_2 has no terms of higher degree.
  EXPECT_EQ(coefficient(Series::C, 2), terms("-1/2 p1; -1/2 p3; -1/2 p5; -1/2 p7; -1/2 p9; "
                                             "-1/2 p11"));
  // Both sides come from linear_factor, so this tests the reference formula and not the table. For
  // k = 1 and j = 0 it reads C_2 = C_1 - B_0 = 0 - 1/2, and for j = 1 it reads C_3 = 3(-1/2) + 3/2
  // = 0.
  for (int k = 1; k < 12; k += 2)
    for (int j = 0; j + 2 < coefficients; ++j)
      EXPECT_EQ(linear_factor(Series::C, k, j + 2),
                (2 * j + 1) * linear_factor(Series::C, k, j + 1) - linear_factor(Series::B, k, j));
}

TEST(EndSeriesTable, QuadraticTermsFollowTheEndDerivativeFormulas) {
  // quadratic_part is given the full mode range and knows nothing of the budget, so it must be
  // trimmed before the comparison or pairs of high modes would show up as mismatches.
  for (Series s : expansion::all_series)
    for (int j = 0; j < coefficients; ++j)
      EXPECT_EQ(coefficient(s, j).of_degree(2),
                quadratic_part(s, j, modes).weights_between(1, budget(s)))
          << expansion::series_letter(s) << "_" << j;
}

TEST(EndSeriesTable, QuadraticCheckValues) {
  // Contains squares only, with p_k^2 weighted by 1/(8(2k + 3)): 1/24 for p0, 1/40 for p1, 1/104
  // for p5. It recurs in the quadratic, cubic and quartic relations.
  const Polynomial g0 = derivative_integral(0, modes);
  EXPECT_EQ(coefficient(Series::A, 2).of_degree(2),
            g0.scaled(-1).weights_between(1, budget(Series::A)));
  // Pins the reference itself to written values, so that the equalities with A_2, B_1 and C_3 do
  // not rest on derivative_integral alone.
  EXPECT_EQ(g0.weights_between(1, budget(Series::A)),
            terms("1/24 p0^2; 1/40 p1^2; 1/56 p2^2; 1/72 p3^2; 1/88 p4^2; 1/104 p5^2"));
  EXPECT_EQ(coefficient(Series::B, 1).of_degree(2),
            g0.scaled(-1).weights_between(1, budget(Series::B)));
  EXPECT_EQ(coefficient(Series::C, 3).of_degree(2),
            g0.scaled(-1).weights_between(1, budget(Series::C)));

  // A_3: (1/2) Se So + (1/8) Se^2 - 3 G_0
  Polynomial se, so;
  // The conditional selects which accumulator is added to: so collects the odd entries and se the
  // even ones, each with coefficient 1.
  for (int k = 0; k < modes; ++k) (k % 2 ? so : se) += Polynomial::term(Monomial::entry(k), 1);
  Polynomial a3 = times(se, so).scaled(mpq_class(1, 2));
  a3.add_scaled(times(se, se), mpq_class(1, 8));
  a3.add_scaled(g0, -3);
  EXPECT_EQ(coefficient(Series::A, 3).of_degree(2), a3.weights_between(1, budget(Series::A)));
  // Here two contributions cancel: 1/8 from Se^2 less 3/24 from G_0.
  EXPECT_EQ(coefficient(Series::A, 3).coefficient(monomial("p0^2")), 0);
  // Only G_0 contributes to p1^2, giving -3/40, since So enters this formula only through its
  // product with Se.
  EXPECT_EQ(coefficient(Series::A, 3).coefficient(monomial("p1^2")), mpq_class(-3, 40));
  // 1/8 - 3/56 = 4/56 = 1/14.
  EXPECT_EQ(coefficient(Series::A, 3).coefficient(monomial("p2^2")), mpq_class(1, 14));
  // A_3 has +1/2 for this product; D_3 has the opposite sign because p0 is its single even-index
  // factor.
  EXPECT_EQ(coefficient(Series::D, 3).coefficient(monomial("p0 p1")), mpq_class(-1, 2));

  // B_2: -(1/4) Se^2 - (1/8) So^2 - G_0
  Polynomial b2 = times(se, se).scaled(mpq_class(-1, 4));
  b2.add_scaled(times(so, so), mpq_class(-1, 8));
  b2.add_scaled(g0, -1);
  EXPECT_EQ(coefficient(Series::B, 2).of_degree(2), b2.weights_between(1, budget(Series::B)));
  // -1/4 - 1/24 = -7/24.
  EXPECT_EQ(coefficient(Series::B, 2).coefficient(monomial("p0^2")), mpq_class(-7, 24));

  // One spot check: term must hold a single monomial with its coefficient, since the loop below
  // reads just the first term parsed from it.
  struct Listed {
    Series series;
    int j;
    const char* term;
  };
  const Listed listed[] = {
      {Series::A, 7, "188955/2 p0 p9"},   {Series::A, 7, "31185 p4 p5"},
      {Series::A, 7, "-10395/104 p5^2"},  {Series::B, 3, "4 p0 p2"},
      {Series::B, 3, "43/4 p0 p4"},       {Series::B, 3, "57/40 p1^2"},
      {Series::B, 3, "249/56 p2^2"},      {Series::B, 7, "35665245/104 p5^2"},
      {Series::C, 4, "1/2 p0 p2"},        {Series::C, 4, "9/40 p1^2"},
      {Series::C, 4, "2/11 p4^2"},        {Series::C, 7, "-67095/88 p4^2"},
      {Series::A, 5, "-23/48 p0^2 p2"},   {Series::A, 5, "-1 p0 p1 p3"},
      {Series::A, 5, "25/462 p1 p3^2"},   {Series::A, 6, "-1/30 p0^3 p1"},
      {Series::A, 6, "3/2240 p1^4"},      {Series::A, 7, "-555/4 p1 p2 p3"},
      {Series::A, 7, "-3289/16 p0^2 p6"},
  };
  for (const Listed& l : listed) {
    // Kept as a named local because t below refers to a term inside it.
    const Polynomial expected = terms(l.term);
    const auto& t = expected.terms().front();
    EXPECT_EQ(coefficient(l.series, l.j).coefficient(t.monomial), t.coefficient)
        << expansion::series_letter(l.series) << "_" << l.j << ": " << l.term;
  }
  EXPECT_EQ(coefficient(Series::B, 3).coefficient(monomial("p0^2")), 0);
}

TEST(EndSeriesTable, CubicAndQuarticTermsFollowTheirRelations) {
  const Polynomial g0 = derivative_integral(0, modes);
  const Polynomial h = cubic_integral(modes);
  // Builds the lowest cubic part as H minus the series' first nonzero linear part times G_0. That
  // linear part sits three places earlier: 1 for A_4, 0 for B_3, 2 for C_5. For p0^2 p1, H gives
  // 1/40. A_1 has no p1 and leaves it at 1/40, B_0 takes off 1/48 to give 1/240, and C_2 adds 1/48
  // to give 11/240.
  auto first_cubic = [&](Series s, int first_linear) {
    Polynomial expected = h;
    expected.add_scaled(times(coefficient(s, first_linear).of_degree(1), g0), -1);
    return expected.weights_between(1, budget(s));
  };
  EXPECT_EQ(coefficient(Series::A, 4).of_degree(3), first_cubic(Series::A, 1));
  EXPECT_EQ(coefficient(Series::B, 3).of_degree(3), first_cubic(Series::B, 0));
  EXPECT_EQ(coefficient(Series::C, 5).of_degree(3), first_cubic(Series::C, 2));
  // Squaring G_0 and halving gives p0^4 / 1152 from (1/24)^2 / 2, while the cross term p0^2 p1^2
  // appears twice in the square and becomes (1/24)(1/40) = 1/960.
  const Polynomial half_g0_squared = times(g0, g0).scaled(mpq_class(1, 2));
  EXPECT_EQ(coefficient(Series::A, 5).of_degree(4),
            half_g0_squared.weights_between(1, budget(Series::A)));
  EXPECT_EQ(coefficient(Series::B, 4).of_degree(4),
            half_g0_squared.weights_between(1, budget(Series::B)));
  EXPECT_EQ(coefficient(Series::C, 6).of_degree(4),
            half_g0_squared.weights_between(1, budget(Series::C)));

  // The same, written out; each list is complete for its coefficient and degrees.
  EXPECT_EQ(coefficient(Series::A, 4).of_degree(3),
            terms("1/48 p0^3; 1/40 p0^2 p1; 1/48 p0^2 p2; 1/48 p0^2 p4; 1/48 p0^2 p6; "
                  "1/80 p0 p1^2; 9/280 p0 p1 p2; 1/112 p0 p2^2; 1/42 p0 p2 p3; 1/144 p0 p3^2; "
                  "5/264 p0 p3 p4; 1/280 p1^3; 1/80 p1^2 p2; 3/280 p1^2 p3; 1/80 p1^2 p4; "
                  "1/140 p1 p2^2; 5/308 p1 p2 p4; 5/924 p1 p3^2; 1/112 p2^3; 3/616 p2^2 p3"));
  EXPECT_EQ(coefficient(Series::A, 5).of_degree(4),
            terms("1/1152 p0^4; 1/960 p0^2 p1^2; 1/1344 p0^2 p2^2; 1/3200 p1^4"));
  // Only the number of cubic terms is fixed here, not their coefficients; a few of those are among
  // the listed check values.
  EXPECT_EQ(coefficient(Series::A, 5).of_degree(3).terms().size(), 28u);
  // Terms of different degree cannot cancel or merge, so one list can check two degrees of a
  // coefficient at once.
  EXPECT_EQ(coefficient(Series::A, 7).of_degree(4) + coefficient(Series::A, 7).of_degree(5),
            terms("15/32 p0^3 p3; 9/32 p0^3 p4; 229/224 p0^2 p1 p2; 11/32 p0^2 p1 p3; "
                  "85/448 p0^2 p2^2; 31/112 p0 p1^3; 3/32 p0 p1^2 p2; -9/640 p1^4; "
                  "-1/2304 p0^5; -1/960 p0^4 p1"));
  EXPECT_EQ(coefficient(Series::B, 3).of_degree(3),
            terms("1/240 p0^2 p1; -1/48 p0^2 p3; -1/48 p0^2 p5; -1/48 p0^2 p7; "
                  "9/280 p0 p1 p2; 1/42 p0 p2 p3; 5/264 p0 p3 p4; -1/112 p1^3; -1/560 p1^2 p3; "
                  "-1/80 p1^2 p5; -1/560 p1 p2^2; 5/308 p1 p2 p4; -17/11088 p1 p3^2; "
                  "-5/1232 p2^2 p3"));
  // The list has no quartic term, so this also asserts that the degree 4 part of C_5 is zero.
  EXPECT_EQ(coefficient(Series::C, 5).of_degree(3) + coefficient(Series::C, 5).of_degree(4),
            terms("11/240 p0^2 p1; 1/48 p0^2 p3; 1/48 p0^2 p5; 9/280 p0 p1 p2; "
                  "1/42 p0 p2 p3; 9/560 p1^3; 13/560 p1^2 p3; 9/560 p1 p2^2"));
  EXPECT_EQ(coefficient(Series::C, 7).of_degree(3) + coefficient(Series::C, 7).of_degree(4),
            terms("165/16 p0^2 p5; 27/2 p0 p1 p4; 45/4 p0 p2 p3; 75/16 p1^2 p3; "
                  "465/112 p1 p2^2; -5/168 p0^3 p2; -83/2240 p0^2 p1^2"));
  // The same half square of G_0 as in A_5, but C's smaller budget leaves two of the four terms.
  EXPECT_EQ(coefficient(Series::C, 6).of_degree(4), terms("1/1152 p0^4; 1/960 p0^2 p1^2"));
  // The only quintic terms of B.
  for (int j = 0; j < 6; ++j) EXPECT_TRUE(coefficient(Series::B, j).of_degree(5).is_zero());
  EXPECT_EQ(coefficient(Series::B, 6).of_degree(5), terms("-7/11520 p0^4 p1"));
  EXPECT_EQ(coefficient(Series::B, 7).of_degree(5), terms("-31/1280 p0^4 p1"));
}

TEST(EndSeriesTable, TermCountsPerDegree) {
  // Adds up the terms of one degree over all coefficients of a series, so a monomial found in two
  // coefficients counts twice. These totals reveal a surplus or missing term that the spot checks
  // would not notice.
  auto count = [](Series s, int degree) {
    std::size_t n = 0;
    for (int j = 0; j < coefficients; ++j) n += coefficient(s, j).of_degree(degree).terms().size();
    return n;
  };
  const std::size_t a_counts[] = {28, 125, 86, 23, 2};
  for (int d = 1; d <= 5; ++d) {
    EXPECT_EQ(count(Series::A, d), a_counts[d - 1]) << "degree " << d;
    // Mirroring changes signs but neither creates nor removes terms, so D must have the same
    // counts as A.
    EXPECT_EQ(count(Series::D, d), a_counts[d - 1]) << "degree " << d;
  }
  EXPECT_EQ(count(Series::B, 3), 68u);
  EXPECT_EQ(count(Series::B, 4), 24u);
  EXPECT_EQ(count(Series::B, 5), 2u);
  EXPECT_EQ(count(Series::C, 3), 21u);
  // Two quartic terms from C_6 and two from C_7.
  EXPECT_EQ(count(Series::C, 4), 4u);
  EXPECT_EQ(count(Series::C, 5), 0u);
  for (Series s : expansion::all_series) EXPECT_EQ(count(s, 6), 0u);
}

TEST(EndSeriesTable, DIsTheMirrorOfAButForTwoTermsOfD5) {
  for (int j = 0; j < coefficients; ++j) {
    Polynomial expected = mirrored(coefficient(Series::A, j));
    if (j == 5) {
      // The plain mirrored values are confirmed before they are overwritten, so the exception
      // stays tied to what it replaces. Both monomials have an even number of even-index factors,
      // so mirroring leaves them as in A_5.
      EXPECT_EQ(expected.coefficient(monomial("p0^4")), mpq_class(1, 1152));
      EXPECT_EQ(expected.coefficient(monomial("p1^4")), mpq_class(1, 3200));
      expected.set_coefficient(monomial("p0^4"), mpq_class(139, 160160));
      expected.set_coefficient(monomial("p1^4"), mpq_class(5, 16016));
    }
    EXPECT_EQ(coefficient(Series::D, j), expected) << "D_" << j;
    // The rule itself obeys the mirror rule everywhere.
    EXPECT_EQ(exact_tables::end_series_rule()[Series::D][j],
              mirrored(exact_tables::end_series_rule()[Series::A][j]))
        << "rule D_" << j;
  }
  // B and C hold only terms with an even number of even-index factors.
  for (Series s : {Series::B, Series::C}) {
    // Being unchanged by mirrored means that flipping the sign of the even entries has no effect,
    // which is why the B rows for p0 = 1 and p0 = -1 below are identical.
    for (int j = 0; j < coefficients; ++j)
      EXPECT_EQ(mirrored(coefficient(s, j)), coefficient(s, j));
  }
}

// One input vector with the expected value of every coefficient of one series. The row is read by
// index without a bounds check, so it needs at least as many strings as there are coefficients.
struct RowCase {
  const char* name;
  std::vector<mpq_class> entries;
  Series series;
  std::vector<const char*> row;
};

// Builds an input of sixteen entries that is zero except at the given (index, value) pairs.
// Indices must lie in 0 to 15, as nothing checks them, and a repeated index keeps its last value.
std::vector<mpq_class> only(std::vector<std::pair<int, int>> set) {
  std::vector<mpq_class> entries(16, 0);
  for (auto [k, v] : set) entries[k] = v;
  return entries;
}

TEST(EndSeriesTable, RowsOfKnownInputs) {
  // Comparing rows separates the degrees: going from p0 = 1 to p0 = 2 turns A_2 from -1/24 into
  // -1/6 (times 4) and A_5 from 1/1152 into 1/72 (times 16). The exception in D_5 also shows: for
  // p1 = 1, A_5 is 1/28 + 1/3200 = 807/22400 but D_5 is 1/28 + 5/16016 = 577/16016. The p12 and
  // p13 rows are purely linear, as their squares exceed the budgets.
  const RowCase cases[] = {
      {"p0 = 1",
       only({{0, 1}}),
       Series::A,
       {"0", "-1/2", "-1/24", "0", "1/48", "1/1152", "0", "-1/2304"}},
      {"p0 = 1",
       only({{0, 1}}),
       Series::B,
       {"0", "-1/24", "-7/24", "0", "1/1152", "13/1152", "0", "0"}},
      {"p0 = 1", only({{0, 1}}), Series::C, {"0", "0", "0", "-1/24", "0", "0", "1/1152", "0"}},
      {"p0 = 1",
       only({{0, 1}}),
       Series::D,
       {"0", "1/2", "-1/24", "0", "-1/48", "139/160160", "0", "1/2304"}},
      {"p0 = 2", only({{0, 2}}), Series::A, {"0", "-1", "-1/6", "0", "1/6", "1/72", "0", "-1/72"}},
      {"p0 = -1",
       only({{0, -1}}),
       Series::A,
       {"0", "1/2", "-1/24", "0", "-1/48", "1/1152", "0", "1/2304"}},
      {"p0 = -1",
       only({{0, -1}}),
       Series::D,
       {"0", "-1/2", "-1/24", "0", "1/48", "139/160160", "0", "-1/2304"}},
      {"p0 = -1",
       only({{0, -1}}),
       Series::B,
       {"0", "-1/24", "-7/24", "0", "1/1152", "13/1152", "0", "0"}},
      {"p1 = 1",
       only({{1, 1}}),
       Series::A,
       {"0", "0", "-1/40", "-3/40", "1/280", "807/22400", "3/2240", "-9/640"}},
      {"p1 = 1",
       only({{1, 1}}),
       Series::D,
       {"0", "0", "-1/40", "-3/40", "1/280", "577/16016", "3/2240", "-9/640"}},
      {"p1 = 1",
       only({{1, 1}}),
       Series::B,
       {"1/2", "-61/40", "-3/20", "793/560", "1047/22400", "-5027/4480", "-157/4480", "3657/4480"}},
      {"p1 = 1",
       only({{1, 1}}),
       Series::C,
       {"0", "0", "-1/2", "-1/40", "9/40", "9/560", "-61/560", "0"}},
      {"p0 = p1 = 1",
       only({{0, 1}, {1, 1}}),
       Series::A,
       {"0", "-1/2", "-1/15", "17/40", "13/210", "-8809/25200", "-7/120", "21067/80640"}},
      {"p0 = p1 = 1",
       only({{0, 1}, {1, 1}}),
       Series::D,
       {"0", "1/2", "-1/15", "-23/40", "-1/210", "408827/960960", "31/840", "-23503/80640"}},
      {"p0 = p1 = 1",
       only({{0, 1}, {1, 1}}),
       Series::B,
       {"1/2", "-47/30", "-53/120", "1193/840", "12881/25200", "-5549/5040", "-43663/80640",
        "7097/8960"}},
      {"p0 = p1 = 1",
       only({{0, 1}, {1, 1}}),
       Series::C,
       {"0", "0", "-1/2", "-1/15", "9/40", "13/210", "-863/8064", "-83/2240"}},
      {"p12 = 1",
       only({{12, 1}}),
       Series::A,
       {"0", "-1/2", "45", "-3825/2", "48450", "-1526175/2", "7020405", "-58503375/2"}},
      {"p12 = 1",
       only({{12, 1}}),
       Series::D,
       {"0", "1/2", "-45", "3825/2", "-48450", "1526175/2", "-7020405", "58503375/2"}},
      {"p12 = 1", only({{12, 1}}), Series::B, {"0", "0", "0", "0", "0", "0", "0", "0"}},
      {"p13 = 1",
       only({{13, 1}}),
       Series::B,
       {"1/2", "-105/2", "5355/2", "-169575/2", "3561075/2", "-49142835/2", "409523625/2",
        "-1579591125/2"}},
      {"p13 = 1", only({{13, 1}}), Series::C, {"0", "0", "0", "0", "0", "0", "0", "0"}},
      {"p13 = 1", only({{13, 1}}), Series::A, {"0", "0", "0", "0", "0", "0", "0", "0"}},
  };
  for (const RowCase& c : cases) {
    for (int j = 0; j < coefficients; ++j) {
      mpq_class expected(c.row[j]);
      // Constructing an mpq_class from a string does not reduce the fraction, and GMP comparisons
      // require canonical operands.
      expected.canonicalize();
      EXPECT_EQ(coefficient(c.series, j).value_at(c.entries), expected)
          << c.name << ": " << expansion::series_letter(c.series) << "_" << j;
    }
  }
  std::vector<mpq_class> ones(16, 1);
  // With every entry 1 the value is the sum of the coefficients: B_0 has 1/2 for each of the seven
  // odd indices 1 to 13, and C_2 has -1/2 for each of the six from 1 to 11.
  EXPECT_EQ(coefficient(Series::B, 0).value_at(ones), mpq_class(7, 2));
  EXPECT_EQ(coefficient(Series::C, 2).value_at(ones), -3);
}

TEST(EndSeriesTable, EveryTermLiesWithinItsBudgetAndReach) {
  for (Series s : expansion::all_series) {
    for (int j = 0; j < coefficients; ++j) {
      for (const auto& t : coefficient(s, j).terms()) {
        const int w = t.monomial.weight();
        EXPECT_LE(w, budget(s));
        // Highest coefficient index a term of weight w may appear in, with integer division
        // rounding down. Weight 15 reaches index 7 in A and D, while B needs weight 16 for that
        // and C only 14.
        const int reach = s == Series::B ? (w - 2) / 2 : s == Series::C ? w / 2 : (w - 1) / 2;
        EXPECT_LE(j, reach) << t.monomial.to_string();
      }
    }
  }
  // The reach test cannot show this, since index 0 is within reach of any positive weight in A, C
  // and D; the empty leading coefficients are therefore asserted on their own. B is left out
  // because B_0 is not zero.
  for (Series s : {Series::A, Series::C, Series::D}) EXPECT_TRUE(coefficient(s, 0).is_zero());
  EXPECT_TRUE(coefficient(Series::C, 1).is_zero());
}

}  // namespace
