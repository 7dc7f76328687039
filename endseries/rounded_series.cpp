// The correctly rounded end-point series over the generated tables: double-double sums with
// their error bounds, the exact fallback, and the choice between Dekker and fused products
// (those in rounded_series_fused.cpp).
#include "endseries/rounded_series.h"

#include "endseries/series_kernel.h"

namespace endseries {

bool end_series_within_domain(const double* p) {
  return correct_rounding::within_domain(p, end_series_modes);
}

// The evaluation takes an observer for each certificate; the empty one here discards them, leaving
// the rows and the fallback count.
int end_series_rounded_unfused(EndSeriesRows rows, const double* p) {
  return rounded<correct_rounding::UnfusedLanes>(rows, p, [](int, double, double, double) {});
}

int end_series_rounded_fused(EndSeriesRows rows, const double* p) {
#if CORRECT_ROUNDING_FUSED_LANES
  // The build flag shows only that the fused code was compiled, so the processor is asked too
  // before any of its instructions can run.
  if (end_series_kernel() == EndSeriesKernel::fused)
    return end_series_rounded_on_fused_lanes(rows, p);
#else
  (void)rows;
  (void)p;
#endif
  // A count is never negative, so -1 makes end_series_choosing run the unfused kernel, while 0
  // means the fused one succeeded without any fallback.
  return -1;
}

// The whole evaluation runs into scratch rows, and only the certificates its observer receives are
// kept.
bool end_series_certificates(bool fused, const double* p, EndSeriesCertificate* out) {
  if (!fused) {
    certificates<correct_rounding::UnfusedLanes>(p, out);
    return true;
  }
#if CORRECT_ROUNDING_FUSED_LANES
  if (end_series_kernel() == EndSeriesKernel::fused) {
    end_series_certificates_on_fused_lanes(p, out);
    return true;
  }
#endif
  return false;
}

void end_series_exact(EndSeriesRows rows, const double* p) {
  double* const row[end_series_row_count] = {rows.a, rows.b, rows.c, rows.d};
  // Row is the quotient and position the remainder: c = end_series_coefficients gives rows.b[0].
  // Since p is read again after earlier writes, the rows must not overlap it.
  for (int c = 0; c < coefficient_count; ++c)
    row[c / end_series_coefficients][c % end_series_coefficients] =
        exact_value(end_series_coefficient_sums[c], p);
}

EndSeriesKernel end_series_kernel() {
#if CORRECT_ROUNDING_FUSED_LANES
  if (correct_rounding::has_fused_multiply_add()) return EndSeriesKernel::fused;
#endif
  return EndSeriesKernel::unfused;
}

const char* end_series_kernel_name(EndSeriesKernel kernel) {
  // The text depends on the argument and the build alone, so either kernel can be named on any
  // processor.
  const bool fused = kernel == EndSeriesKernel::fused;
#if CORRECT_ROUNDING_X86_LANES
  return fused ? "fused: 4 lanes, AVX and FMA" : "unfused: 2 lanes, SSE2";
#else
  return fused ? "fused: 1 lane" : "unfused: 1 lane";
#endif
}

void end_series(EndSeriesRows rows, const double* p) {
  end_series_choosing(rows, p, end_series_plain, end_series_rounded_fused,
                      end_series_rounded_unfused);
}

}  // namespace endseries
