// The code writer: integer forms exact in a double, or the build stops.
#include "tools/table_code.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using expansion::Monomial;
using expansion::Polynomial;
using expansion::Series;

// Gives every series room for orders 0 and 1 but fills only A's order 1, with a1 * p0 + p0^2 / 3.
// The fixed third forces a common denominator divisible by 3, so a1 alone sets how large the
// integer multiples become.
expansion::SeriesSet one_coefficient(const mpq_class& a1) {
  expansion::SeriesSet table;
  for (Series s : expansion::all_series) table[s].resize(2);
  table[Series::A][1] = Polynomial::term(Monomial::entry(0), a1) +
                        Polynomial::term(Monomial::entry(0, 2), mpq_class(1, 3));
  return table;
}

TEST(TableCode, IntegerMultiplesMustBeExactInADouble) {
  // The integer division truncates: 2^53 - 1 leaves remainder 1 by 3, so the accepted case has 3 *
  // a1 = 2^53 - 2, just under the limit.
  const mpz_class limit = mpz_class(1) << 53;
  // Over the common denominator 3, the integers are 3 * a1 and 1.
  EXPECT_NO_THROW(table_code::end_series_body(one_coefficient(mpq_class((limit - 1) / 3)), 14));
  // Here the multiple is 3 * 2^53. A double could hold that number, but the writer is expected to
  // refuse by size.
  EXPECT_THROW(table_code::end_series_body(one_coefficient(mpq_class(limit)), 14),
               std::logic_error);
}

TEST(TableCode, EachCoefficientIsOneSumOverOneDenominator) {
  // Over the common denominator 6, -7/2 becomes -21 and 1/3 becomes 2.
  const auto code = table_code::end_series_body(one_coefficient(mpq_class(-7, 2)), 1);
  EXPECT_NE(code.text.find("const double p0_p0 = p0 * p0;"), std::string::npos) << code.text;
  EXPECT_NE(code.text.find("a[1] = (2.0 * p0_p0 - 21.0 * p0) / 6.0;"), std::string::npos)
      << code.text;
  // Order 0 was left an empty polynomial, which must still be assigned.
  EXPECT_NE(code.text.find("a[0] = 0.0;"), std::string::npos);
  // The three are p0 * p0, 2.0 * p0_p0 and 21.0 * p0.
  EXPECT_EQ(code.multiplications, 3);
  EXPECT_EQ(code.divisions, 1);
}

TEST(TableCode, LiteralsAreReadExactlyAndRoundedToNearest) {
  struct Case {
    const char* literal;
    double nearest;  // as the compiler reads the same literal
  };
  const Case cases[] = {{"1", 1.0},
                        {"1/3", 1.0 / 3.0},
                        {"-2/7", -2.0 / 7.0},
                        {"0.00952380952380952", 0.00952380952380952},
                        {"9.62000962001e-05", 9.62000962001e-05},
                        {"2.9019636863e-08", 2.9019636863e-08},
                        {"0.1", 0.1},
                        {"12.5e3", 12.5e3},
                        {"1/82944", 1.0 / 82944.0},
                        // 2^53 + 1 and 2^53 + 3 lie halfway between two doubles: ties go to
                        // the even one.
                        {"9007199254740993", 9007199254740992.0},
                        {"9007199254740995", 9007199254740996.0}};
  for (const Case& c : cases)
    EXPECT_EQ(table_code::nearest_double(table_code::exact_literal(c.literal)), c.nearest)
        << c.literal;
  EXPECT_EQ(table_code::exact_literal("0.25"), mpq_class(1, 4));
  // GMP compares rationals correctly only in lowest terms, so 6/4 must come back reduced.
  EXPECT_EQ(table_code::exact_literal("6/4"), mpq_class(3, 2));
}

TEST(TableCode, NearestDoubleRefusesValuesOutsideTheNormalRange) {
  const mpq_class smallest_normal(mpz_class(1), mpz_class(1) << 1022);
  EXPECT_EQ(table_code::nearest_double(smallest_normal), 0x1p-1022);
  EXPECT_EQ(table_code::nearest_double(mpq_class(mpz_class(1) << 1023)), 0x1p1023);
  // 2^-1023 is exactly representable as a subnormal, yet it must be refused: the lower bound is
  // the smallest normal, for either sign.
  EXPECT_THROW(table_code::nearest_double(smallest_normal / 2), std::domain_error);
  EXPECT_THROW(table_code::nearest_double(-smallest_normal / 3), std::domain_error);
  EXPECT_THROW(table_code::nearest_double(mpq_class(mpz_class(1) << 1024)), std::domain_error);
  // Just below 2^1024 rounds up past the largest double.
  EXPECT_THROW(table_code::nearest_double(mpq_class((mpz_class(1) << 1024) - 1)),
               std::domain_error);
}

}  // namespace
