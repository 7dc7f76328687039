/*
 * Fills a column-major table by running the recurrence (j + 1) P_{j+1} = (2j + 1) t P_j - j
 * P_{j-1} along each row, so an entry past the second column needs just the two before it.
 */
#include "legendre/tests/legendre_pointwise.h"

#include <cstddef>

#include "legendre/legendre_table.h"

void legendre_table_pointwise(const double* points, std::int32_t n, double degree, double* table) {
  const std::int64_t columns = legendre::legendre_column_count(degree);
  if (columns < 1) return;  // an n-by-0 table: nothing to write, and maybe no data at all
  const std::ptrdiff_t stride = n;
  for (std::int32_t i = 0; i < n; ++i) {
    const double x = points[i];
    double* row = table + i;
    row[0] = 1.0;
    if (columns < 2) continue;
    const double t = 2.0 * x - 1.0;
    row[stride] = t;
    // With 4 columns, j takes 1 and 2 and writes columns 2 and 3.
    for (std::int64_t j = 1; j + 1 < columns; ++j) {
      row[(j + 1) * stride] = ((static_cast<double>(2 * j + 1) * t) * row[j * stride] -
                               static_cast<double>(j) * row[(j - 1) * stride]) /
                              static_cast<double>(j + 1);
    }
  }
}
