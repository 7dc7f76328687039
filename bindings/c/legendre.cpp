// legendre in the C library: the degree checked as every host checks it, the columns checked
// to lie apart, and any number of points, filled in chunks of at most 2^31 - 1 (the count one
// fill takes) into the same columns.
#include <stdint.h>

#include "legendre/legendre_call.h"
#include "legendre/legendre_table.h"
#include "legendremodes.h"

extern "C" int lm_legendre(const double* x, size_t n, int degree, double* table) noexcept {
  return lm_legendre_strided(x, n, 1, degree, table, static_cast<ptrdiff_t>(n));
}

extern "C" int lm_legendre_strided(const double* x, size_t n, ptrdiff_t x_stride, int degree,
                                   double* table, ptrdiff_t column_stride) noexcept {
  calls::Fault fault;
  if (!legendre::check_degree(degree, fault)) return LM_BAD_DEGREE;
  if (legendre::legendre_column_count(degree) > 1 &&
      (column_stride < 0 || static_cast<size_t>(column_stride) < n))
    return LM_COLUMNS_OVERLAP;
  legendre::legendre_table_in_chunks(x, x_stride, n, degree, table, column_stride, INT32_MAX,
                                     legendre::legendre_table_strided);
  return LM_SUCCESS;
}
