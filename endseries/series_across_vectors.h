// The end-point series of a block of mode vectors side by side, one vector a lane, for the units
// that compile it for their lanes (end_series_many*.cpp), each including this header once after
// series_kernel.h: everything here has internal linkage, that unit's own whatever its target.
//
// The correctly rounded evaluation takes the one-vector kernel's arithmetic (correct_rounding.h)
// over lanes of vectors instead of lanes of coefficients: each lane forms every product of its
// vector and sums each coefficient's terms as the one-vector kernel sums them (two chains over
// alternate terms, merged), with the generator's bound for that sum, so the certificate proves a
// coefficient or sends it to the exact fallback as it does for the vector alone. The plain
// evaluation (outside the domain) is the generated straight-line unit compiled once more here,
// inline in a loop across the vectors, which the compiler turns into vector code.
#ifndef ENDSERIES_SERIES_ACROSS_VECTORS_H
#define ENDSERIES_SERIES_ACROSS_VECTORS_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "calls/floating_point.h"

#include <cstring>

#include "calls/vector_lanes.h"
#include "endseries/correct_rounding.h"
#include "endseries/generated/end_series.h"
#include "endseries/rounded_series.h"
#include "endseries/series_kernel.h"

// The generated plain evaluation under a name of its own, so that nothing here can call the
// one-vector function instead, inlined into each width's loop: compiled here with internal
// linkage (its namespace endseries nested in this unit's own), the module's names seen through
// the using-directive, and named plain_in_lanes for the code below.
namespace {
using namespace ::endseries;
#define end_series_plain end_series_plain_in_lanes
#include "endseries/generated/end_series.cpp"
#undef end_series_plain
constexpr auto& plain_in_lanes = endseries::end_series_plain_in_lanes;
}  // namespace

namespace endseries {
namespace {

constexpr int block = vector_lanes::block;

// The plain rows of the block's vectors first ... first + Lanes - 1, into rows[r][j * block + v].
template <int Lanes>
VECTOR_LANES_INLINE void plain_across_vectors(const double* __restrict p,
                                              double* const __restrict* rows, int first) {
  for (int v = first; v < first + Lanes; ++v) {
    double entries[end_series_modes];
    for (int i = 0; i < end_series_modes; ++i) entries[i] = p[i * block + v];
    EndSeriesValues values;
    plain_in_lanes(values.rows(), entries);
    for (int r = 0; r < end_series_row_count; ++r)
      for (int j = 0; j < end_series_coefficients; ++j) rows[r][j * block + v] = values.row[r][j];
  }
}

// Which of the block's vectors first ... first + width - 1 lie in the correctly rounded domain:
// bit k for vector first + k.
inline unsigned lanes_within_domain(const double* p, int first, int width) {
  unsigned within = 0;
  for (int k = 0; k < width; ++k) {
    double entries[end_series_modes];
    for (int i = 0; i < end_series_modes; ++i) entries[i] = p[i * block + first + k];
    if (correct_rounding::within_domain(entries, end_series_modes)) within |= 1u << k;
  }
  return within;
}

template <class L>
CORRECT_ROUNDING_INLINE typename L::V load_lanes(const double* from) {
  typename L::V v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

template <class L>
CORRECT_ROUNDING_INLINE void store_lanes(double* to, typename L::V v) {
  std::memcpy(to, &v, sizeof v);
}

// The correctly rounded rows of the vectors first ... first + L::width - 1 of the block p, every
// one within the domain (where a lane's vector lies outside, its lane is given zeros instead and
// its rows are written, to be replaced).
template <class L>
CORRECT_ROUNDING_INLINE void rounded_across_vectors(const double* p, double* const* rows,
                                                    int first) {
  using V = typename L::V;
  using correct_rounding::LaneDoubleDouble;
  using correct_rounding::LaneSum;
  // Every product of each lane's vector, as hi and lo: the entries, then the steps in order.
  V hi[end_series_product_count], lo[end_series_product_count];
  for (int k = 0; k < end_series_modes; ++k) {
    hi[k] = load_lanes<L>(p + k * block + first);
    lo[k] = L::broadcast(0.0);
  }
  for (int s = 0; s < tables.step_count; ++s) {
    const correct_rounding::ProductStep& step = tables.steps[s];
    const LaneDoubleDouble<L> formed =
        correct_rounding::lane_times<L>(hi[step.left], lo[step.left], hi[step.entry]);
    hi[end_series_modes + s] = formed.hi;
    lo[end_series_modes + s] = formed.lo;
  }
  // With Veltkamp/Dekker products, the halves of each product's hi, once for all its terms.
  constexpr int split_count = L::fused ? 1 : end_series_product_count;
  V hi_high[split_count], hi_low[split_count];
  if constexpr (!L::fused)
    for (int k = 0; k < end_series_product_count; ++k) {
      const LaneDoubleDouble<L> halves = correct_rounding::lane_split<L>(hi[k]);
      hi_high[k] = halves.hi;
      hi_low[k] = halves.lo;
    }
  double* coefficient_at[coefficient_count];
  for (int c = 0; c < coefficient_count; ++c) {
    coefficient_at[c] =
        rows[c / end_series_coefficients] + c % end_series_coefficients * block + first;
    if (tables.coefficients[c].count == 0) store_lanes<L>(coefficient_at[c], L::broadcast(0.0));
  }
  // Term t of the coefficient in lane k of a block, added to sum.
  const auto add_term = [&](LaneSum<L>& sum, const correct_rounding::LaneBlock& lane_block, int k,
                            int t) CORRECT_ROUNDING_LAMBDA_INLINE {
    const int row = lane_block.first_row + t;
    const int product = tables.products[row].pair[k] / 2;
    const V multiple = L::broadcast(tables.multiples[row].lane[k]);
    const auto product_halves = [&]() CORRECT_ROUNDING_LAMBDA_INLINE {
      return LaneDoubleDouble<L>{hi_high[product], hi_low[product]};
    };
    const auto multiple_halves = [&]() CORRECT_ROUNDING_LAMBDA_INLINE {
      return LaneDoubleDouble<L>{L::broadcast(tables.halves[row].high.lane[k]),
                                 L::broadcast(tables.halves[row].low.lane[k])};
    };
    const LaneDoubleDouble<L> term =
        L::fused || t < lane_block.short_terms[k]
            ? correct_rounding::lane_term<L, true>(hi[product], lo[product], multiple,
                                                   product_halves, multiple_halves)
            : correct_rounding::lane_term<L, false>(hi[product], lo[product], multiple,
                                                    product_halves, multiple_halves);
    sum.add(term.hi, term.lo);
  };
  // Each coefficient's terms lie in one lane of a block of the tables, one a row: slot s is lane
  // s % block_lanes of block s / block_lanes. The sums of several slots first, then their
  // quotients, so that the long chain of each quotient (two divisions) overlaps the others'
  // instead of holding up the next sums, as the one-vector kernel does it.
  constexpr int slot_count = tables.block_count * correct_rounding::block_lanes;
  constexpr int slots_at_once = 8;
  const auto lane_block_of = [](int slot) -> const correct_rounding::LaneBlock& {
    return tables.blocks[slot / correct_rounding::block_lanes];
  };
  for (int start = 0; start < slot_count; start += slots_at_once) {
    const int stop = std::min(slot_count, start + slots_at_once);
    LaneSum<L> sums[slots_at_once];
    for (int slot = start; slot < stop; ++slot) {
      const correct_rounding::LaneBlock& lane_block = lane_block_of(slot);
      const int k = slot % correct_rounding::block_lanes, terms = lane_block.terms[k];
      LaneSum<L> even, odd;
      int t = 0;
      for (; t + 1 < terms; t += 2) {
        add_term(even, lane_block, k, t);
        add_term(odd, lane_block, k, t + 1);
      }
      if (t < terms) add_term(even, lane_block, k, t);
      even.merge(odd);
      sums[slot - start] = even;
    }
    for (int slot = start; slot < stop; ++slot) {
      const correct_rounding::LaneBlock& lane_block = lane_block_of(slot);
      const int k = slot % correct_rounding::block_lanes;
      if (lane_block.terms[k] == 0) continue;
      const int c = lane_block.coefficient[k];
      const correct_rounding::Coefficient& coefficient = tables.coefficients[c];
      const LaneSum<L>& sum = sums[slot - start];
      const auto certificate = correct_rounding::lane_certificate<L>(
          sum, L::broadcast(coefficient.denominator), L::broadcast(coefficient.bound_per_weight));
      const auto quotient = correct_rounding::lane_quotient<L>(sum, certificate);
      store_lanes<L>(coefficient_at[c], quotient.value);
      const unsigned every_lane = (1u << L::width) - 1;
      if ((quotient.proven & every_lane) == every_lane) continue;
      for (int v = 0; v < L::width; ++v) {
        if (quotient.proven >> v & 1) continue;
        double entries[end_series_modes];
        for (int i = 0; i < end_series_modes; ++i) entries[i] = p[i * block + first + v];
        coefficient_at[c][v] = exact_value(coefficient, entries);
      }
    }
  }
}

// The rows of the block's count vectors on the lanes of L, a group of L::width vectors at a
// time: the correctly rounded ones for the vectors within the domain, the plain ones for the
// others.
template <class L>
CORRECT_ROUNDING_INLINE void series_across_vectors(int count, const double* p,
                                                   double* const* rows) {
  constexpr unsigned every_lane = (1u << L::width) - 1;
  for (int first = 0; first < count; first += L::width) {
    const unsigned within = lanes_within_domain(p, first, L::width);
    if (within == every_lane) {
      rounded_across_vectors<L>(p, rows, first);
      continue;
    }
    plain_across_vectors<L::width>(p, rows, first);
    if (within == 0) continue;
    // The group's vectors outside the domain given zeros, for the correctly rounded rows of the
    // others; their plain rows kept.
    double group[end_series_modes * block];
    std::memcpy(group, p, sizeof group);
    for (int k = 0; k < L::width; ++k)
      if (!(within >> k & 1))
        for (int i = 0; i < end_series_modes; ++i) group[i * block + first + k] = 0.0;
    double rounded[end_series_row_count][end_series_coefficients * block];
    double* const rounded_rows[end_series_row_count] = {rounded[0], rounded[1], rounded[2],
                                                        rounded[3]};
    rounded_across_vectors<L>(group, rounded_rows, first);
    for (int k = 0; k < L::width; ++k)
      if (within >> k & 1)
        for (int r = 0; r < end_series_row_count; ++r)
          for (int j = 0; j < end_series_coefficients; ++j)
            rows[r][j * block + first + k] = rounded[r][j * block + first + k];
  }
}

}  // namespace
}  // namespace endseries

#endif
