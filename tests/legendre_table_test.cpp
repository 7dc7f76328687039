#include "legendre_table.h"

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

#include "legendre_pointwise.h"

namespace {

// Every way of filling that legendre_table_filled offers. Each takes the widest kernel this
// build and processor give it, so where there is no AVX-512 the first two are the same kernel;
// the narrower kernels are run on the emulated processor models and the cross builds.
const LegendreFill all_fills[] = {LegendreFill::in_place, LegendreFill::in_place_widest,
                                  LegendreFill::in_place_divided};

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

// The quotients of every kernel against the division, bitwise (every NaN as one).
void expect_quotients_are_divisions(const std::vector<double>& numerators, std::int32_t divisor) {
  std::vector<double> divided;
  for (double a : numerators) divided.push_back(a / static_cast<double>(divisor));
  for (const LegendreFill fill : all_fills) {
    std::vector<double> quotients(numerators.size(), 7.0);
    legendre_quotients(fill, numerators.data(), static_cast<std::int32_t>(numerators.size()),
                       divisor, quotients.data());
    EXPECT_EQ(bits_nan_as_one(quotients), bits_nan_as_one(divided))
        << "divisor " << divisor << ", fill " << static_cast<int>(fill);
  }
}

double with_bits(std::uint64_t bits) {
  return std::bit_cast<double>(bits);
}

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A double of random sign and significand in the binade [2^e, 2^(e+1)).
double random_in_binade(std::mt19937_64& random, int e) {
  const std::uint64_t significand = random() >> 12;
  return with_bits((random() & (std::uint64_t{1} << 63)) |
                   (static_cast<std::uint64_t>(e + 1023) << 52) | significand);
}

// Numerators inside the fused quotient's range, so that the fused kernels take it for all of
// them: random significands over the binades from 2^-880 to 2^980, powers of two, and numerators
// whose quotient lies next to a midpoint m between two doubles q and q+: a = b m as near as a
// double can be, and its neighbours, so that a/b is within a few units of a of m, as close as
// integers allow. The q include the doubles on either side of a power of two, where the spacing
// changes.
std::vector<double> numerators_for(std::int32_t divisor, std::mt19937_64& random, int count) {
  const double b = divisor;
  std::vector<double> numerators;
  std::uniform_int_distribution<int> binade(-880, 980), result_binade(-850, 950);
  for (int k = 0; k < count; ++k) numerators.push_back(random_in_binade(random, binade(random)));
  for (int e = -880; e <= 980; e += 37)
    numerators.push_back(std::ldexp(e % 2 == 0 ? 1.0 : -1.0, e));
  for (int k = 0; k < count; ++k) {
    const int e = result_binade(random);
    const double power = std::ldexp(1.0, e);
    const double q = k % 4 == 0   ? power
                     : k % 4 == 1 ? std::nextafter(power, 0.0)
                                  : random_in_binade(random, e);
    const double half_unit = (std::nextafter(q, q * 2) - q) / 2;  // m = q + half_unit
    const double product = b * q, error = std::fma(b, q, -product);
    double a = product + (error + b * half_unit);
    for (int step = 0; step < 2; ++step) a = std::nextafter(a, 0.0);
    for (int step = 0; step < 5; ++step, a = std::nextafter(a, a * 2)) numerators.push_back(a);
  }
  return numerators;
}

TEST(LegendreQuotient, IsTheDivisionForEveryDivisorUpToAFewThousand) {
  std::mt19937_64 random(2718);
  for (std::int32_t divisor = 2; divisor <= 4096; ++divisor)
    expect_quotients_are_divisions(numerators_for(divisor, random, 12), divisor);
}

// The largest divisors a table meets (its column count is below 2^31), and odd ones with long
// reciprocals among them.
TEST(LegendreQuotient, IsTheDivisionForDivisorsNearTwoToThe31) {
  std::mt19937_64 random(31);
  std::vector<std::int32_t> divisors = {2147483647, 2147483646, 2147483645, 2147483643, 1073741825,
                                        1073741824, 1073741823, 1610612736, 1999999999, 2147450879};
  std::uniform_int_distribution<std::int32_t> large(1 << 30, 2147483647);
  for (int k = 0; k < 40; ++k) divisors.push_back(large(random));
  for (const std::int32_t divisor : divisors)
    expect_quotients_are_divisions(numerators_for(divisor, random, 300), divisor);
}

// Numerators at and past the ends of the fused quotient's range [2^-900, 2^1000), each alone,
// where the fused quotient would be wrong or might be: zeros of both signs, subnormals, the
// smallest and largest normals, infinities and NaNs (and subnormals whose fused quotient is off,
// such as 9 * 2^-1074 / 6, with its tie).
TEST(LegendreQuotient, IsTheDivisionAtTheEdgesOfItsRange) {
  std::vector<double> edges = {0.0,
                               with_bits(1),
                               with_bits(9),
                               with_bits(0x000f'ffff'ffff'ffff),
                               DBL_MIN,
                               std::nextafter(DBL_MIN, 1.0),
                               std::nextafter(0x1p-900, 0.0),
                               0x1p-900,
                               std::nextafter(0x1p-900, 1.0),
                               std::nextafter(0x1p1000, 0.0),
                               0x1p1000,
                               std::nextafter(0x1p1000, infinity),
                               DBL_MAX,
                               infinity,
                               nan,
                               with_bits(0x7ff0'0000'0000'0001),
                               with_bits(0x7ff8'dead'beef'0001)};
  std::mt19937_64 random(1074);
  std::uniform_int_distribution<int> tiny_binade(-1022, -901);
  for (int k = 0; k < 40; ++k) {
    edges.push_back(with_bits(random() >> 12));  // a subnormal
    edges.push_back(random_in_binade(random, tiny_binade(random)));
  }
  const std::size_t positive = edges.size();
  for (std::size_t k = 0; k < positive; ++k) edges.push_back(-edges[k]);
  for (std::int32_t divisor : {2, 3, 5, 6, 7, 10, 12, 96, 1023, 65535, 2147483647})
    for (const double a : edges) {
      SCOPED_TRACE(testing::Message()
                   << "numerator bits " << std::hex << std::bit_cast<std::uint64_t>(a));
      expect_quotients_are_divisions({a}, divisor);
    }
  // Every subnormal numerator of the first hundred units against the small divisors.
  std::vector<double> subnormals;
  for (std::uint64_t units = 1; units <= 100; ++units) subnormals.push_back(with_bits(units));
  for (std::int32_t divisor = 2; divisor <= 64; ++divisor)
    for (const double a : subnormals) expect_quotients_are_divisions({a}, divisor);
}

// One numerator out of range at every position of a row in range: the vector kernels' guard
// must see it in every lane and in the loop's remainder, and the row is then still the division.
TEST(LegendreQuotient, SeesANumeratorOutOfRangeInEveryLane) {
  std::mt19937_64 random(8);
  std::vector<double> row = numerators_for(7, random, 3);
  row.resize(37);
  for (const double outside :
       {infinity, -infinity, -0.0, 0.0, with_bits(9), -0x1p-1000, 0x1p1020, nan})
    for (std::size_t position = 0; position < row.size(); ++position) {
      SCOPED_TRACE(testing::Message() << outside << " at " << position);
      std::vector<double> numerators = row;
      numerators[position] = outside;
      expect_quotients_are_divisions(numerators, 6);
    }
}

// Whole tables over points inside and outside [0, 1] against the pointwise order, bitwise (every
// NaN as one): t = 0 (exact zeros of both signs), t within a few units of 0 (tiny values), |t|
// up to the largest double (values overflowing to infinities, then NaNs from inf - inf), NaN
// and infinite points. A block of ordinary points in front shows that a block keeps its fused
// quotients when another one falls back.
TEST(LegendreTable, EveryFillIsThePointwiseOrderOutsideTheUnitInterval) {
  std::vector<double> special = {0.5,    0.5 + 0x1p-53, 0.5 - 0x1p-54, 0.5 + 0x1p-40, 0.5 - 3e-16,
                                 -0.25,  1.25,          2.0,           -1.0,          3.5,
                                 1e3,    -1e5,          1e10,          -1e10,         1e150,
                                 -1e150, 1e300,         DBL_MAX,       -DBL_MAX,      0.0,
                                 1.0,    with_bits(1),  infinity,      -infinity,     nan};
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

// The fused quotient is taken where the processor has fused multiply-adds and the kernel is
// built for them, and never by the dividing fill.
TEST(LegendreTable, TakesTheFusedQuotientWhereThereAreFusedMultiplyAdds) {
  EXPECT_FALSE(legendre_quotient_is_fused(LegendreFill::in_place_divided));
  const bool fused = legendre_quotient_is_fused(LegendreFill::in_place);
  std::printf("legendre_table: %s quotient\n", fused ? "fused" : "divided");
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
  EXPECT_EQ(fused, __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"));
#elif defined(__aarch64__) && defined(__GNUC__)
  EXPECT_TRUE(fused);
#endif
  EXPECT_EQ(legendre_quotient_is_fused(LegendreFill::in_place_widest), fused);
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
