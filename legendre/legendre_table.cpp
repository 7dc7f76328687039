// Built with floating-point contraction off: a fused multiply-add would change the last bit of
// the recurrence, and every value must be exactly the one the stated order of operations gives.
// Additions, multiplications and divisions are IEEE-exact in every vector width, so every way
// of filling below gives the same bits.
#include "legendre_table.h"

#include <algorithm>

#if defined(__SSE2__) || defined(__x86_64__)
#include <emmintrin.h>
#define LEGENDRE_STREAMING_STORES 1
#endif

namespace {

// Points per block: the block's slices of the three live columns stay in the first-level cache
// while the table is filled column by column, so writes run along memory.
constexpr std::int32_t block_points = 512;

#if defined(__GNUC__)
#define LEGENDRE_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define LEGENDRE_ALWAYS_INLINE inline
#endif

// On x86-64 Linux with GCC the loader picks a 256-bit version where the processor has one, and
// a 512-bit version is compiled for processors with AVX-512.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
#define LEGENDRE_DISPATCH 1
#define LEGENDRE_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#define LEGENDRE_512_BIT_VECTORS __attribute__((target("avx512f,prefer-vector-width=512")))
#else
#define LEGENDRE_WIDE_VECTORS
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

// Block by block, degree by degree, each new column from the two before it in the table.
LEGENDRE_ALWAYS_INLINE void fill_in_place_body(const double* points, std::int32_t n, double degree,
                                               double* table) {
  const std::int64_t columns = legendre_column_count(degree);
  if (columns < 1) return;  // an n-by-0 table: nothing to write, and maybe no data at all
  const std::ptrdiff_t stride = n;
  double t[block_points];
  for (std::int32_t start = 0; start < n; start += block_points) {
    const std::int32_t count = std::min(block_points, n - start);
    double* row0 = table + start;
    for (std::int32_t i = 0; i < count; ++i) row0[i] = 1.0;
    if (columns >= 2) {
      for (std::int32_t i = 0; i < count; ++i) {
        t[i] = 2.0 * points[start + i] - 1.0;
        row0[stride + i] = t[i];
      }
    }
    for (std::int64_t j = 1; j + 1 < columns; ++j) {
      const double* p_j = row0 + j * stride;
      next_column(j, t, p_j, p_j - stride, row0 + (j + 1) * stride, count);
    }
  }
}

// A block's column from the first-level cache to the table, past the caches where the
// processor can: ordinary stores up to the first 16-byte boundary, then pairs, four at a time
// (unrolled, the loop keeps the write-combining buffers full: 1.6 times faster here).
LEGENDRE_ALWAYS_INLINE void write_column(double* destination, const double* source,
                                         std::int32_t count) {
  std::int32_t i = 0;
#if LEGENDRE_STREAMING_STORES
  for (; i < count && (reinterpret_cast<std::uintptr_t>(destination + i) & 15) != 0; ++i)
    destination[i] = source[i];
  for (; i + 8 <= count; i += 8) {
    _mm_stream_pd(destination + i, _mm_loadu_pd(source + i));
    _mm_stream_pd(destination + i + 2, _mm_loadu_pd(source + i + 2));
    _mm_stream_pd(destination + i + 4, _mm_loadu_pd(source + i + 4));
    _mm_stream_pd(destination + i + 6, _mm_loadu_pd(source + i + 6));
  }
  for (; i + 2 <= count; i += 2) _mm_stream_pd(destination + i, _mm_loadu_pd(source + i));
#endif
  for (; i < count; ++i) destination[i] = source[i];
}

// The same values with the three live columns of a block kept in local buffers, so that the
// table itself is only written, never read.
LEGENDRE_ALWAYS_INLINE void fill_streaming_body(const double* points, std::int32_t n, double degree,
                                                double* table) {
  const std::int64_t columns = legendre_column_count(degree);
  if (columns < 1) return;
  const std::ptrdiff_t stride = n;
  alignas(64) double t[block_points], ones[block_points], live[3][block_points];
  std::fill(ones, ones + block_points, 1.0);
  for (std::int32_t start = 0; start < n; start += block_points) {
    const std::int32_t count = std::min(block_points, n - start);
    double* row0 = table + start;
    write_column(row0, ones, count);
    if (columns < 2) continue;
    for (std::int32_t i = 0; i < count; ++i) t[i] = 2.0 * points[start + i] - 1.0;
    write_column(row0 + stride, t, count);
    const double* p_j_minus_1 = ones;
    const double* p_j = t;
    for (std::int64_t j = 1; j + 1 < columns; ++j) {
      double* p_j_plus_1 = live[j % 3];  // neither of the two columns it is made from
      next_column(j, t, p_j, p_j_minus_1, p_j_plus_1, count);
      write_column(row0 + (j + 1) * stride, p_j_plus_1, count);
      p_j_minus_1 = p_j;
      p_j = p_j_plus_1;
    }
  }
#if LEGENDRE_STREAMING_STORES
  _mm_sfence();  // the non-temporal stores are visible before the host reads the table
#endif
}

LEGENDRE_WIDE_VECTORS void fill_in_place(const double* points, std::int32_t n, double degree,
                                         double* table) {
  fill_in_place_body(points, n, degree, table);
}

LEGENDRE_WIDE_VECTORS void fill_streaming(const double* points, std::int32_t n, double degree,
                                          double* table) {
  fill_streaming_body(points, n, degree, table);
}

#if LEGENDRE_DISPATCH
LEGENDRE_512_BIT_VECTORS void fill_in_place_512(const double* points, std::int32_t n, double degree,
                                                double* table) {
  fill_in_place_body(points, n, degree, table);
}
#endif

void fill_in_place_widest(const double* points, std::int32_t n, double degree, double* table) {
#if LEGENDRE_DISPATCH
  if (__builtin_cpu_supports("avx512f")) return fill_in_place_512(points, n, degree, table);
#endif
  fill_in_place(points, n, degree, table);
}

}  // namespace

void legendre_table_filled(LegendreFill fill, const double* points, std::int32_t n, double degree,
                           double* table) {
  switch (fill) {
    case LegendreFill::in_place:
      return fill_in_place(points, n, degree, table);
    case LegendreFill::in_place_widest:
      return fill_in_place_widest(points, n, degree, table);
    case LegendreFill::streaming:
      return fill_streaming(points, n, degree, table);
  }
}

void legendre_table(const double* points, std::int32_t n, double degree, double* table) {
  const std::size_t columns = static_cast<std::size_t>(std::max(legendre_column_count(degree), 0));
  const std::size_t bytes = static_cast<std::size_t>(n) * columns * sizeof(double);
  legendre_table_filled(
      bytes > legendre_streaming_bytes ? LegendreFill::streaming : LegendreFill::in_place_widest,
      points, n, degree, table);
}
