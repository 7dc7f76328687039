// Shifted Legendre polynomials P_0 ... P_N of t = 2x - 1 at a row of points.
#ifndef LEGENDRE_LEGENDRE_TABLE_H
#define LEGENDRE_LEGENDRE_TABLE_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "floating_point.h"

#include <cstddef>
#include <cstdint>

// The table's column count for degree N: N + 1 as a double, truncated toward zero.
// Valid for -2 < N < 2^31 - 1; the gateway rejects every other degree.
inline std::int32_t legendre_column_count(double degree) {
  return static_cast<std::int32_t>(degree + 1.0);
}

// Fills table (n rows, legendre_column_count(degree) columns, column-major) with
// table[i + k*n] = P_k(2*points[i] - 1). Chooses its way of filling by the table's size; every
// way gives the same bits.
void legendre_table(const double* points, std::int32_t n, double degree, double* table);

// The ways of filling, each the same order of operations on every value:
enum class LegendreFill {
  in_place,         // block by block, each new column computed from the table itself (in cache)
  in_place_widest,  // the same with 512-bit vectors where the processor has them (else
                    // in_place, itself 256-bit where the processor has AVX2)
  streaming,        // three live columns of a block in the first-level cache, the table written
                    // with non-temporal stores past every cache (for tables larger than the cache)
};
// Tables of more bytes than this are filled by streaming.
inline constexpr std::size_t legendre_streaming_bytes = std::size_t{16} << 20;

// One way, chosen by the caller (for tests and benchmarks).
void legendre_table_filled(LegendreFill fill, const double* points, std::int32_t n, double degree,
                           double* table);

#endif
