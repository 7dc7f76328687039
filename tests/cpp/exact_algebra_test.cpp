// The exact algebra on its own: monomials, weight-pruned polynomials and series in z, each
// result checked in lowest terms.
#include <gtest/gtest.h>

#include <stdexcept>

#include "expansion/polynomial.h"
#include "expansion/z_series.h"

namespace {

using expansion::Monomial;
using expansion::Polynomial;
using expansion::ZSeries;

// Checks each stored term by itself, so a polynomial without terms passes. A coefficient of 3/6
// fails because the gcd of 3 and 6 is 3.
bool in_lowest_terms(const Polynomial& p) {
  for (const auto& term : p.terms()) {
    mpz_class divisor;
    mpz_gcd(divisor.get_mpz_t(), term.coefficient.get_num_mpz_t(),
            term.coefficient.get_den_mpz_t());
    // The gcd alone would let two cases through: it ignores signs, so 1/-2 gives 1, and a stored
    // zero, 0/1, also gives 1.
    if (divisor != 1 || term.coefficient.get_den() <= 0 || term.coefficient == 0) return false;
  }
  return true;
}

// Builds a reduced rational with a positive denominator; the denominator passed must not be zero.
mpq_class fraction(long numerator, long denominator) {
  mpq_class q(numerator, denominator);
  // The two-argument constructor keeps the numbers as given, while GMP's rational arithmetic and
  // comparison expect canonical operands: 4/6 has to become 2/3 here.
  q.canonicalize();
  return q;
}

// A series whose coefficients are the constants given.
ZSeries constants(const std::vector<mpq_class>& values) {
  // The order is the highest power of z, one less than the number of values, so nine values make a
  // series of order 8. The list must not be empty.
  ZSeries s(static_cast<int>(values.size()) - 1);
  for (std::size_t n = 0; n < values.size(); ++n)
    s[static_cast<int>(n)] = Polynomial::constant(values[n]);
  return s;
}

// Compares series operations with closed forms, coefficient by coefficient. The coefficients are
// constants of weight 0, so the limit of 100 prunes nothing and only the series arithmetic is
// tested.
TEST(ExactAlgebra, KnownSeries) {
  const int order = 8;
  std::vector<mpq_class> one_minus_z(order + 1, 0), z(order + 1, 0), two_z(order + 1, 0);
  one_minus_z[0] = 1;
  one_minus_z[1] = -1;
  z[1] = 1;
  two_z[1] = 2;
  struct Case {
    const char* what;
    ZSeries result;
    std::vector<mpq_class> expected;  // coefficients of z^0 ... z^order
  };
  std::vector<mpq_class> ones(order + 1, 1), exp_z, exp_two_z, squares;
  mpq_class factorial = 1;
  for (int n = 0; n <= order; ++n) {
    // Skipping n = 0 keeps 0! at 1; multiplying by zero would make the next line divide by zero.
    if (n > 0) factorial *= n;
    exp_z.push_back(1 / factorial);
    // The coefficient of z^n is 2^n / n!, for example 8/6 = 4/3 at n = 3.
    exp_two_z.push_back(mpq_class(mpz_class(1) << n) / factorial);
    // Squaring the all-ones series adds n + 1 products of 1 at z^n, such as 1 + 1 + 1 = 3 at z^2.
    squares.push_back(n + 1);  // 1/(1-z)^2
  }
  for (auto& q : exp_z) q.canonicalize();
  for (auto& q : exp_two_z) q.canonicalize();
  const ZSeries geometric = expansion::reciprocal(constants(one_minus_z), 100);
  const Case cases[] = {
      {"1/(1-z)", geometric, ones},
      {"exp(z)", expansion::exponential(constants(z), 100), exp_z},
      {"exp(2z)", expansion::exponential(constants(two_z), 100), exp_two_z},
      {"1/(1-z)^2", expansion::multiply(geometric, geometric, 100), squares},
      {"(1-z)/(1-z)",
       expansion::multiply(constants(one_minus_z), geometric, 100),
       {1, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // A wrong order ends the test here, before the loop below could index past the end of a
    // shorter series.
    ASSERT_EQ(c.result.order(), order) << c.what;
    for (int n = 0; n <= order; ++n) {
      EXPECT_EQ(c.result[n], Polynomial::constant(c.expected[n])) << c.what << ", z^" << n;
      // Where the expected coefficient is 0, as in (1-z)/(1-z) after z^0, this also fails if a
      // zero term was left stored.
      EXPECT_TRUE(in_lowest_terms(c.result[n])) << c.what << ", z^" << n;
    }
  }
}

// Weights add under multiplication and the limit is inclusive: p0^2 weighs 3 + 3 = 6, p0 p1 weighs
// 7 and p1^2 weighs 8. Raising the limit from 7 to 8 therefore adds just the p1^2 term. The cross
// term's coefficient is 2 * 1 * 1/2 = 1.
TEST(ExactAlgebra, ProductsArePrunedExactlyAtTheWeightLimit) {
  const Polynomial p0 = Polynomial::term(Monomial::entry(0), 1);               // weight 3
  const Polynomial p1 = Polynomial::term(Monomial::entry(1), fraction(1, 2));  // weight 4
  const Polynomial sum = p0 + p1;
  struct Case {
    const char* what;
    Polynomial a, b;
    int limit;
    Polynomial expected;
  };
  const Case cases[] = {
      {"p0^2 at its weight 6", p0, p0, 6, Polynomial::term(Monomial::entry(0, 2), 1)},
      {"p0^2 just above", p0, p0, 5, Polynomial()},
      {"(p0 + p1/2)^2 to weight 7", sum, sum, 7,
       Polynomial::term(Monomial::entry(0, 2), 1) +
           Polynomial::term(Monomial::of({{0, 1}, {1, 1}}), 1)},
      {"(p0 + p1/2)^2 to weight 8", sum, sum, 8,
       Polynomial::term(Monomial::entry(0, 2), 1) +
           Polynomial::term(Monomial::of({{0, 1}, {1, 1}}), 1) +
           Polynomial::term(Monomial::entry(1, 2), fraction(1, 4))},
      {"a constant keeps its weight 0", Polynomial::constant(3), p0, 3,
       Polynomial::term(Monomial::entry(0), 3)},
      {"nothing below the lightest factor", p1, p1, 7, Polynomial()},
  };
  for (const Case& c : cases) {
    const Polynomial product = expansion::multiply(c.a, c.b, c.limit);
    EXPECT_EQ(product, c.expected) << c.what << ": " << product.to_string();
    EXPECT_TRUE(in_lowest_terms(product)) << c.what;
  }
}

// Guards the in-place operations against changing terms that they have yet to read from the same
// object.
TEST(ExactAlgebra, AddingAPolynomialOntoItself) {
  const Polynomial p = Polynomial::term(Monomial::entry(0), fraction(1, 3)) +
                       Polynomial::term(Monomial::entry(2, 3), fraction(-5, 6));
  // Each operand below is the very object it is added onto, through a second name.
  Polynomial doubled = p;
  const Polynomial& doubled_alias = doubled;
  doubled += doubled_alias;
  EXPECT_EQ(doubled, Polynomial::term(Monomial::entry(0), fraction(2, 3)) +
                         Polynomial::term(Monomial::entry(2, 3), fraction(-5, 3)));
  EXPECT_TRUE(in_lowest_terms(doubled));
  Polynomial tripled = p;
  // Adding twice itself gives three times p: 1/3 becomes 1 and -5/6 becomes -5/2.
  tripled.add_scaled(tripled, 2);
  EXPECT_EQ(tripled, p.scaled(3));
  EXPECT_TRUE(in_lowest_terms(tripled));
  Polynomial cancelled = p;
  const Polynomial& cancelled_alias = cancelled;
  cancelled -= cancelled_alias;
  EXPECT_TRUE(cancelled.is_zero());
  // Cancelled terms have to be removed, not kept with coefficient 0, which in_lowest_terms would
  // refuse.
  EXPECT_TRUE(cancelled.terms().empty());
}

TEST(ExactAlgebra, EveryResultIsInLowestTerms) {
  // 1/6 + 1/3 = 1/2 and (2/3)(3/4) = 1/2 must not stay 3/6 or 6/12.
  const Monomial m = Monomial::entry(1);
  const Polynomial sum = Polynomial::term(m, fraction(1, 6)) + Polynomial::term(m, fraction(1, 3));
  EXPECT_EQ(sum.coefficient(m), fraction(1, 2));
  const Polynomial product = expansion::multiply(Polynomial::constant(fraction(2, 3)),
                                                 Polynomial::term(m, fraction(3, 4)), 20);
  EXPECT_EQ(product.coefficient(m), fraction(1, 2));
  // Scaling is covered too: 1/2 times 4/6 must come out as 1/3.
  for (const Polynomial& p : {sum, product, sum.scaled(fraction(4, 6)), sum.weights_between(0, 4)})
    EXPECT_TRUE(in_lowest_terms(p)) << p.to_string();
}

// Indices run from 0 to 15 and an exponent goes up to 15. The first three checks reach that
// maximum without a carry, in a middle field and in the last one.
TEST(ExactAlgebra, MonomialFieldsNeverSpillIntoTheirNeighbours) {
  EXPECT_EQ(Monomial::entry(3, 15).exponent(3), 15);
  EXPECT_EQ((Monomial::entry(3, 7) * Monomial::entry(3, 8)).exponent(3), 15);
  EXPECT_EQ((Monomial::entry(15, 9) * Monomial::entry(15, 6)).exponent(15), 15);
  // 8 + 8 would carry into p_4's field, and in the last field out of the word.
  EXPECT_THROW(Monomial::entry(3, 8) * Monomial::entry(3, 8), std::overflow_error);
  // A carry out of the last field would leave no trace in another exponent, so the exception is
  // the only sign of it.
  EXPECT_THROW(Monomial::entry(15, 8) * Monomial::entry(15, 8), std::overflow_error);
  // Here 1 + 15 = 16 overflows although one factor is small, which a check for two large
  // exponents, as in 8 + 8, would miss.
  EXPECT_THROW(Monomial::entry(0, 1) * Monomial::entry(0, 15), std::overflow_error);
  // Out of range indices and powers are refused, not shifted past 64 bits.
  for (auto [k, power] : {std::pair{16, 1}, {-1, 1}, {64, 1}, {0, 16}, {2, -1}})
    EXPECT_THROW(Monomial::entry(k, power), std::out_of_range) << k << "^" << power;
}

}  // namespace
