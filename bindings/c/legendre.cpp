// legendre in the C library: the degree checked as every host checks it, and any number of
// points, filled in runs of at most 2^31 - 1 (the count the fill takes) into the same columns.
#include <stdint.h>

#include "legendre/legendre_call.h"
#include "legendre/legendre_table.h"
#include "legendremodes.h"

extern "C" void lm_legendre(const double* x, size_t n, int degree, double* table) noexcept {
  lm_legendre_strided(x, n, 1, degree, table, static_cast<ptrdiff_t>(n));
}

extern "C" void lm_legendre_strided(const double* x, size_t n, ptrdiff_t x_stride, int degree,
                                    double* table, ptrdiff_t column_stride) noexcept {
  calls::Fault fault;
  if (!legendre_call::check_degree(degree, fault)) return;
  if (legendre_column_count(degree) > 1 &&
      (column_stride < 0 || static_cast<size_t>(column_stride) < n))
    return;
  for (size_t first = 0; first < n; first += INT32_MAX) {
    const auto count = static_cast<int32_t>(n - first < INT32_MAX ? n - first : INT32_MAX);
    legendre_table_strided(x + static_cast<ptrdiff_t>(first) * x_stride, x_stride, count, degree,
                           table + first, column_stride);
  }
}
