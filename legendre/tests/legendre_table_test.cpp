#include "legendre/legendre_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "legendre/tests/legendre_pointwise.h"

namespace legendre {
namespace {

// Every way of filling that legendre_table_filled offers. Each takes the widest kernel this
// build and processor give it, so where there is no AVX-512 the two are the same kernel; the
// narrower kernels are run on the emulated processor models and the cross builds.
const LegendreFill all_fills[] = {LegendreFill::in_place, LegendreFill::in_place_widest,
                                  LegendreFill::streaming_widest};

std::vector<double> table_of(const std::vector<double>& points, double degree, LegendreFill fill) {
  const auto n = static_cast<std::int32_t>(points.size());
  std::vector<double> table(points.size() * legendre_column_count(degree));
  legendre_table_filled(fill, points.data(), 1, n, degree, table.data(), n);
  return table;
}

std::vector<std::uint64_t> bits_of(const std::vector<double>& values) {
  std::vector<std::uint64_t> bits;
  for (double v : values) bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}

// The bits, with every NaN as one: IEEE arithmetic leaves a NaN's sign and payload to the
// order in which the compiler puts the operands.
std::vector<std::uint64_t> bits_nan_as_one(const std::vector<double>& values) {
  std::vector<std::uint64_t> bits = bits_of(values);
  for (std::size_t i = 0; i < values.size(); ++i)
    if (std::isnan(values[i])) bits[i] = 0x7ff8'0000'0000'0000;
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
  // Sizes about the blocks and the vector widths (a block of the streaming fill and a point more,
  // and the most its reach past a block takes); column counts that end the in-place fill's
  // pairs of new columns on a pair and on a single one.
  for (std::int32_t n : {0, 1, 7, 8, 9, 257, 263, 511, 512, 513, 1500, 2047, 2048, 2049, 4500}) {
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
        legendre_table_filled(fill, points.data(), 1, n, degree, filled.data(), n);
        legendre_table_filled(fill, points.data(), 1, n, degree, offset.data() + 1, n);
        EXPECT_EQ(bits_of(filled), bits_of(pointwise))
            << "n = " << n << ", N = " << degree << ", fill " << static_cast<int>(fill);
        EXPECT_EQ(bits_of(std::vector<double>(offset.begin() + 1, offset.end())),
                  bits_of(pointwise));
      }
    }
  }
}

// A strided fill: one of the ways forced, or legendre_table_strided's own choice.
using StridedFill = std::function<void(const double*, std::ptrdiff_t, std::int32_t, double, double*,
                                       std::ptrdiff_t)>;

std::vector<std::pair<std::string, StridedFill>> strided_fills() {
  std::vector<std::pair<std::string, StridedFill>> fills = {{"chosen", legendre_table_strided}};
  for (const LegendreFill fill : all_fills)
    fills.emplace_back("fill " + std::to_string(static_cast<int>(fill)),
                       [fill](const double* points, std::ptrdiff_t point_stride, std::int32_t count,
                              double degree, double* table, std::ptrdiff_t column_stride) {
                         legendre_table_filled(fill, points, point_stride, count, degree, table,
                                               column_stride);
                       });
  return fills;
}

// Points read forward, backward and repeated at strides, into tables whose columns lie farther
// apart than their rows: each entry is bitwise the pointwise value at the point it reads, and
// every other entry of the storage, between the columns, after the last and before the first,
// keeps its sentinel.
TEST(LegendreTable, StridedFillsReadTheirPointsAndWriteOnlyTheTablesOwnEntries) {
  struct Layout {
    std::ptrdiff_t point_stride;
    std::ptrdiff_t column_gap;  // column_stride - count
  };
  const Layout layouts[] = {{1, 0}, {2, 0}, {-1, 0}, {3, 5}, {1, 1}, {-2, 13}, {0, 3}, {2, 2051}};
  const double sentinel = std::bit_cast<double>(std::uint64_t{0x7ff4'0000'5e47'1e71});
  std::mt19937_64 random(314159);
  std::uniform_real_distribution<double> inside(-0.25, 1.25);
  for (std::int32_t count : {0, 1, 9, 2049, 4500})
    for (double degree : {0.0, 1.0, 2.0, 5.0, 40.0})
      for (const Layout& layout : layouts) {
        const std::ptrdiff_t step =
            layout.point_stride < 0 ? -layout.point_stride : layout.point_stride;
        std::vector<double> source(std::max<std::ptrdiff_t>(1, step * (count - 1) + 1));
        for (double& x : source) x = inside(random);
        const double* first = layout.point_stride < 0 ? &source.back() : source.data();
        std::vector<double> points(count);
        for (std::int32_t i = 0; i < count; ++i) points[i] = first[i * layout.point_stride];
        const std::int32_t columns = legendre_column_count(degree);
        std::vector<double> pointwise(static_cast<std::size_t>(count) * columns);
        legendre_table_pointwise(points.data(), count, degree, pointwise.data());

        const std::ptrdiff_t column_stride = count + layout.column_gap;
        // One sentinel before the table and a gap's worth after its last column.
        std::vector<double> expected(column_stride * columns + 1, sentinel);
        for (std::int32_t k = 0; k < columns; ++k)
          for (std::int32_t i = 0; i < count; ++i)
            expected[1 + i + k * column_stride] =
                pointwise[i + static_cast<std::size_t>(k) * count];
        for (const auto& [name, fill] : strided_fills()) {
          SCOPED_TRACE(testing::Message()
                       << name << ", count " << count << ", N = " << degree << ", point stride "
                       << layout.point_stride << ", column stride " << column_stride);
          std::vector<double> storage(expected.size(), sentinel);
          fill(first, layout.point_stride, count, degree, storage.data() + 1, column_stride);
          EXPECT_EQ(bits_of(storage), bits_of(expected));
        }
      }
}

// Tables in every layout: one row a point (C order), each column's points side by side, rows
// or columns apart, every other element, and strides of both signs; counts about the blocks of
// the fill into rows, degrees about its passes of columns, and a large degree at a few points;
// points that overflow, infinite and NaN among them. Each entry is bitwise legendre_table's own
// table of the same points, and every other double of the storage keeps its sentinel.
TEST(LegendreTable, TablesInAnyLayoutAreTheTableOfTheirPoints) {
  struct Layout {
    const char* name;
    std::ptrdiff_t point_stride;
    // The table's strides for `count` points and `columns` columns.
    std::ptrdiff_t (*row_stride)(std::ptrdiff_t count, std::ptrdiff_t columns);
    std::ptrdiff_t (*column_stride)(std::ptrdiff_t count, std::ptrdiff_t columns);
  };
  using Size = std::ptrdiff_t;
  const Layout layouts[] = {
      {"C order", 1, [](Size, Size c) { return c; }, [](Size, Size) -> Size { return 1; }},
      {"Fortran order", 1, [](Size, Size) -> Size { return 1; }, [](Size n, Size) { return n; }},
      {"rows apart", -1, [](Size, Size c) { return c + 3; }, [](Size, Size) -> Size { return 1; }},
      {"every other element", 2, [](Size, Size c) { return 2 * c; },
       [](Size, Size) -> Size { return 2; }},
      {"both strides negative", 1, [](Size, Size c) { return -c; },
       [](Size, Size) -> Size { return -1; }},
      {"rows strided, columns apart", 0, [](Size, Size) -> Size { return 2; },
       [](Size n, Size) { return -(2 * n + 1); }},
  };
  struct Shape {
    std::int32_t count;
    double degree;
  };
  std::vector<Shape> shapes;
  for (std::int32_t count : {0, 1, 63, 64, 65, 200})
    for (double degree : {-1.0, 0.0, 1.0, 2.0, 32.0, 63.0, 64.0, 65.0, 129.0})
      shapes.push_back({count, degree});
  shapes.push_back({3, 1000.0});
  shapes.push_back({4500, 5.0});
  const double sentinel = std::bit_cast<double>(std::uint64_t{0x7ff4'0000'5e47'1e71});
  const double infinity = std::numeric_limits<double>::infinity();
  std::mt19937_64 random(1618);
  std::uniform_real_distribution<double> inside(-0.25, 1.25);
  for (const Shape& shape : shapes)
    for (const Layout& layout : layouts) {
      const std::int32_t count = shape.count;
      const std::int32_t columns = legendre_column_count(shape.degree);
      SCOPED_TRACE(testing::Message()
                   << layout.name << ", count " << count << ", N = " << shape.degree);
      const std::ptrdiff_t step = std::abs(layout.point_stride);
      std::vector<double> source(std::max<std::ptrdiff_t>(1, step * (count - 1) + 1));
      for (double& x : source) x = inside(random);
      const double odd_points[] = {std::numeric_limits<double>::quiet_NaN(), infinity, -infinity,
                                   1e300};
      for (std::size_t k = 0; k < std::size(odd_points) && 17 * k < source.size(); ++k)
        source[17 * k] = odd_points[k];
      const double* first = layout.point_stride < 0 ? &source.back() : source.data();
      std::vector<double> points(count);
      for (std::int32_t i = 0; i < count; ++i) points[i] = first[i * layout.point_stride];
      std::vector<double> fresh(static_cast<std::size_t>(count) * columns);
      legendre_table(points.data(), count, shape.degree, fresh.data());

      const std::ptrdiff_t rows = layout.row_stride(count, columns);
      const std::ptrdiff_t apart = layout.column_stride(count, columns);
      // The storage spans every entry, with one sentinel before the lowest and after the highest.
      std::ptrdiff_t low = 0, high = 0;
      for (const std::ptrdiff_t corner :
           {rows * (count - 1), apart * (columns - 1), rows * (count - 1) + apart * (columns - 1)})
        if (count > 0 && columns > 0) low = std::min(low, corner), high = std::max(high, corner);
      std::vector<double> expected(high - low + 3, sentinel);
      double* const origin = expected.data() + 1 - low;
      for (std::int32_t k = 0; k < columns; ++k)
        for (std::int32_t i = 0; i < count; ++i)
          origin[i * rows + k * apart] = fresh[i + static_cast<std::size_t>(k) * count];
      for (const LegendreFill fill : all_fills) {
        std::vector<double> storage(expected.size(), sentinel);
        legendre_table_laid_out(fill, first, layout.point_stride, count, shape.degree,
                                storage.data() + 1 - low, rows, apart);
        EXPECT_EQ(bits_of(storage), bits_of(expected)) << "fill " << static_cast<int>(fill);
      }
    }
}

// A table filled a chunk of rows at a time, as a caller with more rows than one call takes
// does: each chunk's points and first row, and the whole table's column stride.
TEST(LegendreTable, ChunksOfRowsMakeTheWholeTable) {
  const std::int32_t n = 5000;
  const double degree = 9;
  std::mt19937_64 random(27);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> points(n);
  for (double& x : points) x = unit(random);
  std::vector<double> whole(static_cast<std::size_t>(n) * 10);
  legendre_table(points.data(), n, degree, whole.data());
  for (const std::int32_t chunk : {1, 777, 2048, 2500}) {
    std::vector<double> chunked(whole.size(), 7.0);
    for (std::int32_t start = 0; start < n; start += chunk)
      legendre_table_strided(points.data() + start, 1, std::min(chunk, n - start), degree,
                             chunked.data() + start, n);
    EXPECT_EQ(bits_of(chunked), bits_of(whole)) << "chunks of " << chunk;
  }
}

// Whole tables over points inside and outside [0, 1] against the pointwise order, bitwise (every
// NaN as one): t = 0 (exact zeros of both signs), t within a few units of 0 (tiny values), |t|
// up to the largest double (values overflowing to infinities, then NaNs from inf - inf), NaN
// and infinite points, in blocks of their own and among ordinary points.
TEST(LegendreTable, EveryFillIsThePointwiseOrderOutsideTheUnitInterval) {
  const double infinity = std::numeric_limits<double>::infinity();
  const std::vector<double> special = {0.5,
                                       0.5 + 0x1p-53,
                                       0.5 - 0x1p-54,
                                       0.5 + 0x1p-40,
                                       0.5 - 3e-16,
                                       -0.25,
                                       1.25,
                                       2.0,
                                       -1.0,
                                       3.5,
                                       1e3,
                                       -1e5,
                                       1e10,
                                       -1e10,
                                       1e150,
                                       -1e150,
                                       1e300,
                                       DBL_MAX,
                                       -DBL_MAX,
                                       0.0,
                                       1.0,
                                       std::bit_cast<double>(std::uint64_t{1}),
                                       infinity,
                                       -infinity,
                                       std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(404);
  std::uniform_real_distribution<double> unit(0.0, 1.0), wide(-3.0, 4.0);
  std::vector<double> points(2048 + 1000);
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i] = i < 2048 ? unit(random) : wide(random);
  for (std::size_t k = 0; k < special.size(); ++k) points[2048 + 37 * k] = special[k];
  for (const std::vector<double>& row : {special, points})
    for (const double degree : {2.0, 3.0, 9.0, 64.0, 255.0, 300.0}) {
      const auto n = static_cast<std::int32_t>(row.size());
      std::vector<double> pointwise(row.size() * legendre_column_count(degree));
      legendre_table_pointwise(row.data(), n, degree, pointwise.data());
      for (const LegendreFill fill : all_fills)
        EXPECT_EQ(bits_nan_as_one(table_of(row, degree, fill)), bits_nan_as_one(pointwise))
            << "n = " << n << ", N = " << degree << ", fill " << static_cast<int>(fill);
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
      legendre_table_filled(fill, points.data(), 1, n, degree, table, n);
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
}  // namespace legendre
