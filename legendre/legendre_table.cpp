// Built with floating-point contraction off: a fused multiply-add would change the last bit of
// the recurrence, and every value must be exactly the one the stated order of operations gives.
// Additions, multiplications and divisions are IEEE-exact in every vector width, so every way
// of filling below gives the same bits.
//
// The fill divides. A quotient from the column's reciprocal with one fused correction step is
// the correctly rounded one for every numerator and divisor of the table in the normal range,
// but with the guard that range needs it measured 25-45 % slower than the division on an AVX2
// processor whose divider takes 4 cycles for 4 lanes: commit a74bbf5 ("The quotient by j + 1
// without a division where there are fused multiply-adds") has it in this file, with its proof,
// and b32855b took it out again.
#include "legendre/legendre_table.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace legendre {
namespace {

// Points per block of the in-place fill: its five columns a pass (three read, two written) stay
// in the second-level cache, and longer runs of stores along each column keep the hardware's
// prefetch on them (measured a little faster than 512 at every table size).
constexpr std::int32_t in_place_block_points = 2048;

// Points per block of the streaming fill: its four live columns, t and the ones stay in the
// first-level cache with room to spare (256 measured about 5 % faster than 512 on a fresh table
// of 264 MB).
constexpr std::int32_t streaming_block_points = 256;

// A fill into rows (a table whose points lie apart in memory, such as one row a point) works on
// blocks of this many points, a pass of at most this many columns at a time: the pass is made
// in a buffer of its own, column by column as the recurrence gives it, and then stored into the
// table row by row, so that the table is written in the order of its memory (a row's columns
// next to each other) instead of once for every column over all of its rows.
constexpr std::int32_t row_block_points = 64;
constexpr std::int64_t row_block_columns = 64;
// The buffer's columns lie this many doubles apart: a little more than a block, so that the
// columns that one row reads fall into different sets of the first-level cache.
constexpr std::ptrdiff_t row_buffer_stride = row_block_points + 8;

#if defined(__GNUC__)
#define LEGENDRE_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define LEGENDRE_ALWAYS_INLINE inline
#endif

// On x86-64 Linux with GCC or clang the loader picks a 256-bit version where the processor has
// one (or the fill calls an AVX2 version of its own), and a 512-bit version is compiled for
// processors with AVX-512. GCC is told to prefer the 512-bit registers there; clang has no such
// word in its target attribute (it would ignore the whole attribute, and the version would be
// SSE2 code), and prefers them with AVX-512F by itself.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#define LEGENDRE_DISPATCH 1
#define LEGENDRE_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#define LEGENDRE_256_BIT_VECTORS __attribute__((target("avx2")))
#if defined(__clang__)
#define LEGENDRE_512_BIT_VECTORS __attribute__((target("avx512f")))
#else
#define LEGENDRE_512_BIT_VECTORS __attribute__((target("avx512f,prefer-vector-width=512")))
#endif
#else
#define LEGENDRE_WIDE_VECTORS
#if defined(__SSE2__)
// Without the run-time choice (MinGW for 32-bit x86 with -msse2 and for x86-64) SSE2 is all the
// build may assume: a 2-wide kernel of our own, written so that the divider is the one limit.
#define LEGENDRE_SSE2_KERNEL 1
#endif
#endif

// Bonnet: P_{j+1} = ((2j+1) t P_j - j P_{j-1}) / (j+1), in exactly this order.
LEGENDRE_ALWAYS_INLINE void next_column(std::int64_t j, const double* t, const double* p_j,
                                        const double* p_j_minus_1, double* p_j_plus_1,
                                        std::int32_t count) {
  const double odd = static_cast<double>(2 * j + 1);
  const double previous_weight = static_cast<double>(j);
  const double next = static_cast<double>(j + 1);
  for (std::int32_t i = 0; i < count; ++i)
    p_j_plus_1[i] = ((odd * t[i]) * p_j[i] - previous_weight * p_j_minus_1[i]) / next;
}

// P_{j+1} and P_{j+2} in one pass: t, P_{j-1} and P_j are read once for both, and P_{j+1}
// goes into the second recurrence as the value just stored.
LEGENDRE_ALWAYS_INLINE void next_two_columns(std::int64_t j, const double* t,
                                             const double* p_j_minus_1, const double* p_j,
                                             double* p_j_plus_1, double* p_j_plus_2,
                                             std::int32_t count) {
  const double odd = static_cast<double>(2 * j + 1), odd_next = static_cast<double>(2 * j + 3);
  const double weight = static_cast<double>(j), weight_next = static_cast<double>(j + 1);
  const double next = static_cast<double>(j + 1), next_next = static_cast<double>(j + 2);
  std::int32_t i = 0;
#if LEGENDRE_SSE2_KERNEL
  // Eight points an iteration, two at a time: the divisions of different points are independent,
  // so the divider never waits on them; each new column's lines are fetched a kilobyte ahead of
  // its stores, which otherwise stall on a table past the caches (20 % of the fill's time on
  // 264 MB). Same operations in the same order, so the same bits. Only points of this run are
  // fetched: past its end a column may be past the table's, and even a pointer formed there
  // and never read is undefined behaviour (the run's last lines are fetched by then anyway).
  constexpr std::int32_t ahead = 128;
  const __m128d vodd = _mm_set1_pd(odd), vodd_next = _mm_set1_pd(odd_next);
  const __m128d vweight = _mm_set1_pd(weight), vweight_next = _mm_set1_pd(weight_next);
  const __m128d vnext = _mm_set1_pd(next), vnext_next = _mm_set1_pd(next_next);
  for (; i + 8 <= count; i += 8) {
    if (i + ahead < count) {
      _mm_prefetch(reinterpret_cast<const char*>(p_j_plus_1 + i + ahead), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(p_j_plus_2 + i + ahead), _MM_HINT_T0);
    }
    for (std::int32_t k = i; k < i + 8; k += 2) {
      const __m128d tk = _mm_loadu_pd(t + k), pj = _mm_loadu_pd(p_j + k);
      const __m128d p1 = _mm_div_pd(_mm_sub_pd(_mm_mul_pd(_mm_mul_pd(vodd, tk), pj),
                                               _mm_mul_pd(vweight, _mm_loadu_pd(p_j_minus_1 + k))),
                                    vnext);
      _mm_storeu_pd(p_j_plus_1 + k, p1);
      _mm_storeu_pd(p_j_plus_2 + k, _mm_div_pd(_mm_sub_pd(_mm_mul_pd(_mm_mul_pd(vodd_next, tk), p1),
                                                          _mm_mul_pd(vweight_next, pj)),
                                               vnext_next));
    }
  }
#endif
  for (; i < count; ++i) {
    const double p1 = ((odd * t[i]) * p_j[i] - weight * p_j_minus_1[i]) / next;
    p_j_plus_1[i] = p1;
    p_j_plus_2[i] = ((odd_next * t[i]) * p1 - weight_next * p_j[i]) / next_next;
  }
}

// Block by block, two degrees a pass, each new column from the two before it in the table.
// Each block's t = 2x - 1 is first copied into a buffer of its own, so a strided read of the
// points costs nothing past that copy.
LEGENDRE_ALWAYS_INLINE void fill_in_place_body(const double* points, std::ptrdiff_t point_stride,
                                               std::int32_t n, double degree, double* table,
                                               std::ptrdiff_t stride) {
  const std::int64_t columns = legendre_column_count(degree);
  if (columns < 1) return;  // an n-by-0 table: nothing to write, and maybe no data at all
  double t[in_place_block_points];
  for (std::int32_t start = 0; start < n; start += in_place_block_points) {
    const std::int32_t count = std::min(in_place_block_points, n - start);
    double* row0 = table + start;
    for (std::int32_t i = 0; i < count; ++i) row0[i] = 1.0;
    if (columns >= 2) {
      const double* x = points + start * point_stride;
      double* p_1 = row0 + stride;
      if (point_stride == 1) {  // the loop the compiler vectorizes
        for (std::int32_t i = 0; i < count; ++i) p_1[i] = t[i] = 2.0 * x[i] - 1.0;
      } else {
        for (std::int32_t i = 0; i < count; ++i) p_1[i] = t[i] = 2.0 * x[i * point_stride] - 1.0;
      }
    }
    std::int64_t j = 1;
    for (; j + 2 < columns; j += 2) {
      const double* p_j = row0 + j * stride;
      next_two_columns(j, t, p_j - stride, p_j, row0 + (j + 1) * stride, row0 + (j + 2) * stride,
                       count);
    }
    if (j + 1 < columns) {
      const double* p_j = row0 + j * stride;
      next_column(j, t, p_j, p_j - stride, row0 + (j + 1) * stride, count);
    }
  }
}

// A block's column from the first-level cache into the table past the caches, in the widest
// non-temporal stores the version has: ordinary stores up to the first boundary of that width,
// then whole vectors. (With 16-byte stores the fill of a fresh table of 264 MB measured 1.2 times
// slower than with 64-byte ones, a cache line a store.) Each width is a function of its own
// target, which the fill of that target inlines: an intrinsic of a wider target may not be
// inlined into a function of the portable one, even one that is only ever inlined itself.
using PastCachesStore = void (*)(double* destination, const double* source, std::int32_t count);

// Ordinary stores up to the first boundary of `bytes` bytes in the destination: how many.
inline std::int32_t store_up_to_boundary(double* destination, const double* source,
                                         std::int32_t count, std::uintptr_t bytes) {
  std::int32_t i = 0;
  for (; i < count && reinterpret_cast<std::uintptr_t>(destination + i) % bytes != 0; ++i)
    destination[i] = source[i];
  return i;
}

inline void store_past_caches(double* destination, const double* source, std::int32_t count) {
  std::int32_t i = 0;
#if defined(__SSE2__)
  i = store_up_to_boundary(destination, source, count, 16);
  for (; i + 2 <= count; i += 2) _mm_stream_pd(destination + i, _mm_loadu_pd(source + i));
#endif
  std::copy(source + i, source + count, destination + i);
}

#if LEGENDRE_DISPATCH
LEGENDRE_256_BIT_VECTORS inline void store_past_caches_256(double* destination,
                                                           const double* source,
                                                           std::int32_t count) {
  std::int32_t i = store_up_to_boundary(destination, source, count, 32);
  for (; i + 4 <= count; i += 4) _mm256_stream_pd(destination + i, _mm256_loadu_pd(source + i));
  std::copy(source + i, source + count, destination + i);
}

LEGENDRE_512_BIT_VECTORS inline void store_past_caches_512(double* destination,
                                                           const double* source,
                                                           std::int32_t count) {
  std::int32_t i = store_up_to_boundary(destination, source, count, 64);
  for (; i + 8 <= count; i += 8) _mm512_stream_pd(destination + i, _mm512_loadu_pd(source + i));
  std::copy(source + i, source + count, destination + i);
}
#endif

// The doubles of a cache line.
constexpr std::int32_t line_doubles = 64 / sizeof(double);

// A streaming block's values of one column, computed from point `start` on, into the column: the
// points from the first cache line that begins in the block (the column's first point, in the
// first block) to the first line that begins after it. Each line of a column but its first and
// its last is so stored whole by one block, in one non-temporal store where the vectors are a
// line wide: a line whose ends two blocks store with ordinary stores is read into the caches
// first (about 1.5 times the time of the whole-line fill on a fresh table of 264 MB here, at the
// allocator's 16-byte offset). The block's values reach line_doubles - 1 points past it.
template <PastCachesStore store_past_caches>
LEGENDRE_ALWAYS_INLINE void store_block_of_column(double* column, const double* values,
                                                  std::int32_t start, std::int32_t n) {
  const auto to_line = static_cast<std::int32_t>(
      (-reinterpret_cast<std::uintptr_t>(column + start) & (64 - 1)) / sizeof(double));
  const std::int32_t from = start == 0 ? 0 : std::min(to_line, n - start);
  const std::int32_t to = std::min(streaming_block_points + to_line, n - start);
  store_past_caches(column + start + from, values + from, to - from);
}

// Block by block, two new columns a pass from the two before them, which alternate between two
// pairs of buffers; every column stored past the caches as it is made. A block's values are
// computed up to a line past it, for the lines that begin in it (the next block computes those
// points again, to the same bits).
template <PastCachesStore store_past_caches>
LEGENDRE_ALWAYS_INLINE void fill_streaming_body(const double* points, std::ptrdiff_t point_stride,
                                                std::int32_t n, double degree, double* table,
                                                std::ptrdiff_t stride) {
  const std::int64_t columns = legendre_column_count(degree);
  if (columns < 1) return;
  constexpr std::int32_t block = streaming_block_points, computed = block + line_doubles;
  alignas(64) double ones[computed], t[computed], live[4][computed];
  std::fill(ones, ones + computed, 1.0);
  for (std::int32_t start = 0; start < n; start += block) {
    const std::int32_t count = std::min(computed, n - start);
    store_block_of_column<store_past_caches>(table, ones, start, n);
    if (columns >= 2) {
      const double* x = points + start * point_stride;
      for (std::int32_t i = 0; i < count; ++i) t[i] = 2.0 * x[i * point_stride] - 1.0;
      store_block_of_column<store_past_caches>(table + stride, t, start, n);
    }
    const double *p_j_minus_1 = ones, *p_j = t;
    int pair = 0;
    std::int64_t j = 1;
    for (; j + 2 < columns; j += 2, pair ^= 1) {
      double *p_j_plus_1 = live[2 * pair], *p_j_plus_2 = live[2 * pair + 1];
      next_two_columns(j, t, p_j_minus_1, p_j, p_j_plus_1, p_j_plus_2, count);
      store_block_of_column<store_past_caches>(table + (j + 1) * stride, p_j_plus_1, start, n);
      store_block_of_column<store_past_caches>(table + (j + 2) * stride, p_j_plus_2, start, n);
      p_j_minus_1 = p_j_plus_1;
      p_j = p_j_plus_2;
    }
    if (j + 1 < columns) {
      next_column(j, t, p_j, p_j_minus_1, live[2 * pair], count);
      store_block_of_column<store_past_caches>(table + (j + 1) * stride, live[2 * pair], start, n);
    }
  }
#if defined(__SSE2__)
  _mm_sfence();  // the non-temporal stores are seen before whatever follows the fill
#endif
}

// Block by block of points, a pass of columns at a time into the buffer (each new column from
// the two before it, the pass's first two from the two the pass before left at the buffer's
// start), then the pass stored into each of the block's rows.
LEGENDRE_ALWAYS_INLINE void fill_rows_body(const double* points, std::ptrdiff_t point_stride,
                                           std::int32_t n, double degree, double* table,
                                           std::ptrdiff_t row_stride,
                                           std::ptrdiff_t column_stride) {
  const std::int64_t columns = legendre_column_count(degree);
  if (columns < 1) return;
  constexpr std::ptrdiff_t stride = row_buffer_stride;
  double buffer[(row_block_columns + 2) * stride];
  double t[row_block_points];
  double* const pass = buffer + 2 * stride;  // the pass's first column; the two before it ahead
  for (std::int32_t start = 0; start < n; start += row_block_points) {
    const std::int32_t count = std::min(row_block_points, n - start);
    const double* x = points + start * point_stride;
    for (std::int32_t i = 0; i < count; ++i) t[i] = 2.0 * x[i * point_stride] - 1.0;
    double* rows = table + start * row_stride;
    for (std::int64_t first = 0; first < columns; first += row_block_columns) {
      const std::int64_t last = std::min(columns, first + row_block_columns);
      const auto column = [&](std::int64_t k) { return pass + (k - first) * stride; };
      std::int64_t k = first;
      if (first == 0) {
        for (std::int32_t i = 0; i < count; ++i) pass[i] = 1.0;
        if (columns >= 2) std::copy(t, t + count, pass + stride);
        k = std::min<std::int64_t>(2, last);
      }
      for (; k + 1 < last; k += 2)
        next_two_columns(k - 1, t, column(k - 2), column(k - 1), column(k), column(k + 1), count);
      if (k < last) next_column(k - 1, t, column(k - 1), column(k - 2), column(k), count);
      const std::int64_t width = last - first;
      for (std::int32_t i = 0; i < count; ++i) {
        double* row = rows + i * row_stride + first * column_stride;
        for (std::int64_t c = 0; c < width; ++c) row[c * column_stride] = pass[c * stride + i];
      }
      if (last < columns) {  // a whole pass: its last two columns begin the next
        std::copy(column(last - 2), column(last - 2) + count, buffer);
        std::copy(column(last - 1), column(last - 1) + count, buffer + stride);
      }
    }
  }
}

LEGENDRE_WIDE_VECTORS void fill_in_place(const double* points, std::ptrdiff_t point_stride,
                                         std::int32_t n, double degree, double* table,
                                         std::ptrdiff_t column_stride) {
  fill_in_place_body(points, point_stride, n, degree, table, column_stride);
}

#if LEGENDRE_DISPATCH
LEGENDRE_512_BIT_VECTORS void fill_in_place_512(const double* points, std::ptrdiff_t point_stride,
                                                std::int32_t n, double degree, double* table,
                                                std::ptrdiff_t column_stride) {
  fill_in_place_body(points, point_stride, n, degree, table, column_stride);
}
#endif

// The streaming fill's versions are chosen by fill_widest, not by the loader: each stores in
// the vectors of its own target.
void fill_streaming(const double* points, std::ptrdiff_t point_stride, std::int32_t n,
                    double degree, double* table, std::ptrdiff_t column_stride) {
  fill_streaming_body<store_past_caches>(points, point_stride, n, degree, table, column_stride);
}

#if LEGENDRE_DISPATCH
LEGENDRE_256_BIT_VECTORS void fill_streaming_256(const double* points, std::ptrdiff_t point_stride,
                                                 std::int32_t n, double degree, double* table,
                                                 std::ptrdiff_t column_stride) {
  fill_streaming_body<store_past_caches_256>(points, point_stride, n, degree, table, column_stride);
}

LEGENDRE_512_BIT_VECTORS void fill_streaming_512(const double* points, std::ptrdiff_t point_stride,
                                                 std::int32_t n, double degree, double* table,
                                                 std::ptrdiff_t column_stride) {
  fill_streaming_body<store_past_caches_512>(points, point_stride, n, degree, table, column_stride);
}
#endif

LEGENDRE_WIDE_VECTORS void fill_rows(const double* points, std::ptrdiff_t point_stride,
                                     std::int32_t n, double degree, double* table,
                                     std::ptrdiff_t row_stride, std::ptrdiff_t column_stride) {
  fill_rows_body(points, point_stride, n, degree, table, row_stride, column_stride);
}

#if LEGENDRE_DISPATCH
LEGENDRE_512_BIT_VECTORS void fill_rows_512(const double* points, std::ptrdiff_t point_stride,
                                            std::int32_t n, double degree, double* table,
                                            std::ptrdiff_t row_stride,
                                            std::ptrdiff_t column_stride) {
  fill_rows_body(points, point_stride, n, degree, table, row_stride, column_stride);
}
#endif

using ColumnFill = void (*)(const double* points, std::ptrdiff_t point_stride, std::int32_t n,
                            double degree, double* table, std::ptrdiff_t column_stride);

// A fill's 512-bit version where the processor has AVX-512F, its 256-bit one where it has AVX2,
// else its portable one (for a fill of target clones, the clones' own choice). The versions are
// called, never held in the library's data: the address of a fill of target clones there would
// be resolved while the library is being relocated, and its resolver may not run so early (it
// crashed a sanitized build).
template <ColumnFill portable, ColumnFill avx2, ColumnFill avx512>
void fill_widest(const double* points, std::ptrdiff_t point_stride, std::int32_t n, double degree,
                 double* table, std::ptrdiff_t column_stride) {
#if LEGENDRE_DISPATCH
  if (__builtin_cpu_supports("avx512f"))
    return avx512(points, point_stride, n, degree, table, column_stride);
  if (__builtin_cpu_supports("avx2"))
    return avx2(points, point_stride, n, degree, table, column_stride);
#endif
  portable(points, point_stride, n, degree, table, column_stride);
}

#if LEGENDRE_DISPATCH
constexpr ColumnFill in_place_512 = fill_in_place_512, streaming_256 = fill_streaming_256,
                     streaming_512 = fill_streaming_512;
#else
constexpr ColumnFill in_place_512 = fill_in_place, streaming_256 = fill_streaming,
                     streaming_512 = fill_streaming;
#endif

void fill_rows_chosen(LegendreFill fill, const double* points, std::ptrdiff_t point_stride,
                      std::int32_t n, double degree, double* table, std::ptrdiff_t row_stride,
                      std::ptrdiff_t column_stride) {
#if LEGENDRE_DISPATCH
  if (fill != LegendreFill::in_place && __builtin_cpu_supports("avx512f"))
    return fill_rows_512(points, point_stride, n, degree, table, row_stride, column_stride);
#endif
  (void)fill;
  fill_rows(points, point_stride, n, degree, table, row_stride, column_stride);
}

}  // namespace

void legendre_table_filled(LegendreFill fill, const double* points, std::ptrdiff_t point_stride,
                           std::int32_t count, double degree, double* table,
                           std::ptrdiff_t column_stride) {
  switch (fill) {
    case LegendreFill::in_place:
      return fill_in_place(points, point_stride, count, degree, table, column_stride);
    case LegendreFill::in_place_widest:
      return fill_widest<fill_in_place, fill_in_place, in_place_512>(points, point_stride, count,
                                                                     degree, table, column_stride);
    case LegendreFill::streaming_widest:
      return fill_widest<fill_streaming, streaming_256, streaming_512>(
          points, point_stride, count, degree, table, column_stride);
  }
}

void legendre_table_strided(const double* points, std::ptrdiff_t point_stride, std::int32_t count,
                            double degree, double* table, std::ptrdiff_t column_stride) {
  legendre_table_filled(legendre_table_fill, points, point_stride, count, degree, table,
                        column_stride);
}

void legendre_table_in_chunks(const double* points, std::ptrdiff_t point_stride, std::size_t n,
                              double degree, double* table, std::ptrdiff_t column_stride,
                              std::int32_t chunk_rows, LegendreChunkFill fill) {
  const auto chunk = static_cast<std::size_t>(chunk_rows);
  for (std::size_t first = 0; first < n; first += chunk) {
    const auto count = static_cast<std::int32_t>(std::min(chunk, n - first));
    fill(points + static_cast<std::ptrdiff_t>(first) * point_stride, point_stride, count, degree,
         table + first, column_stride);
  }
}

void legendre_table_laid_out(LegendreFill fill, const double* points, std::ptrdiff_t point_stride,
                             std::size_t n, double degree, double* table, std::ptrdiff_t row_stride,
                             std::ptrdiff_t column_stride) {
  constexpr std::size_t chunk = INT32_MAX;  // the most points one fill takes
  for (std::size_t first = 0; first < n; first += chunk) {
    const double* chunk_points = points + static_cast<std::ptrdiff_t>(first) * point_stride;
    const auto count = static_cast<std::int32_t>(std::min(chunk, n - first));
    double* rows = table + static_cast<std::ptrdiff_t>(first) * row_stride;
    if (row_stride == 1)  // each column's points side by side: the columns filled in place
      legendre_table_filled(fill, chunk_points, point_stride, count, degree, rows, column_stride);
    else
      fill_rows_chosen(fill, chunk_points, point_stride, count, degree, rows, row_stride,
                       column_stride);
  }
}

void legendre_table(const double* points, std::int32_t n, double degree, double* table) {
  legendre_table_strided(points, 1, n, degree, table, n);
}

int legendre_vector_bits(LegendreFill fill) {
#if LEGENDRE_DISPATCH
  // As the loader's choice among the clones, and fill_widest's own.
  if (fill != LegendreFill::in_place && __builtin_cpu_supports("avx512f")) return 512;
  return __builtin_cpu_supports("avx2") ? 256 : 128;
#elif LEGENDRE_SSE2_KERNEL
  (void)fill;
  return 128;
#else
  (void)fill;
  return 0;
#endif
}

}  // namespace legendre
