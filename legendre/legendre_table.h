// Shifted Legendre polynomials P_0 ... P_N of t = 2x - 1 at a row of points.
#ifndef LEGENDRE_LEGENDRE_TABLE_H
#define LEGENDRE_LEGENDRE_TABLE_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "calls/floating_point.h"

#include <cstddef>
#include <cstdint>

namespace legendre {

// The table's column count for degree N: N + 1 as a double, truncated toward zero.
// Valid for -2 < N < 2^31 - 1; the gateway rejects every other degree.
inline std::int32_t legendre_column_count(double degree) {
  return static_cast<std::int32_t>(degree + 1.0);
}

// Fills table (n rows, legendre_column_count(degree) columns, column-major) with
// table[i + k*n] = P_k(2*points[i] - 1), by legendre_table_fill.
void legendre_table(const double* points, std::int32_t n, double degree, double* table);

// The same for points and columns at any spacing: table[i + k*column_stride] =
// P_k(2*points[i*point_stride] - 1) for i < count and k < legendre_column_count(degree), and
// nothing else written. column_stride >= count; point_stride may be negative (or 0: one point
// repeated). legendre_table is the case point_stride = 1, column_stride = n. A table of more
// than 2^31 - 1 rows is filled in chunks, by legendre_table_in_chunks.
void legendre_table_strided(const double* points, std::ptrdiff_t point_stride, std::int32_t count,
                            double degree, double* table, std::ptrdiff_t column_stride);

// A fill of one chunk of rows, as legendre_table_strided is.
using LegendreChunkFill = void (*)(const double* points, std::ptrdiff_t point_stride,
                                   std::int32_t count, double degree, double* table,
                                   std::ptrdiff_t column_stride);

// legendre_table_strided for any number n of points: the rows in chunks of chunk_rows (at least
// 1; the last chunk the rest), the chunk from row r filled by `fill` with points + r*point_stride
// and table + r, each with the whole table's column_stride, in the order of their rows. One fill
// takes at most 2^31 - 1 rows, the chunks of the C library (which the tests make smaller).
void legendre_table_in_chunks(const double* points, std::ptrdiff_t point_stride, std::size_t n,
                              double degree, double* table, std::ptrdiff_t column_stride,
                              std::int32_t chunk_rows, LegendreChunkFill fill);

// The ways of filling, each the same order of operations on every value:
enum class LegendreFill {
  in_place,          // block by block, two new columns a pass computed from the table itself (in
                     // cache); 256-bit where the processor has AVX2, and where only SSE2 is
                     // known, 2-wide with the table's next lines fetched ahead of the stores
  in_place_widest,   // the same with 512-bit vectors where the processor has them
  streaming_widest,  // block by block, the block's last two columns in the first-level cache and
                     // each new column stored past the caches (non-temporal stores where the
                     // processor has them), so that the table is only written, never read
};

// The way legendre_table fills: in place, at the widest vectors there are. (A fill that streamed
// the table past the caches measured slower than in place on every freshly created table, from
// 8 MB to 264 MB, in Octave and in the Windows modules of that time.)
inline constexpr LegendreFill legendre_table_fill = LegendreFill::in_place_widest;

// The way to fill a table of `bytes` bytes that the call has just created for its result (the
// Python package's): past the caches where it is larger than they are. There each column runs
// through pages of its own, and in place the table's zeroed fresh pages leave the caches before
// they are written (and are read back): streamed in whole cache lines, about 1.35 times faster
// on 264 MB here (AVX-512, huge pages), and within 1.1 times of NumPy's own fresh arrays of the
// shape, which are written page by page once while the kernel's zeroes are still in the caches.
inline constexpr std::size_t legendre_streaming_bytes = std::size_t{16} << 20;
inline LegendreFill legendre_fresh_table_fill(std::size_t bytes) {
  return bytes > legendre_streaming_bytes ? LegendreFill::streaming_widest : legendre_table_fill;
}

// legendre_table_strided, one way chosen by the caller (for tests and benchmarks).
void legendre_table_filled(LegendreFill fill, const double* points, std::ptrdiff_t point_stride,
                           std::int32_t count, double degree, double* table,
                           std::ptrdiff_t column_stride);

// The table in any layout: table[i*row_stride + k*column_stride] = P_k(2*points[i*point_stride]
// - 1) for i < n and k < legendre_column_count(degree), and nothing else written; the entries
// must be apart (strides of any sign). Each column's points side by side (row_stride 1) are
// filled in place as legendre_table_filled fills them; any other layout a block of points and a
// pass of columns at a time, made in a small buffer and stored row by row (one row a point,
// column_stride 1, is written straight through its memory). Every value the same bits as
// legendre_table's. `fill` is the way of legendre_table_filled for the first kind of layout,
// and chooses the vectors as it does for any other.
void legendre_table_laid_out(LegendreFill fill, const double* points, std::ptrdiff_t point_stride,
                             std::size_t n, double degree, double* table, std::ptrdiff_t row_stride,
                             std::ptrdiff_t column_stride);

// The widest vectors, in bits, that a way of filling takes on this processor: 512 (AVX-512F)
// and 256 (AVX2) where the build chooses at run time, 128 with SSE2, and 0 where only the
// compiler's own vectorization of the portable loop decides.
int legendre_vector_bits(LegendreFill fill);

}  // namespace legendre

#endif
