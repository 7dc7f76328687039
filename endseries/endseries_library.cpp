// endseries in the C library: the mode vector is copied first, so that rows may overlap it and
// any strides may be read, then the correctly rounded series are written.
#include "legendremodes.h"
#include "rounded_series.h"
#include "strided.h"

static_assert(LM_ENDSERIES_MODES == end_series_modes &&
              LM_ENDSERIES_COEFFICIENTS == end_series_coefficients);

extern "C" void lm_endseries(const double* p, double* a, double* b, double* c, double* d) noexcept {
  lm_endseries_many(1, p, 0, 1, a, b, c, d, 0, 1);
}

extern "C" void lm_endseries_many(size_t count, const double* p, ptrdiff_t vector_stride,
                                  ptrdiff_t entry_stride, double* a, double* b, double* c,
                                  double* d, ptrdiff_t row_stride,
                                  ptrdiff_t coefficient_stride) noexcept {
  double* const rows[] = {a, b, c, d};
  for (size_t k = 0; k < count; ++k) {
    const ptrdiff_t vector = static_cast<ptrdiff_t>(k);
    double modes[end_series_modes];
    library::gather(p + vector * vector_stride, entry_stride, modes);
    EndSeriesValues values;
    end_series(values.rows(), modes);
    for (int r = 0; r < end_series_row_count; ++r)
      for (int j = 0; j < end_series_coefficients; ++j)
        rows[r][vector * row_stride + j * coefficient_stride] = values.row[r][j];
  }
}
