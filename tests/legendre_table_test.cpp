#include "legendre_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "legendre_pointwise.h"

namespace {

std::vector<double> table_of(const std::vector<double>& points, double degree) {
  const auto n = static_cast<std::int32_t>(points.size());
  std::vector<double> table(points.size() * legendre_column_count(degree));
  legendre_table(points.data(), n, degree, table.data());
  return table;
}

std::vector<std::uint64_t> bits_of(const std::vector<double>& values) {
  std::vector<std::uint64_t> bits;
  for (double v : values) bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}

struct RowCase {
  double x;
  double degree;
  std::vector<double> row;  // compared bitwise: signs of zero included
};

TEST(LegendreTable, RowsAtSpecialPointsAreExactIncludingSignedZeros) {
  const std::vector<RowCase> cases = {
      {0.0, 5, {1, -1, 1, -1, 1, -1}},
      {1.0, 5, {1, 1, 1, 1, 1, 1}},
      {0.25, 4, {1, -0.5, -0.125, 0.4375, -0.2890625}},
      {0.5, 8, {1, 0.0, -0.5, -0.0, 0.375, 0.0, -0.3125, -0.0, 0.2734375}},
      {2.0, 4, {1, 3, 13, 63, 321}},
      {-1.0, 4, {1, -3, 13, -63, 321}},
      {0.3, 0, {1}},
      {0.3, 1, {1, 2.0 * 0.3 - 1.0}},
      {0.5, 2.5, {1, 0.0, -0.5}},
      {0.5, 2.9999999999999996, {1, 0.0, -0.5}},
      {0.5, -0.5, {}},
      {0.5, -1.5, {}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "x = " << c.x << ", N = " << c.degree);
    EXPECT_EQ(bits_of(table_of({c.x}, c.degree)), bits_of(c.row));
  }
}

TEST(LegendreTable, BlockedFillIsBitwiseThePointwiseOrder) {
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> inside(-0.25, 1.25);
  for (std::int32_t n : {0, 1, 7, 511, 512, 513, 1500}) {
    for (double degree : {0.0, 1.0, 2.0, 3.5, 40.0, -0.5}) {
      std::vector<double> points(n);
      for (double& x : points) x = inside(random);
      if (n > 3) points[1] = 0.5, points[2] = 0.0, points[3] = 1.0;
      const std::size_t size = points.size() * legendre_column_count(degree);
      std::vector<double> blocked(size, 7.0), pointwise(size, 9.0);
      legendre_table(points.data(), n, degree, blocked.data());
      legendre_table_pointwise(points.data(), n, degree, pointwise.data());
      EXPECT_EQ(bits_of(blocked), bits_of(pointwise)) << "n = " << n << ", N = " << degree;
    }
  }
}

TEST(LegendreTable, ColumnsAreLaidOutByDegreeWithOneRowPerPoint) {
  const std::vector<double> table = table_of({0.0, 0.25, 1.0}, 2);
  // P_2(t) = (3t^2 - 1)/2 at t = -1, -0.5, 1
  EXPECT_EQ(table, (std::vector<double>{1, 1, 1, -1, -0.5, 1, 1, -0.125, 1}));
}

}  // namespace
