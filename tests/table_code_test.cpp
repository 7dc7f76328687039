// The code writer: integer forms exact in a double, or the build stops.
#include "table_code.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using expansion::Monomial;
using expansion::Polynomial;
using expansion::Series;

expansion::SeriesSet one_coefficient(const mpq_class& a1) {
  expansion::SeriesSet table;
  // Two coefficients in every series; those not assigned below stay zero polynomials, which the
  // writer prints as 0.0.
  for (Series s : expansion::all_series) table[s].resize(2);
  table[Series::A][1] = Polynomial::term(Monomial::entry(0), a1) +
                        Polynomial::term(Monomial::entry(0, 2), mpq_class(1, 3));
  return table;
}

TEST(TableCode, IntegerMultiplesMustBeExactInADouble) {
  const mpz_class limit = mpz_class(1) << 53;
  // Over the common denominator 3, the integers are 3 * a1 and 1.
  EXPECT_NO_THROW(table_code::end_series_body(one_coefficient(mpq_class((limit - 1) / 3)), 14));
  // The integer division above truncates, so 3 * a1 is 2^53 - 2 and passes; here it is 3 * 2^53,
  // and a multiple of 2^53 or more throws.
  EXPECT_THROW(table_code::end_series_body(one_coefficient(mpq_class(limit)), 14),
               std::logic_error);
}

TEST(TableCode, EachCoefficientIsOneSumOverOneDenominator) {
  const auto code = table_code::end_series_body(one_coefficient(mpq_class(-7, 2)), 1);
  EXPECT_NE(code.text.find("const double p0_p0 = p0 * p0;"), std::string::npos) << code.text;
  // The denominators 2 and 3 give 6, so -7/2 becomes -21 and 1/3 becomes 2; terms are ordered by
  // the multiple's magnitude, hence 2 before 21.
  EXPECT_NE(code.text.find("a[1] = (2.0 * p0_p0 - 21.0 * p0) / 6.0;"), std::string::npos)
      << code.text;
  EXPECT_NE(code.text.find("a[0] = 0.0;"), std::string::npos);
  // One forms p0 * p0, and one each applies 2 and 21.
  EXPECT_EQ(code.multiplications, 3);
  EXPECT_EQ(code.divisions, 1);
}

}  // namespace
