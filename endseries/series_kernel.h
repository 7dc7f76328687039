// The correctly rounded evaluation of the end-point series over the generated tables, for the
// two sources that compile it: rounded_series.cpp for the lanes every processor has, and
// rounded_series_fused.cpp for the fused ones, compiled there for their own target. Each
// includes this header once; everything here has internal linkage (in rounded_series_fused.cpp
// the kernel under it too, lanes.h and correct_rounding.h), so that no function compiled for
// one target stands in for another's at link time.
#ifndef ENDSERIES_SERIES_KERNEL_H
#define ENDSERIES_SERIES_KERNEL_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "calls/floating_point.h"

#include "endseries/correct_rounding.h"
#include "endseries/exact_coefficient.h"
#include "endseries/generated/end_series_tables.h"
#include "endseries/rounded_series.h"

namespace endseries {
namespace {

using correct_rounding::Coefficient;

static_assert(end_series_largest_degree <= correct_rounding::largest_degree &&
                  end_series_most_terms <= correct_rounding::most_terms,
              "the generated tables exceed what the evaluation is built for");

constexpr int coefficient_count = end_series_row_count * end_series_coefficients;

// Unused in a unit whose lanes take no correctly rounded path of their own (the two lanes of
// end_series_many.cpp on 64-bit ARM), which clang would otherwise call an error.
[[maybe_unused]] double exact_value(const Coefficient& c, const double* p) {
  if (c.count == 0) return 0.0;
  return correct_rounding::exact_coefficient(end_series_terms + c.first, c.count, c.denominator, p);
}

constexpr correct_rounding::BlockTables tables = {
    end_series_modes,       end_series_product_steps, end_series_product_count - end_series_modes,
    end_series_blocks,      end_series_block_count,   end_series_lane_multiples,
    end_series_lane_halves, end_series_lane_products, end_series_coefficient_sums,
    coefficient_count};
static_assert(tables.step_count % correct_rounding::block_lanes == 0,
              "the product steps come in whole chunks");

// The rows as the evaluation on the lanes of L gives them; observe as evaluate_blocks.
template <class L, class Observe>
CORRECT_ROUNDING_INLINE int rounded(EndSeriesRows rows, const double* p, Observe observe) {
  double* outputs[coefficient_count];
  double* const row[end_series_row_count] = {rows.a, rows.b, rows.c, rows.d};
  for (int c = 0; c < coefficient_count; ++c)
    outputs[c] = row[c / end_series_coefficients] + c % end_series_coefficients;
  double pairs[2 * end_series_product_count];
  return correct_rounding::evaluate_blocks<L>(
      tables, p, pairs, outputs, [&](const Coefficient& c) { return exact_value(c, p); }, observe);
}

// Every coefficient's certificate on the lanes of L; coefficients without terms get 0.
template <class L>
CORRECT_ROUNDING_INLINE void certificates(const double* p, EndSeriesCertificate* out) {
  for (int c = 0; c < coefficient_count; ++c) out[c] = {0.0, 0.0, 0.0};
  EndSeriesValues values;
  const auto certify = [out](int k, double hi, double lo, double bound) {
    out[k] = {hi, lo, bound};
  };
  rounded<L>(values.rows(), p, certify);
}

}  // namespace

#if CORRECT_ROUNDING_FUSED_LANES
// In rounded_series_fused.cpp, for rounded_series.cpp: the two above on the fused lanes, to be
// called only where the processor has them.
int end_series_rounded_on_fused_lanes(EndSeriesRows rows, const double* p);
void end_series_certificates_on_fused_lanes(const double* p, EndSeriesCertificate* out);
#endif

}  // namespace endseries

#endif
