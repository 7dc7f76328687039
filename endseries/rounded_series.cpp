// The correctly rounded end-point series over the generated tables: double-double sums with
// their error bounds, the exact fallback, and the choice between Dekker and fused products.
#include "rounded_series.h"

#include "correct_rounding.h"
#include "end_series_tables.h"
#include "exact_coefficient.h"

namespace {

using correct_rounding::Coefficient;

static_assert(end_series_largest_degree <= correct_rounding::largest_degree &&
                  end_series_most_terms <= correct_rounding::most_terms,
              "the generated tables exceed what the evaluation is built for");

constexpr int coefficient_count = 4 * end_series_coefficients;

double exact_value(const Coefficient& c, const double* p) {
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

// The evaluation on the lanes of L. Each caller is flattened: every call below it is inlined,
// so that the lanes' functions, compiled for their own target, inline into one function of that
// target and no vector passes a call between code of different targets. (GCC's -Wpsabi notes
// at the end of the unit, where it instantiates the templates, that such a call would change
// the ABI; there is none.)
#pragma GCC diagnostic ignored "-Wpsabi"
template <class L>
inline int rounded(EndSeriesRows rows, const double* p) {
  double* outputs[coefficient_count];
  double* const row[4] = {rows.a, rows.b, rows.c, rows.d};
  for (int c = 0; c < coefficient_count; ++c)
    outputs[c] = row[c / end_series_coefficients] + c % end_series_coefficients;
  alignas(32) double pairs[2 * end_series_product_count];
  return correct_rounding::evaluate_blocks<L>(
      tables, p, pairs, outputs, [&](const Coefficient& c) { return exact_value(c, p); });
}

#if CORRECT_ROUNDING_X86_LANES
using UnfusedLanes = correct_rounding::Sse2Lanes;
#else
using UnfusedLanes = correct_rounding::ScalarLanes;
#endif

#if CORRECT_ROUNDING_FMA_DISPATCH
__attribute__((flatten)) CORRECT_ROUNDING_AVX_TARGET int rounded_fused(EndSeriesRows rows,
                                                                       const double* p) {
  return rounded<correct_rounding::AvxLanes>(rows, p);
}
#endif

}  // namespace

bool end_series_within_domain(const double* p) {
  return correct_rounding::within_domain(p, end_series_modes);
}

__attribute__((flatten)) int end_series_rounded_unfused(EndSeriesRows rows, const double* p) {
  return rounded<UnfusedLanes>(rows, p);
}

int end_series_rounded_fused(EndSeriesRows rows, const double* p) {
#if CORRECT_ROUNDING_FMA_DISPATCH
  if (correct_rounding::has_fused_multiply_add()) return rounded_fused(rows, p);
#else
  (void)rows;
  (void)p;
#endif
  return -1;
}

void end_series_exact(EndSeriesRows rows, const double* p) {
  double* const row[4] = {rows.a, rows.b, rows.c, rows.d};
  for (int c = 0; c < coefficient_count; ++c)
    row[c / end_series_coefficients][c % end_series_coefficients] =
        exact_value(end_series_coefficient_sums[c], p);
}

void end_series(EndSeriesRows rows, const double* p) {
  if (!end_series_within_domain(p)) return end_series_plain(rows, p);
  if (end_series_rounded_fused(rows, p) < 0) end_series_rounded_unfused(rows, p);
}
