// endresid in the C library: the error measure of each mode vector, read with any strides.
#include "legendremodes.h"
#include "residual_estimate.h"
#include "strided.h"

static_assert(LM_ENDRESID_MODES == residual_modes);

extern "C" double lm_endresid(const double* q) noexcept {
  double measure = 0.0;
  lm_endresid_many(1, q, 0, 1, &measure, 0);
  return measure;
}

extern "C" void lm_endresid_many(size_t count, const double* q, ptrdiff_t vector_stride,
                                 ptrdiff_t entry_stride, double* e, ptrdiff_t e_stride) noexcept {
  for (size_t k = 0; k < count; ++k) {
    const ptrdiff_t vector = static_cast<ptrdiff_t>(k);
    double modes[residual_modes];
    library::gather(q + vector * vector_stride, entry_stride, modes);
    double constant;
    residual_estimate(e + vector * e_stride, &constant, modes);
  }
}
