// The C library against the compute routines it is built from, through every form it offers:
// one vector, many with strides, tables with strides; calls it must refuse write nothing; and
// many threads at once give the bits of one.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "endresid/residual_estimate.h"
#include "endseries/rounded_series.h"
#include "legendre/legendre_table.h"
#include "legendremodes.h"
#include "tests/support/help_texts.h"

namespace {

// No random input equals this value, since random_values stays within 4 in magnitude, and it is
// exact in binary, so an untouched place compares equal to it.
constexpr double sentinel = 7.5;

// Scales a draw from [-1, 1) by a power of two from 2^-8 to 2^2, so the values vary widely in size
// but stay within 4 in magnitude. The tests compute their expected results from the same values,
// so none relies on a particular draw.
std::vector<double> random_values(std::size_t count, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-8, 2);
  std::vector<double> values(count);
  for (double& x : values) x = std::ldexp(uniform(random), exponent(random));
  return values;
}

// Stricter than ==: 0.0 and -0.0 differ here, while two NaNs with the same payload match.
bool same_bits(double x, double y) {
  return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

TEST(Library, StatesTheVersionOfTheBuild) {
  EXPECT_STREQ(lm_version(), PROJECT_VERSION);
  EXPECT_STREQ(LM_VERSION, PROJECT_VERSION);
}

// Many mode vectors, each laid out with its own strides, in and out, against end_series one
// vector at a time; and only the strided places of the rows are written.
TEST(Library, ManyEndSeriesWithStridesAreEachVectorsOwn) {
  struct Layout {
    ptrdiff_t vector_stride, entry_stride, row_stride, coefficient_stride;
  };
  const Layout layouts[] = {{LM_ENDSERIES_MODES, 1, LM_ENDSERIES_COEFFICIENTS, 1},
                            {1, 5, 1, 5},
                            {-2 * LM_ENDSERIES_MODES, 2, 3 * LM_ENDSERIES_COEFFICIENTS, 3},
                            {0, 1, LM_ENDSERIES_COEFFICIENTS, 1}};
  const std::size_t count = 5;
  for (const Layout& layout : layouts) {
    const std::vector<double> storage = random_values(4000, 3);
    const double* p = storage.data() + 2000;
    std::vector<std::vector<double>> rows(4, std::vector<double>(2000, sentinel));
    const auto at = [&](std::size_t k, int j) {
      return 1000 + static_cast<ptrdiff_t>(k) * layout.row_stride + j * layout.coefficient_stride;
    };
    lm_endseries_many(count, p, layout.vector_stride, layout.entry_stride, rows[0].data() + 1000,
                      rows[1].data() + 1000, rows[2].data() + 1000, rows[3].data() + 1000,
                      layout.row_stride, layout.coefficient_stride);
    std::vector<std::vector<bool>> written(4, std::vector<bool>(2000, false));
    for (std::size_t k = 0; k < count; ++k) {
      double modes[LM_ENDSERIES_MODES];
      for (int i = 0; i < LM_ENDSERIES_MODES; ++i)
        modes[i] = p[static_cast<ptrdiff_t>(k) * layout.vector_stride + i * layout.entry_stride];
      endseries::EndSeriesValues expected;
      endseries::end_series(expected.rows(), modes);
      double single[4][LM_ENDSERIES_COEFFICIENTS];
      lm_endseries(modes, single[0], single[1], single[2], single[3]);
      for (int r = 0; r < 4; ++r)
        for (int j = 0; j < LM_ENDSERIES_COEFFICIENTS; ++j) {
          EXPECT_TRUE(same_bits(rows[r][at(k, j)], expected.row[r][j]))
              << "vector " << k << ", row " << r << ", coefficient " << j;
          EXPECT_TRUE(same_bits(single[r][j], expected.row[r][j]));
          written[r][at(k, j)] = true;
        }
    }
    for (int r = 0; r < 4; ++r)
      for (std::size_t i = 0; i < rows[r].size(); ++i)
        if (!written[r][i]) {
          ASSERT_EQ(rows[r][i], sentinel) << "row " << r << " at " << i;
        }
  }
}

// The rows may be the mode vector's own storage.
TEST(Library, EndSeriesRowsMayOverlapTheModeVector) {
  std::vector<double> storage = random_values(4 * LM_ENDSERIES_COEFFICIENTS, 5);
  endseries::EndSeriesValues expected;
  endseries::end_series(expected.rows(), storage.data());
  double* a = storage.data();
  lm_endseries(a, a, a + 8, a + 16, a + 24);
  for (int r = 0; r < 4; ++r)
    for (int j = 0; j < LM_ENDSERIES_COEFFICIENTS; ++j)
      EXPECT_TRUE(same_bits(storage[r * 8 + j], expected.row[r][j]));
}

TEST(Library, ManyErrorMeasuresWithStridesAreEachVectorsOwn) {
  const std::vector<double> storage = random_values(2000, 7);
  const double* q = storage.data() + 1000;
  for (const ptrdiff_t vector_stride : {ptrdiff_t{LM_ENDRESID_MODES}, ptrdiff_t{-3}, ptrdiff_t{1}})
    for (const ptrdiff_t entry_stride : {ptrdiff_t{1}, ptrdiff_t{-4}, ptrdiff_t{6}}) {
      std::vector<double> e(40, sentinel);
      lm_endresid_many(6, q, vector_stride, entry_stride, e.data() + 20, -3);
      for (std::size_t k = 0; k < 6; ++k) {
        double modes[LM_ENDRESID_MODES], expected, constant;
        for (int i = 0; i < LM_ENDRESID_MODES; ++i)
          modes[i] = q[static_cast<ptrdiff_t>(k) * vector_stride + i * entry_stride];
        endresid::residual_estimate(&expected, &constant, modes);
        EXPECT_TRUE(same_bits(e[20 - 3 * k], expected)) << k;
        EXPECT_TRUE(same_bits(lm_endresid(modes), expected)) << k;
      }
      for (std::size_t i = 0; i < e.size(); ++i)
        if (i > 20 || (20 - i) % 3 != 0 || (20 - i) / 3 >= 6) {
          EXPECT_EQ(e[i], sentinel) << i;
        }
    }
}

// Tables with strided points and columns further apart than the points, against the
// contiguous table; the entries between the columns stay as they were.
TEST(Library, LegendreTablesWithStridesAreTheTableOfTheirPoints) {
  const std::vector<double> storage = random_values(600, 11);
  const double* x = storage.data() + 300;
  for (const ptrdiff_t x_stride : {ptrdiff_t{1}, ptrdiff_t{2}, ptrdiff_t{-1}, ptrdiff_t{-3}})
    for (const int degree : {-1, 0, 1, 2, 9, 40}) {
      const std::size_t n = 37;
      const ptrdiff_t column_stride = 45;
      std::vector<double> points(n);
      for (std::size_t i = 0; i < n; ++i) points[i] = x[static_cast<ptrdiff_t>(i) * x_stride];
      const std::size_t columns = static_cast<std::size_t>(degree + 1);
      std::vector<double> expected(n * columns);
      legendre::legendre_table(points.data(), static_cast<std::int32_t>(n), degree,
                               expected.data());
      std::vector<double> plain(n * columns + 1, sentinel), strided(column_stride * 42, sentinel);
      lm_legendre(points.data(), n, degree, plain.data());
      lm_legendre_strided(x, n, x_stride, degree, strided.data(), column_stride);
      for (std::size_t k = 0; k < columns; ++k)
        for (std::size_t i = 0; i < n; ++i) {
          ASSERT_TRUE(same_bits(plain[i + k * n], expected[i + k * n]));
          ASSERT_TRUE(same_bits(strided[i + k * column_stride], expected[i + k * n]))
              << "stride " << x_stride << ", degree " << degree << ": " << i << ", " << k;
        }
      EXPECT_EQ(plain.back(), sentinel);
      for (std::size_t at = 0; at < strided.size(); ++at)
        if (at % column_stride >= n || at / column_stride >= columns) {
          ASSERT_EQ(strided[at], sentinel) << at;
        }
    }
}

// A degree the table cannot have, or columns that would overlap, write nothing and return the
// code of what is refused, the degree first; every other call returns LM_SUCCESS.
TEST(Library, LegendreCallsItCannotServeWriteNothingAndSayWhy) {
  const double x[3] = {0.25, 0.5, 1.0};
  struct Case {
    int degree;
    ptrdiff_t column_stride;
    int status;
  };
  const Case refused[] = {{-2, 3, LM_BAD_DEGREE},
                          {-1000, 3, LM_BAD_DEGREE},
                          {INT_MIN, 3, LM_BAD_DEGREE},
                          {INT_MAX, 3, LM_BAD_DEGREE},
                          {INT_MAX, 2, LM_BAD_DEGREE},
                          {-2, -3, LM_BAD_DEGREE},
                          {2, 2, LM_COLUMNS_OVERLAP},
                          {2, -3, LM_COLUMNS_OVERLAP},
                          {1, 2, LM_COLUMNS_OVERLAP},
                          {1, 0, LM_COLUMNS_OVERLAP},
                          {1, -1, LM_COLUMNS_OVERLAP},
                          {40, 1, LM_COLUMNS_OVERLAP},
                          {1, PTRDIFF_MIN, LM_COLUMNS_OVERLAP}};
  for (const Case c : refused) {
    std::vector<double> table(16, sentinel);
    EXPECT_EQ(lm_legendre_strided(x, 3, 1, c.degree, table.data(), c.column_stride), c.status)
        << c.degree << ", " << c.column_stride;
    for (double v : table) ASSERT_EQ(v, sentinel) << c.degree << ", " << c.column_stride;
  }
  for (const int degree : {-2, INT_MAX}) {
    std::vector<double> table(16, sentinel);
    EXPECT_EQ(lm_legendre(x, 3, degree, table.data()), LM_BAD_DEGREE);
    for (double v : table) ASSERT_EQ(v, sentinel);
  }
  // No columns need no table, and one column no stride at all; the largest degree is served.
  std::vector<double> table(16, sentinel);
  EXPECT_EQ(lm_legendre_strided(x, 3, 1, -1, table.data(), -5), LM_SUCCESS);
  for (double v : table) ASSERT_EQ(v, sentinel);
  EXPECT_EQ(lm_legendre_strided(x, 3, 1, 0, table.data(), 0), LM_SUCCESS);
  EXPECT_EQ(table[0], 1.0);
  EXPECT_EQ(table[2], 1.0);
  EXPECT_EQ(table[3], sentinel);
  EXPECT_EQ(lm_legendre(x, 3, 2, table.data()), LM_SUCCESS);
  EXPECT_EQ(table[8], 1.0);
  EXPECT_EQ(lm_legendre(x, 0, INT_MAX - 1, nullptr), LM_SUCCESS);
}

// Each status has a text of its own, which says what was refused; a number that is no status
// gets one text of its own too.
TEST(Library, EveryStatusHasItsOwnText) {
  const int statuses[] = {LM_SUCCESS, LM_BAD_DEGREE, LM_COLUMNS_OVERLAP};
  const std::string unknown = lm_status_text(-1);
  std::vector<std::string> texts;
  for (const int status : statuses) {
    const std::string text = lm_status_text(status);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text, unknown) << status;
    for (const std::string& other : texts) EXPECT_NE(text, other) << status;
    texts.push_back(text);
  }
  EXPECT_NE(texts[1].find("degree"), std::string::npos) << texts[1];
  EXPECT_NE(texts[2].find("columns"), std::string::npos) << texts[2];
  for (const int other : {3, 100, INT_MAX, INT_MIN}) EXPECT_EQ(lm_status_text(other), unknown);
}

// The text of LM_BAD_DEGREE states the degrees the library serves, those the hosts' check of a
// degree takes: its least is served and one less refused, its largest too, and its power of two
// is the number it gives beside it; the header and the manual's page on installing state the same.
TEST(Library, TheDegreeStatusStatesTheDegreesServed) {
  const std::string text = lm_status_text(LM_BAD_DEGREE);
  std::smatch stated;
  ASSERT_TRUE(std::regex_search(
      text, stated, std::regex(R"(at least (-?\d+) and at most 2\^(\d+) - (\d+) \((\d+)\))")))
      << text;
  const long least = std::stol(stated[1]), largest = std::stol(stated[4]);
  EXPECT_EQ((1L << std::stoi(stated[2])) - std::stol(stated[3]), largest) << text;
  const double x = 0.5;
  for (const auto& [degree, status] : {std::pair{least, LM_SUCCESS},
                                       {least - 1, LM_BAD_DEGREE},
                                       {largest, LM_SUCCESS},
                                       {largest + 1, LM_BAD_DEGREE}})
    EXPECT_EQ(lm_legendre(&x, 0, static_cast<int>(degree), nullptr), status) << degree;
  // The header's templates and the manual say the same of the degrees they refuse.
  const std::regex refused(R"(degree below (-?\d+) or above 2\^(\d+) - (\d+))");
  for (const char* file :
       {"bindings/c/legendremodes.h.in", "bindings/c/legendre.h.in", "doc/installing.rst"}) {
    const std::string said = help_texts::contents_of(file);
    int statements = 0;
    for (auto it = std::sregex_iterator(said.begin(), said.end(), refused);
         it != std::sregex_iterator(); ++it, ++statements)
      EXPECT_EQ((std::pair{std::stol((*it)[1]), (1L << std::stoi((*it)[2])) - std::stol((*it)[3])}),
                (std::pair{least, largest}))
          << file << ": " << it->str();
    EXPECT_GT(statements, 0) << file << " says nothing of the degrees refused";
  }
}

// No vectors: nothing is read and nothing written (no pointer need hold anything).
TEST(Library, NoModeVectorsTouchNothing) {
  double e = sentinel, rows[4] = {sentinel, sentinel, sentinel, sentinel};
  lm_endresid_many(0, nullptr, LM_ENDRESID_MODES, 1, nullptr, 1);
  lm_endseries_many(0, nullptr, LM_ENDSERIES_MODES, 1, nullptr, nullptr, nullptr, nullptr,
                    LM_ENDSERIES_COEFFICIENTS, 1);
  const double nothing[1] = {std::nan("")};
  lm_endresid_many(0, nothing, 1, 1, &e, 1);
  lm_endseries_many(0, nothing, 1, 1, rows, rows + 1, rows + 2, rows + 3, 1, 1);
  EXPECT_EQ(e, sentinel);
  for (double v : rows) EXPECT_EQ(v, sentinel);
}

// The batched forms may write each vector's outputs over its own entries, or over those of the
// vectors before it, as the header allows: each vector is read whole before its outputs are
// written, in order.
TEST(Library, BatchedOutputsMayLieOverTheVectorsAlreadyRead) {
  const std::size_t count = 6, stride = 32;
  for (const std::size_t back : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE("the outputs of each vector over the entries of the one " + std::to_string(back) +
                 " before it");
    const std::vector<double> values = random_values((count + 2) * stride, 23 + back);
    std::vector<double> storage = values;
    double* const vectors = storage.data() + 2 * stride;
    double* const rows = vectors - back * stride;
    lm_endseries_many(count, vectors, stride, 1, rows, rows + 8, rows + 16, rows + 24, stride, 1);
    std::vector<double> measures = values;
    double* const q = measures.data() + 2 * stride;
    double* const e = q - back * stride;
    lm_endresid_many(count, q, stride, 1, e, stride);
    for (std::size_t k = 0; k < count; ++k) {
      const double* modes = values.data() + (k + 2) * stride;
      endseries::EndSeriesValues expected;
      endseries::end_series(expected.rows(), modes);
      for (int r = 0; r < 4; ++r)
        for (int j = 0; j < LM_ENDSERIES_COEFFICIENTS; ++j)
          EXPECT_TRUE(same_bits(rows[k * stride + r * 8 + j], expected.row[r][j]))
              << "vector " << k << ", row " << r << ", coefficient " << j;
      double measure, constant;
      endresid::residual_estimate(&measure, &constant, modes);
      EXPECT_TRUE(same_bits(e[k * stride], measure)) << "vector " << k;
    }
  }
}

// The chunks a table of any length is filled in: each of at most the chunk's rows, one after
// another from the first row, each from its own points into its own rows with the whole table's
// column stride, together the whole table. Shown with chunks far shorter than the library's
// 2^31 - 1 rows, which the C library's tables of more points are filled in.
struct ChunkFill {
  const double* points;
  std::int32_t count;
  double* table;
  ptrdiff_t column_stride;
};
std::vector<ChunkFill> chunk_fills;
void recording_fill(const double* points, ptrdiff_t point_stride, std::int32_t count, double degree,
                    double* table, ptrdiff_t column_stride) {
  chunk_fills.push_back({points, count, table, column_stride});
  legendre::legendre_table_strided(points, point_stride, count, degree, table, column_stride);
}

TEST(Library, LegendreTablesOfAnyLengthAreFilledInChunks) {
  const std::vector<double> storage = random_values(300, 29);
  const std::size_t n = 37;
  const ptrdiff_t column_stride = 41;
  const int degree = 5;
  for (const ptrdiff_t x_stride : {ptrdiff_t{1}, ptrdiff_t{-2}, ptrdiff_t{3}})
    for (const std::int32_t chunk : {1, 2, 5, 36, 37, 38, 1000}) {
      SCOPED_TRACE("points " + std::to_string(x_stride) + " apart, chunks of " +
                   std::to_string(chunk));
      const double* x = storage.data() + 150;
      std::vector<double> whole(column_stride * (degree + 1), sentinel), chunked = whole;
      ASSERT_EQ(lm_legendre_strided(x, n, x_stride, degree, whole.data(), column_stride),
                LM_SUCCESS);
      chunk_fills.clear();
      legendre::legendre_table_in_chunks(x, x_stride, n, degree, chunked.data(), column_stride,
                                         chunk, recording_fill);
      EXPECT_EQ(std::memcmp(chunked.data(), whole.data(), whole.size() * sizeof(double)), 0);
      std::size_t row = 0;
      for (const ChunkFill& fill : chunk_fills) {
        EXPECT_GE(fill.count, 1);
        EXPECT_LE(fill.count, chunk);
        EXPECT_EQ(fill.points, x + static_cast<ptrdiff_t>(row) * x_stride);
        EXPECT_EQ(fill.table, chunked.data() + row);
        EXPECT_EQ(fill.column_stride, column_stride);
        row += static_cast<std::size_t>(fill.count);
      }
      EXPECT_EQ(row, n);
    }
}

// Many threads calling every function at once give the bits of one thread.
TEST(Library, EveryFunctionIsSafeToCallFromManyThreadsAtOnce) {
  const std::size_t vectors = 400, points = 3000;
  const int degree = 24;
  const std::vector<double> modes = random_values(vectors * LM_ENDRESID_MODES, 13);
  const std::vector<double> x = random_values(points, 17);
  struct Results {
    std::vector<double> series, measures, table;
  };
  // The calls share only modes and x, which they read, and each builds its own Results, so threads
  // can disturb one another only inside the library.
  const auto compute = [&] {
    Results results{std::vector<double>(vectors * 32), std::vector<double>(vectors),
                    std::vector<double>(points * (degree + 1))};
    for (std::size_t k = 0; k < vectors; ++k) {
      const double* p = modes.data() + k * LM_ENDRESID_MODES;
      double* rows = results.series.data() + 32 * k;
      lm_endseries(p, rows, rows + 8, rows + 16, rows + 24);
      results.measures[k] = lm_endresid(p);
    }
    lm_legendre(x.data(), points, degree, results.table.data());
    return results;
  };
  const Results alone = compute();
  // Sized before a thread starts, so the references the threads hold stay valid; each thread
  // writes its own element.
  std::vector<Results> each(8);
  std::vector<std::thread> threads;
  for (Results& results : each)
    threads.emplace_back([&results, &compute] {
      for (int round = 0; round < 5; ++round) results = compute();
    });
  for (std::thread& thread : threads) thread.join();
  for (const Results& results : each) {
    // Compares bytes, 8 per double, so even the sign of a zero counts. The joins above must come
    // first, as they end all writing to the results.
    EXPECT_EQ(std::memcmp(results.series.data(), alone.series.data(), alone.series.size() * 8), 0);
    EXPECT_EQ(
        std::memcmp(results.measures.data(), alone.measures.data(), alone.measures.size() * 8), 0);
    EXPECT_EQ(std::memcmp(results.table.data(), alone.table.data(), alone.table.size() * 8), 0);
  }
}

}  // namespace
