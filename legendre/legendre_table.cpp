// Built with floating-point contraction off: a fused multiply-add would change the last bit of
// the recurrence, and every value must be exactly the one the stated order of operations gives.
#include "legendre_table.h"

#include <algorithm>
#include <cstddef>

namespace {

// Points per block: the block's slices of the three live columns stay in the first-level cache
// while the table is filled column by column, so writes run along memory.
constexpr std::int32_t block_points = 512;

}  // namespace

// On x86-64 Linux the loader picks a 256-bit version where the processor has one: twice the
// divisions per instruction. Additions, multiplications and divisions are IEEE-exact in every
// width and nothing is contracted, so both versions give the same bits.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
#define LEGENDRE_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define LEGENDRE_WIDE_VECTORS
#endif

LEGENDRE_WIDE_VECTORS void legendre_table(const double* points, std::int32_t n, double degree,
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
    // Bonnet: P_{j+1} = ((2j+1) t P_j - j P_{j-1}) / (j+1), in exactly this order.
    for (std::int64_t j = 1; j + 1 < columns && degree > static_cast<double>(j); ++j) {
      const double odd = static_cast<double>(2 * j + 1);
      const double previous_weight = static_cast<double>(j);
      const double next = static_cast<double>(j + 1);
      const double* p_j = row0 + j * stride;
      const double* p_j_minus_1 = p_j - stride;
      double* p_j_plus_1 = row0 + (j + 1) * stride;
      for (std::int32_t i = 0; i < count; ++i) {
        p_j_plus_1[i] = ((odd * t[i]) * p_j[i] - previous_weight * p_j_minus_1[i]) / next;
      }
    }
  }
}
