// Shifted Legendre polynomials P_0 ... P_N of t = 2x - 1 at a row of points.
#ifndef LEGENDRE_LEGENDRE_TABLE_H
#define LEGENDRE_LEGENDRE_TABLE_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "floating_point.h"

#include <cstdint>

// The table's column count for degree N: N + 1 as a double, truncated toward zero.
// Valid for -2 < N < 2^31 - 1; the gateway rejects every other degree.
inline std::int32_t legendre_column_count(double degree) {
  return static_cast<std::int32_t>(degree + 1.0);
}

// Fills table (n rows, legendre_column_count(degree) columns, column-major) with
// table[i + k*n] = P_k(2*points[i] - 1), by legendre_table_fill.
void legendre_table(const double* points, std::int32_t n, double degree, double* table);

// The ways of filling, each the same order of operations on every value:
enum class LegendreFill {
  in_place,         // block by block, two new columns a pass computed from the table itself (in
                    // cache); 256-bit where the processor has AVX2, and where only SSE2 is
                    // known, 2-wide with the table's next lines fetched ahead of the stores
  in_place_widest,  // the same with 512-bit vectors where the processor has them
};

// The way legendre_table fills: in place, at the widest vectors there are. In place beat a fill
// that streamed the table past the caches on every freshly created table measured, from 8 MB to
// 264 MB: in Octave (MEX and native) and in the Windows modules.
inline constexpr LegendreFill legendre_table_fill = LegendreFill::in_place_widest;

// One way, chosen by the caller (for tests and benchmarks).
void legendre_table_filled(LegendreFill fill, const double* points, std::int32_t n, double degree,
                           double* table);

// The widest vectors, in bits, that a way of filling takes on this processor: 512 (AVX-512F)
// and 256 (AVX2) where the build chooses at run time, 128 with SSE2, and 0 where only the
// compiler's own vectorization of the portable loop decides.
int legendre_vector_bits(LegendreFill fill);

#endif
