// The generated residual table, as exact rationals: the window terms of the transfer-matrix
// rule for 16 modes, with their five listed deviations.
#include <gtest/gtest.h>

#include "expansion/tables.h"
#include "tests/support/exact_forms.h"
#include "tests/support/exact_tables.h"

namespace {

using namespace exact_forms;
using expansion::Series;
using expansion::SeriesSet;

// The literal lists in the linear test hold nine values each, so they must grow with the number of
// coefficients.
const int modes = expansion::residual_definition.modes,
          coefficients = expansion::residual_definition.coefficients;
// Returns a reference into the exact table, in which the listed deviations are already applied. An
// index k outside the table is caught by at().
const Polynomial& c(Series s, int k) {
  return exact_tables::residual()[s].at(k);
}
// The cut is stored per series and indexed by the numeric value of the enumerator.
expansion::WeightCut window(Series s) {
  return expansion::residual_definition.cut[static_cast<int>(s)];
}
// Keeps only the terms whose weight lies between the lightest and heaviest of the series. Formulas
// are expanded in full first and cut here, so that they can be compared with the table.
Polynomial in_window(Series s, const Polynomial& p) {
  return p.weights_between(window(s).lightest, window(s).heaviest);
}
// GMP does not reduce a fraction read from text, and its comparison expects reduced operands: an
// unreduced 2/4 need not compare equal to 1/2. Text that is not a number throws.
mpq_class fraction(const char* text) {
  mpq_class q(text);
  q.canonicalize();
  return q;
}

// The linear part is checked twice: against literal values, and against the closed form over all
// entries after the cut. The literals show that one entry survives per series: q14 for A and D,
// q15 for B, q13 for C.
TEST(ResidualTable, LinearFactors) {
  const char* a[] = {"0",          "-1/2",       "119/2",        "-6783/2",     "237405/2",
                     "-5460315/2", "81904725/2", "-737142525/2", "3053876175/2"};
  const char* b[] = {"1/2",        "-68",        "4522",         "-189924",      "5460315",
                     "-109206300", "1474285050", "-12215504700", "94670161425/2"};
  const char* cc[] = {"0",     "0",          "-1/2",     "51",          "-4845/2",
                      "67830", "-2340135/2", "11700675", "-105306075/2"};
  for (int k = 0; k < coefficients; ++k) {
    EXPECT_EQ(c(Series::A, k).of_degree(1), terms(std::string(a[k]) + " q14").scaled(1)) << k;
    // Index 14 is even, so the mirror changes the sign: c_{A,1} holds -1/2 q14 and c_{D,1} holds
    // +1/2 q14.
    EXPECT_EQ(c(Series::D, k).of_degree(1), terms(std::string(a[k]) + " q14").scaled(-1)) << k;
    EXPECT_EQ(c(Series::B, k).of_degree(1), terms(std::string(b[k]) + " q15")) << k;
    EXPECT_EQ(c(Series::C, k).of_degree(1), terms(std::string(cc[k]) + " q13")) << k;
    for (Series s : expansion::all_series) {
      Polynomial closed_form;
      for (int e = 0; e < modes; ++e)
        closed_form += Polynomial::term(Monomial::entry(e), linear_factor(s, e, k));
      EXPECT_EQ(c(s, k).of_degree(1), in_window(s, closed_form));
    }
  }
}

TEST(ResidualTable, QuadraticTermsAreTheWindowOfTheEndDerivativeFormulas) {
  for (Series s : expansion::all_series) {
    for (int k = 0; k < coefficients; ++k) {
      Polynomial expected = in_window(s, quadratic_part(s, k, modes));
      // Added after the cut, because the window itself contributes no q4 q6 to this coefficient.
      if (s == Series::B && k == 4) expected += terms("-2019/2 q4 q6");  // the listed extra
      EXPECT_EQ(c(s, k).of_degree(2), expected) << expansion::series_letter(s) << "_" << k;
    }
  }
  // Counts the products that occur in at least one coefficient of a series. Setting each
  // coefficient to 1, instead of adding the values, keeps opposite signs in different k from
  // cancelling a product out of the count. It counts the formula's products, so the extra q4 q6 of
  // series B is not included.
  auto distinct_products = [](Series s) {
    Polynomial all;
    for (int k = 0; k < coefficients; ++k) {
      const Polynomial quadratic = in_window(s, quadratic_part(s, k, modes));
      for (const auto& t : quadratic.terms()) all.set_coefficient(t.monomial, 1);
    }
    return all.terms().size();
  };
  EXPECT_EQ(distinct_products(Series::A), 13u);
  EXPECT_EQ(distinct_products(Series::D), 13u);
  EXPECT_EQ(distinct_products(Series::B), 7u);
  EXPECT_EQ(distinct_products(Series::C), 6u);
  // Literal values guard against an error shared by the table and the formula helpers. This
  // coefficient holds ten of the 13 products counted for series A.
  EXPECT_EQ(c(Series::A, 3).of_degree(2),
            terms("1/2 q0 q11; 1/2 q2 q9; 1/2 q4 q7; 1/2 q6 q5; 1/2 q8 q3; 1/2 q10 q1; "
                  "1/4 q0 q12; 1/4 q2 q10; 1/4 q4 q8; 1/10 q6^2"));
  EXPECT_EQ(c(Series::B, 1).of_degree(2), terms("-1/120 q6^2"));
  EXPECT_EQ(c(Series::C, 3).of_degree(2), terms("-1/104 q5^2"));
}

// The first cubic and quartic coefficients follow from lower-degree parts. If the linear part of a
// series starts at k, its cubic check is at k + 3 and its quartic check at k + 4: for A, 1 gives 4
// and 5; for B, 0 gives 3 and 4; for C, 2 gives 5 and 6. Series D is covered by the mirror test.
TEST(ResidualTable, CubicAndQuarticCheckRelations) {
  const Polynomial g0 = derivative_integral(0, modes);
  const Polynomial h = cubic_integral(modes);
  // Computes the cubic integral minus the linear factors times g0. The linear sum runs over all
  // entries, not only the one inside the window, because a linear term outside the window can form
  // a product inside it. The cut must therefore come last.
  auto relation = [&](Series s, int first_linear) {
    Polynomial linear;
    for (int e = 0; e < modes; ++e)
      linear += Polynomial::term(Monomial::entry(e), linear_factor(s, e, first_linear));
    Polynomial expected = h;
    expected.add_scaled(times(linear, g0), -1);
    return in_window(s, expected);
  };
  EXPECT_EQ(c(Series::A, 4).of_degree(3), relation(Series::A, 1));
  EXPECT_EQ(c(Series::B, 3).of_degree(3), relation(Series::B, 0));
  EXPECT_EQ(c(Series::C, 5).of_degree(3), relation(Series::C, 2));
  // The quartic part is half the square of g0, again expanded in full before each series cuts out
  // its own window.
  const Polynomial half_g0_squared = times(g0, g0).scaled(mpq_class(1, 2));
  EXPECT_EQ(c(Series::A, 5).of_degree(4), in_window(Series::A, half_g0_squared));
  EXPECT_EQ(c(Series::B, 4).of_degree(4), in_window(Series::B, half_g0_squared));
  EXPECT_EQ(c(Series::C, 6).of_degree(4), in_window(Series::C, half_g0_squared));
  EXPECT_EQ(c(Series::A, 5).of_degree(4), terms("1/1728 q0^2 q3^2; 1/2240 q1^2 q2^2"));
  EXPECT_EQ(c(Series::B, 4).of_degree(4), terms("1/1728 q0^2 q3^2; 1/2240 q1^2 q2^2"));
  EXPECT_EQ(c(Series::C, 6).of_degree(4), terms("1/1344 q0^2 q2^2; 1/3200 q1^4"));
}

TEST(ResidualTable, CheckValueSequences) {
  struct Sequence {
    Series series;
    const char* product;
    // A k that is not listed is a claim too: the coefficient must be zero there.
    std::vector<std::pair<int, const char*>> values;  // every k where the product occurs
  };
  const Sequence sequences[] = {
      {Series::A,
       "q0^2 q8",
       {{4, "1/48"}, {5, "-31/24"}, {6, "377/8"}, {7, "-910"}, {8, "111605/16"}}},
      {Series::A, "q0^6", {{8, "-1/82944"}}},
      {Series::B, "q0^6", {{7, "-1/82944"}, {8, "-19/82944"}}},
      {Series::B,
       "q0^2 q9",
       {{3, "-1/48"},
        {4, "67/48"},
        {5, "-761/12"},
        {6, "14645/8"},
        {7, "-455005/16"},
        {8, "2924765/16"}}},
      {Series::B,
       "q3^3",
       {{3, "-839/144144"},
        {4, "13985/144144"},
        {5, "-350345/72072"},
        {6, "251905/1716"},
        {7, "-13420435/6864"},
        {8, "70743995/6864"}}},
      {Series::C, "q0^2 q7", {{5, "1/48"}, {6, "-17/16"}, {7, "455/16"}, {8, "-4615/16"}}},
      {Series::C, "q1^4", {{6, "1/3200"}, {7, "-89/11200"}, {8, "1261/22400"}}},
      {Series::C, "q0^4 q1", {{8, "-17/11520"}}},
  };
  for (const Sequence& seq : sequences) {
    for (int k = 0; k < coefficients; ++k) {
      // Starts at zero, so k values without an entry are tested as well. For q0^6 in series A this
      // requires zero for k = 0 ... 7 and -1/82944 at k = 8.
      mpq_class expected = 0;
      for (const auto& [at, value] : seq.values)
        if (at == k) expected = fraction(value);
      EXPECT_EQ(c(seq.series, k).coefficient(monomial(seq.product)), expected)
          << expansion::series_letter(seq.series) << "_" << k << " " << seq.product;
    }
  }
}

TEST(ResidualTable, TheFiveDeviations) {
  // The table by the rule alone, without the deviations, so that each deviation can be shown as a
  // difference between the two.
  const SeriesSet rule = expansion::rule_table(expansion::residual_definition);
  // c_{D,5}: q1 q2 q5 and q1^2 q6 left out, +29/40 q1^3 q2 q5 added.
  EXPECT_EQ(rule[Series::D][5].coefficient(monomial("q1 q2 q5")), 1);
  EXPECT_EQ(rule[Series::D][5].coefficient(monomial("q1^2 q6")), mpq_class(29, 40));
  EXPECT_EQ(c(Series::D, 5).coefficient(monomial("q1 q2 q5")), 0);
  EXPECT_EQ(c(Series::D, 5).coefficient(monomial("q1^2 q6")), 0);
  EXPECT_EQ(c(Series::D, 5).coefficient(monomial("q1^3 q2 q5")), mpq_class(29, 40));
  // c_{D,6}: q0 q1^2 q3 with the sign opposite to the mirror rule.
  EXPECT_EQ(rule[Series::D][6].coefficient(monomial("q0 q1^2 q3")), mpq_class(1, 56));
  EXPECT_EQ(c(Series::D, 6).coefficient(monomial("q0 q1^2 q3")), mpq_class(-1, 56));
  // c_{A,7}: three terms of endseries' A_7; c_{D,7} has no counterpart.
  const std::pair<const char*, const char*> a7_extras[] = {
      {"q1 q2 q3", "-555/4"}, {"q1 q2 q4", "315/88"}, {"q1 q3^2", "245/44"}};
  // Each extra is checked from four sides: present in A_7, equal to the value in the end series,
  // absent from the rule, and absent from D_7. The last check shows that it was not mirrored.
  for (const auto& [product, value] : a7_extras) {
    EXPECT_EQ(c(Series::A, 7).coefficient(monomial(product)), fraction(value)) << product;
    EXPECT_EQ(exact_tables::end_series()[Series::A][7].coefficient(monomial(product)),
              fraction(value));
    EXPECT_EQ(rule[Series::A][7].coefficient(monomial(product)), 0);
    EXPECT_EQ(c(Series::D, 7).coefficient(monomial(product)), 0);
  }
  // c_{B,4}: endseries' -2019/2 q4 q6.
  EXPECT_EQ(c(Series::B, 4).coefficient(monomial("q4 q6")), mpq_class(-2019, 2));
  EXPECT_EQ(exact_tables::end_series()[Series::B][4].coefficient(monomial("q4 q6")),
            mpq_class(-2019, 2));
  // c_{C,6}: the rule's -5/4 q0 q1 q6 left out.
  EXPECT_EQ(rule[Series::C][6].coefficient(monomial("q0 q1 q6")), mpq_class(-5, 4));
  EXPECT_EQ(c(Series::C, 6).coefficient(monomial("q0 q1 q6")), 0);
  // Everything else is the rule's.
  for (Series s : expansion::all_series) {
    for (int k = 0; k < coefficients; ++k) {
      Polynomial difference = c(s, k) - rule[s][k];
      // These five coefficients are passed over as a whole, not just in their listed products. For
      // D_5 and D_6 the next test compares the remaining terms with series A. A new deviation must
      // be added here and, if it touches A or D, there too.
      const bool listed = (s == Series::D && (k == 5 || k == 6)) || (s == Series::A && k == 7) ||
                          (s == Series::B && k == 4) || (s == Series::C && k == 6);
      if (!listed) {
        EXPECT_TRUE(difference.is_zero()) << expansion::series_letter(s) << "_" << k;
      }
    }
  }
}

// Builds D from A by flipping the sign of each term with an odd number of even-index factors, then
// applies the deviations by hand. Whole polynomials are compared, so a surplus term on either side
// fails.
TEST(ResidualTable, DIsTheMirrorOfAButForTheListedDeviations) {
  for (int k = 0; k < coefficients; ++k) {
    Polynomial mirrored_a;
    for (const auto& t : c(Series::A, k).terms())
      mirrored_a += Polynomial::term(
          t.monomial, t.monomial.even_index_factors() % 2 ? -t.coefficient : t.coefficient);
    // The mirror of A_5 still contains the two products that D_5 leaves out, so they are set to
    // zero before the extra term is put in.
    if (k == 5) {
      mirrored_a.set_coefficient(monomial("q1 q2 q5"), 0);
      mirrored_a.set_coefficient(monomial("q1^2 q6"), 0);
      mirrored_a.set_coefficient(monomial("q1^3 q2 q5"), mpq_class(29, 40));
    }
    if (k == 6) mirrored_a.set_coefficient(monomial("q0 q1^2 q3"), mpq_class(-1, 56));
    // The three extras exist only in A_7. Mirroring would carry them into D_7, so they are removed
    // again.
    if (k == 7)
      for (const char* product : {"q1 q2 q3", "q1 q2 q4", "q1 q3^2"})
        mirrored_a.set_coefficient(monomial(product), 0);
    EXPECT_EQ(c(Series::D, k), mirrored_a) << "D_" << k;
  }
}

// Shows that nine coefficients are enough: with the same window and eleven coefficients, the rule
// gives nothing at k = 9 and 10.
TEST(ResidualTable, NoWindowTermLiesBeyondCoefficientEight) {
  expansion::TableDefinition further = expansion::residual_definition;
  // Changes a local copy only; the shared definition keeps its own count.
  further.coefficients = 11;
  const SeriesSet rule = expansion::rule_table(further);
  for (Series s : expansion::all_series) {
    EXPECT_TRUE(rule[s][9].is_zero()) << expansion::series_letter(s);
    EXPECT_TRUE(rule[s][10].is_zero()) << expansion::series_letter(s);
  }
  // At k = 0 only series B has a term, its linear part being 1/2 q15. The nonzero A_8 below shows
  // that the last coefficient cannot be dropped.
  for (Series s : {Series::A, Series::C, Series::D}) EXPECT_TRUE(c(s, 0).is_zero());
  EXPECT_FALSE(c(Series::A, 8).is_zero());
}

}  // namespace
