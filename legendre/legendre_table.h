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
// table[i + k*n] = P_k(2*points[i] - 1), in the way of filling measured fastest on the table a
// host call gets (created for the call, its pages often touched first by the fill).
void legendre_table(const double* points, std::int32_t n, double degree, double* table);

// The ways of filling, each the same order of operations on every value:
enum class LegendreFill {
  in_place,         // block by block, two new columns a pass computed from the table itself (in
                    // cache); 256-bit where the processor has AVX2, and where only SSE2 is
                    // known, 2-wide with the table's next lines fetched ahead of the stores
  in_place_widest,  // the same with 512-bit vectors where the processor has them
  streaming,        // three live columns of a block in the first-level cache, the table written
                    // with non-temporal stores past every cache (measured slower than in place
                    // on every host's freshly created table)
};

// One way, chosen by the caller (for tests and benchmarks).
void legendre_table_filled(LegendreFill fill, const double* points, std::int32_t n, double degree,
                           double* table);

// Asks the kernel for huge pages on the page-aligned interior of a table not yet written, where
// the platform can and the table is large enough to hold one (each huge page saves 511 page
// faults on first touch). True when it asked; the memory is unchanged either way.
bool legendre_advise_huge_pages(double* table, std::size_t count);

#endif
