#include "legendre_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "legendre_pointwise.h"

namespace {

// Every way of filling that legendre_table_filled offers. Each takes the widest kernel this
// build and processor give it, so where there is no AVX-512 the two are the same kernel; the
// narrower kernels are run on the emulated processor models and the cross builds.
const LegendreFill all_fills[] = {LegendreFill::in_place, LegendreFill::in_place_widest};

std::vector<double> table_of(const std::vector<double>& points, double degree, LegendreFill fill) {
  const auto n = static_cast<std::int32_t>(points.size());
  std::vector<double> table(points.size() * legendre_column_count(degree));
  legendre_table_filled(fill, points.data(), n, degree, table.data());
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
  for (const LegendreFill fill : all_fills)
    for (const RowCase& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "x = " << c.x << ", N = " << c.degree << ", fill " << static_cast<int>(fill));
      EXPECT_EQ(bits_of(table_of({c.x}, c.degree, fill)), bits_of(c.row));
    }
}

TEST(LegendreTable, BlockedFillIsBitwiseThePointwiseOrder) {
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> inside(-0.25, 1.25);
  // Sizes about the blocks and the vector widths; column counts that end the in-place fill's
  // pairs of new columns on a pair and on a single one.
  for (std::int32_t n : {0, 1, 7, 8, 9, 511, 512, 513, 1500, 2047, 2048, 2049, 4500}) {
    for (double degree : {0.0, 1.0, 2.0, 3.5, 4.0, 40.0, -0.5}) {
      std::vector<double> points(n);
      for (double& x : points) x = inside(random);
      if (n > 3) points[1] = 0.5, points[2] = 0.0, points[3] = 1.0;
      const std::size_t size = points.size() * legendre_column_count(degree);
      std::vector<double> pointwise(size, 9.0);
      legendre_table_pointwise(points.data(), n, degree, pointwise.data());
      for (const LegendreFill fill : all_fills) {
        std::vector<double> filled(size, 7.0);
        // Offset by one double, so that the columns start off the vectors' alignment.
        std::vector<double> offset(size + 1, 7.0);
        legendre_table_filled(fill, points.data(), n, degree, filled.data());
        legendre_table_filled(fill, points.data(), n, degree, offset.data() + 1);
        EXPECT_EQ(bits_of(filled), bits_of(pointwise))
            << "n = " << n << ", N = " << degree << ", fill " << static_cast<int>(fill);
        EXPECT_EQ(bits_of(std::vector<double>(offset.begin() + 1, offset.end())),
                  bits_of(pointwise));
      }
    }
  }
}

// A table as a host call gets it: allocated for the call and not yet written, larger than the
// caches, at the allocator's alignment and one double off it.
TEST(LegendreTable, FreshTablesLargerThanTheCacheKeepTheirBits) {
  const std::int32_t n = 60000;
  const double degree = 40;
  const std::size_t count = static_cast<std::size_t>(n) * 41;
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> points(n);
  for (double& x : points) x = unit(random);
  std::vector<double> pointwise(count);
  legendre_table_pointwise(points.data(), n, degree, pointwise.data());
  std::allocator<double> allocator;
  for (const std::size_t offset : {0, 1})
    for (const LegendreFill fill : all_fills) {
      SCOPED_TRACE(testing::Message()
                   << "offset " << offset << ", fill " << static_cast<int>(fill));
      double* storage = allocator.allocate(count + offset);
      double* table = storage + offset;
      legendre_table_filled(fill, points.data(), n, degree, table);
      EXPECT_EQ(bits_of(std::vector<double>(table, table + count)), bits_of(pointwise));
      allocator.deallocate(storage, count + offset);
    }
  // legendre_table's own choice, on a table the host has written before.
  std::vector<double> chosen(count, 7.0);
  legendre_table(points.data(), n, degree, chosen.data());
  EXPECT_EQ(bits_of(chosen), bits_of(pointwise));
}

TEST(LegendreTable, ColumnsAreLaidOutByDegreeWithOneRowPerPoint) {
  std::vector<double> table(9);
  legendre_table(std::vector<double>{0.0, 0.25, 1.0}.data(), 3, 2, table.data());
  // P_2(t) = (3t^2 - 1)/2 at t = -1, -0.5, 1
  EXPECT_EQ(table, (std::vector<double>{1, 1, 1, -1, -0.5, 1, 1, -0.125, 1}));
}

// legendre_table fills in place at the widest vectors there are, the way measured fastest on
// every host's freshly created tables; the width it takes here is printed. Where the test is run
// on an emulated processor model, EXPECTED_LEGENDRE_VECTOR_BITS names the width that model must
// get.
TEST(LegendreTable, FillsInPlaceAtTheWidestVectorsOfThisProcessor) {
  EXPECT_EQ(legendre_table_fill, LegendreFill::in_place_widest);
  const int bits = legendre_vector_bits(legendre_table_fill);
  std::printf("legendre_table: in place, %d-bit vectors\n", bits);
  RecordProperty("vector_bits", bits);
  EXPECT_GE(bits, legendre_vector_bits(LegendreFill::in_place));
  if (const char* expected = std::getenv("EXPECTED_LEGENDRE_VECTOR_BITS")) {
    EXPECT_EQ(bits, std::atoi(expected));
  }
}

}  // namespace
