// Correctly rounded evaluation of a coefficient (sum of integer multiples of products of entries)
// / (positive integer): double-double arithmetic with an error bound, and an exact fallback
// where the bound does not prove which double is nearest.
//
// Within the domain of correct_rounding_limits.h no product of up to largest_degree entries,
// times an integer multiple, underflows or overflows in any step below (the static_asserts
// state the two margins), so every error-free transformation is exact and the bound holds.
// Outside the domain the caller evaluates in plain doubles instead.
#ifndef ENDSERIES_CORRECT_ROUNDING_H
#define ENDSERIES_CORRECT_ROUNDING_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "calls/floating_point.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "endseries/correct_rounding_limits.h"
#include "endseries/lanes.h"

// The kernel: in namespace correct_rounding, or in a unit that asked for a kernel of its own an
// unnamed namespace within it (lanes.h).
CORRECT_ROUNDING_KERNEL_BEGIN

#if defined(__GNUC__)
#define CORRECT_ROUNDING_INLINE inline __attribute__((always_inline))
#define CORRECT_ROUNDING_LAMBDA_INLINE __attribute__((always_inline))
#else
#define CORRECT_ROUNDING_INLINE inline
#define CORRECT_ROUNDING_LAMBDA_INLINE
#endif

// A second version uses fused multiply-adds where the processor has them (lanes.h): correct
// rounding makes its results the same bits. On x86 (64-bit, and the 32-bit builds) it takes
// four lanes where the processor has AVX and FMA, chosen at run time; on 64-bit ARM every
// processor has them.
#if CORRECT_ROUNDING_FUSED_LANES && CORRECT_ROUNDING_X86_LANES
inline bool has_fused_multiply_add() {
  return __builtin_cpu_supports("avx") && __builtin_cpu_supports("fma");
}
#elif CORRECT_ROUNDING_FUSED_LANES
inline bool has_fused_multiply_add() {
  return true;
}
#endif

// The largest sum of a coefficient, most_terms multiples of products of the largest entries,
// stays below the largest double: no sum overflows.
static_assert(significand_bits + largest_degree * largest_entry_exponent + carry_bits < 1024,
              "the domain's largest products overflow a double-double sum");
// Every error term of a product of the smallest entries, and the rounding of the low parts
// gathered from it, stays a normal double: each error-free transformation is exact.
static_assert(largest_degree * smallest_entry_exponent - 3 * significand_bits >= -1022,
              "the domain's smallest products underflow their error terms");

inline bool within_domain(const double* p, int count) {
  for (int k = 0; k < count; ++k) {
    const double a = std::fabs(p[k]);
    // Written so that a NaN is outside.
    if (!(a == 0.0 || (a >= smallest_entry && a <= largest_entry))) return false;
  }
  return true;
}

// The arithmetic below is written once for the lanes of L (lanes.h), one coefficient a lane.
// L::fused chooses fused multiply-adds or Veltkamp/Dekker products; both give every error-free
// transformation exactly, and the generator's error bound (bound_per_weight) covers either.
// Code for AvxLanes is compiled in rounded_series_fused.cpp, where every function of this
// header is compiled for AVX and FMA, as that unit's private copy (lanes.h).

// hi + lo in every lane, exactly; lo is not necessarily below half an ulp of hi.
template <class L>
struct LaneDoubleDouble {
  typename L::V hi, lo;
};

// a + b = s + e exactly (Knuth).
template <class L>
CORRECT_ROUNDING_INLINE LaneDoubleDouble<L> lane_two_sum(typename L::V a, typename L::V b) {
  const typename L::V s = a + b;
  const typename L::V b_virtual = s - a;
  return {s, (a - (s - b_virtual)) + (b - b_virtual)};
}

// a * b - p exactly, for p = fl(a * b) and the halves of a and b (lanes.h): Dekker's sum of the
// four exact products of halves.
template <class L>
CORRECT_ROUNDING_INLINE typename L::V dekker_error(typename L::V a_high, typename L::V a_low,
                                                   typename L::V b_high, typename L::V b_low,
                                                   typename L::V p) {
  return ((L::product(a_high, b_high) - p) + L::product(a_high, b_low) +
          L::product(a_low, b_high)) +
         L::product(a_low, b_low);
}

// (hi + lo) * b as a double-double; with lo = 0 exactly the product.
template <class L>
CORRECT_ROUNDING_INLINE LaneDoubleDouble<L> lane_times(typename L::V hi, typename L::V lo,
                                                       typename L::V b) {
  const typename L::V p = L::product(hi, b);
  if constexpr (L::fused) {
    return {p, L::fused_multiply_add(lo, b, L::fused_multiply_subtract(hi, b, p))};
  } else {
    const typename L::V hi_high = L::split_high(hi), b_high = L::split_high(b);
    return {p, dekker_error<L>(hi_high, hi - hi_high, b_high, b - b_high, p) + L::product(lo, b)};
  }
}

// One term of a coefficient, a product hi + lo times its integer multiple, as a double-double:
// with fused multiply-adds, or Veltkamp/Dekker with the halves of hi (hi_halves(), as hi and lo:
// L::split_high's, which a caller may have formed once for every term of the product) and the
// multiple's from the tables (multiple_halves()); a multiple of at most 26 bits (ShortMultiple)
// is its own high half, and the products with its low half, 0, drop out. Either way the error
// is exact.
template <class L, bool ShortMultiple, class HiHalves, class MultipleHalves>
CORRECT_ROUNDING_INLINE LaneDoubleDouble<L> lane_term(typename L::V hi, typename L::V lo,
                                                      typename L::V multiple, HiHalves hi_halves,
                                                      MultipleHalves multiple_halves) {
  using V = typename L::V;
  if constexpr (L::fused) {
    return lane_times<L>(hi, lo, multiple);
  } else {
    const V product = L::product(hi, multiple);
    const LaneDoubleDouble<L> hi_split = hi_halves();
    V error;
    if constexpr (ShortMultiple) {
      error = (L::product(hi_split.hi, multiple) - product) + L::product(hi_split.lo, multiple);
    } else {
      const LaneDoubleDouble<L> multiple_split = multiple_halves();
      error =
          dekker_error<L>(hi_split.hi, hi_split.lo, multiple_split.hi, multiple_split.lo, product);
    }
    return {product, error + L::product(lo, multiple)};
  }
}

// The halves of a double, L::split_high's, as hi and lo.
template <class L>
CORRECT_ROUNDING_INLINE LaneDoubleDouble<L> lane_split(typename L::V a) {
  const typename L::V high = L::split_high(a);
  return {high, a - high};
}

// Sum of terms, each a double-double: the high parts by error-free sums, every error and low
// part gathered in one double (as Ogita, Rump and Oishi's Sum2), and the sum of |high parts|
// for the bound.
template <class L>
struct LaneSum {
  typename L::V sum, errors, weight;

  // Written out rather than left to the compiler, so that it is compiled for the lanes' target
  // like the rest.
  CORRECT_ROUNDING_INLINE LaneSum()
      : sum(L::broadcast(0.0)), errors(L::broadcast(0.0)), weight(L::broadcast(0.0)) {}

  CORRECT_ROUNDING_INLINE void add(typename L::V hi, typename L::V lo) {
    const LaneDoubleDouble<L> s = lane_two_sum<L>(sum, hi);
    sum = s.hi;
    errors = L::accumulate(errors, L::accumulate(s.lo, lo));
    weight = L::accumulate(weight, L::abs(hi));
  }
  // Another sum's terms, as one more term.
  CORRECT_ROUNDING_INLINE void merge(const LaneSum& other) {
    add(other.sum, other.errors);
    weight = L::accumulate(weight, other.weight);
  }
};

// The double nearest to any value within `bound` of y + e is y, for y = fl(y + e) and |y| from
// 2^-960 on. A value at a midpoint is never proven: the exact fallback settles ties.
template <class L>
CORRECT_ROUNDING_INLINE typename L::Mask lane_nearest_is_proven(typename L::V y, typename L::V e,
                                                                typename L::V bound) {
  using V = typename L::V;
  const V magnitude = L::abs(y);
  // 2^floor(log2 |y|), and the unit in the last place of y: 2^-52 of it (exact, as |y| is large
  // enough for that to be normal).
  const V binade = L::binade(magnitude);
  const V ulp = L::product(binade, L::broadcast(0x1p-52));
  // Half the gaps to the neighbours: the one below is half as wide at a power of two.
  const V half_up = L::product(L::broadcast(0.5), ulp);
  const V half_down =
      L::select(L::equal(magnitude, binade), L::product(L::broadcast(0.25), ulp), half_up);
  const V toward_larger = L::times_sign_of(e, y);
  // The margin covers the rounding of these two sums.
  const V margin = L::broadcast(1.0 - 0x1p-50);
  return L::both(L::at_least(magnitude, L::broadcast(0x1p-960)),
                 L::both(L::less(toward_larger + bound, L::product(half_up, margin)),
                         L::less(bound - toward_larger, L::product(half_down, margin))));
}

// The same for one double.
inline bool nearest_is_proven(double y, double e, double bound) {
  return lane_nearest_is_proven<ScalarLanes>(y, e, bound);
}

// The evaluation's tables (of the types of correct_rounding_limits.h), as the generator writes
// them.
struct BlockTables {
  int modes;
  const ProductStep* steps;
  int step_count;  // whole chunks of block_lanes
  const LaneBlock* blocks;
  int block_count;
  const LaneDoubles* multiples;
  const LaneHalves* halves;
  const LaneProducts* products;
  const Coefficient* coefficients;
  int coefficient_count;
};

// Every product of the steps into pairs (as hi, lo), after the entries: a chunk of steps at a
// time, one a lane, each multiplying products of earlier chunks. Two entries multiply without
// error; each further factor adds a little, which the generator's bound counts.
template <class L>
CORRECT_ROUNDING_INLINE void lane_products(const BlockTables& t, const double* p, double* pairs) {
  for (int k = 0; k < t.modes; ++k) {
    pairs[2 * k] = p[k];
    pairs[2 * k + 1] = 0.0;
  }
  for (int i = 0; i < t.step_count; i += L::width) {
    const ProductStep* step = t.steps + i;
    typename L::V hi, lo;
    const auto left_pair = [step](int k) { return std::size_t{2} * step[k].left; };
    L::gather_pairs(pairs, left_pair, hi, lo);
    const LaneDoubleDouble<L> formed =
        lane_times<L>(hi, lo, L::from_lanes([p, step](int k) { return p[step[k].entry]; }));
    L::store_pairs(pairs + 2 * (t.modes + i), formed.hi, formed.lo);
  }
}

// The sums of the lanes first ... first + L::width - 1 of a block, each over its terms.
template <class L>
CORRECT_ROUNDING_INLINE LaneSum<L> lane_block_sum(const BlockTables& t, const double* pairs,
                                                  const LaneBlock& block, int first) {
  using V = typename L::V;
  // As many rows as the longest lane has terms; the first short_rows with multiples of at most
  // 26 bits in every lane (rows past a lane's last term add zero).
  int rows = 0, short_rows = 0;
  for (int k = 0; k < L::width; ++k) rows = std::max<int>(rows, block.terms[first + k]);
  short_rows = rows;
  for (int k = 0; k < L::width; ++k)
    if (block.short_terms[first + k] < block.terms[first + k])
      short_rows = std::min<int>(short_rows, block.short_terms[first + k]);
  const auto add_term = [&](LaneSum<L>& sum, int row,
                            auto short_multiple) CORRECT_ROUNDING_LAMBDA_INLINE {
    const LaneProducts& products = t.products[row];
    V hi, lo;
    const auto product_pair = [&](int k) { return std::size_t{products.pair[first + k]}; };
    L::gather_pairs(pairs, product_pair, hi, lo);
    const LaneDoubleDouble<L> term = lane_term<L, decltype(short_multiple)::value>(
        hi, lo, L::load(t.multiples[row].lane + first),
        [&]() CORRECT_ROUNDING_LAMBDA_INLINE {
          if constexpr (L::fused)
            return LaneDoubleDouble<L>{hi, lo};  // fused products never ask for halves
          else
            return lane_split<L>(hi);
        },
        [&]() CORRECT_ROUNDING_LAMBDA_INLINE {
          return LaneDoubleDouble<L>{L::load(t.halves[row].high.lane + first),
                                     L::load(t.halves[row].low.lane + first)};
        });
    sum.add(term.hi, term.lo);
  };
  // Two sums over alternate rows, so that their chains of additions overlap (even in 32-bit
  // code, with its 8 vector registers, that measures faster than one).
  LaneSum<L> even, odd;
  int r = block.first_row;
  const auto add_rows = [&](int end, auto short_multiple) CORRECT_ROUNDING_LAMBDA_INLINE {
    for (; r + 1 < end; r += 2) {
      add_term(even, r, short_multiple);
      add_term(odd, r + 1, short_multiple);
    }
    if (r < end) add_term(even, r++, short_multiple);
  };
  if constexpr (!L::fused) add_rows(block.first_row + short_rows, std::true_type{});
  add_rows(block.first_row + rows, std::false_type{});
  even.merge(odd);
  return even;
}

// A sum's quotient by its denominator as a double-double, value.hi = fl(value.hi + value.lo),
// and a bound on its error, in each lane.
template <class L>
struct LaneCertificate {
  LaneDoubleDouble<L> value;
  typename L::V bound;
};

// The quotient as a double-double: q1 and the rest of the division, each of the sum's two parts
// exactly as it is; the division adds at most 6 u^2 |q|. bound_per_weight is the generator's
// constant for each lane's sum: its error is at most bound_per_weight * weight * u^2 after the
// division.
template <class L>
CORRECT_ROUNDING_INLINE LaneCertificate<L> lane_certificate(const LaneSum<L>& sum,
                                                            typename L::V denominator,
                                                            typename L::V bound_per_weight) {
  using V = typename L::V;
  const LaneDoubleDouble<L> s = lane_two_sum<L>(sum.sum, sum.errors);
  const V q1 = s.hi / denominator;
  V back_lo;
  const V back_hi = L::product(q1, denominator);
  if constexpr (L::fused) {
    back_lo = L::fused_multiply_subtract(q1, denominator, back_hi);
  } else {
    const V q1_high = L::split_high(q1), denominator_high = L::split_high(denominator);
    back_lo = dekker_error<L>(q1_high, q1 - q1_high, denominator_high,
                              denominator - denominator_high, back_hi);
  }
  const V rest = ((s.hi - back_hi) - back_lo) + s.lo;
  const LaneDoubleDouble<L> q = lane_two_sum<L>(q1, rest / denominator);
  // Built from q's parts: GCC copies q whole through general registers, in pieces that the
  // stores cannot forward to the loads after them, which cost the 4-lane kernel across vectors
  // a sixth of its time.
  return {{q.hi, q.lo},
          L::product(L::product(bound_per_weight, sum.weight) +
                         L::product(L::broadcast(6.0), L::abs(q.hi)),
                     L::broadcast(0x1p-106))};
}

// The nearest double to each lane's quotient where its certificate proves it (bit k of
// proven), +0 for an exact 0.
template <class L>
struct LaneQuotient {
  typename L::V value;
  unsigned proven;
};

template <class L>
CORRECT_ROUNDING_INLINE LaneQuotient<L> lane_quotient(const LaneSum<L>& sum,
                                                      const LaneCertificate<L>& certificate) {
  // Every term zero: the sum is +0, exactly.
  const typename L::Mask zero = L::equal(sum.weight, L::broadcast(0.0));
  const LaneDoubleDouble<L>& q = certificate.value;
  return {
      L::select(zero, L::broadcast(0.0), q.hi + L::broadcast(0.0)),  // + 0.0: never -0
      L::lanes_holding(L::either(zero, lane_nearest_is_proven<L>(q.hi, q.lo, certificate.bound)))};
}

// Every coefficient correctly rounded into *outputs[c]; returns how many the exact fallback
// exact(coefficient) decided. pairs has room for 2 (modes + step_count) doubles: each product
// as hi, lo. observe(c, certificate's hi, lo and bound) sees each coefficient with terms, for
// tests of the certificate.
template <class L, class Exact, class Observe>
CORRECT_ROUNDING_INLINE int evaluate_blocks(const BlockTables& t, const double* p, double* pairs,
                                            double* const* outputs, Exact exact, Observe observe) {
  for (int c = 0; c < t.coefficient_count; ++c)
    if (t.coefficients[c].count == 0) *outputs[c] = 0.0;
  lane_products<L>(t, p, pairs);
  // The lanes of each block, L::width at a time: a group. The sums of several groups first,
  // then their quotients, so that the long chain of each quotient (two divisions) overlaps the
  // others instead of holding up the next sums.
  constexpr int groups_per_block = block_lanes / L::width, batch = 8;
  const int group_count = t.block_count * groups_per_block;
  int fallbacks = 0;
  for (int start = 0; start < group_count; start += batch) {
    const int stop = std::min(group_count, start + batch);
    LaneSum<L> sums[batch];
    for (int g = start; g < stop; ++g) {
      sums[g - start] = lane_block_sum<L>(t, pairs, t.blocks[g / groups_per_block],
                                          g % groups_per_block * L::width);
    }
    for (int g = start; g < stop; ++g) {
      const LaneBlock& block = t.blocks[g / groups_per_block];
      const int first = g % groups_per_block * L::width;
      // Each lane's denominator and bound constant, from its coefficient.
      const auto of_lane = [&](int k) -> const Coefficient& {
        return t.coefficients[block.coefficient[first + k]];
      };
      const LaneCertificate<L> certificate = lane_certificate<L>(
          sums[g - start], L::from_lanes([&](int k) { return of_lane(k).denominator; }),
          L::from_lanes([&](int k) { return of_lane(k).bound_per_weight; }));
      const LaneQuotient<L> q = lane_quotient<L>(sums[g - start], certificate);
      for (int k = 0; k < L::width; ++k) {
        if (block.terms[first + k] == 0) continue;
        const int c = block.coefficient[first + k];
        observe(c, L::lane(certificate.value.hi, k), L::lane(certificate.value.lo, k),
                L::lane(certificate.bound, k));
        if (q.proven >> k & 1) {
          *outputs[c] = L::lane(q.value, k);
        } else {
          ++fallbacks;
          *outputs[c] = exact(t.coefficients[c]);
        }
      }
    }
  }
  return fallbacks;
}

// One double-double, and a sum of such terms with the same arithmetic as each lane above: for
// tests of the certificate on sums of their own.
struct DoubleDouble {
  double hi, lo;
};

template <bool fused>
class CorrectSum {
 public:
  void add(DoubleDouble term) { sum_.add(term.hi, term.lo); }

  // (sum) / denominator as a double-double q, q.hi = fl(q.hi + q.lo), and a bound on its error.
  // bound_per_weight is the generator's constant for this sum: its error is at most
  // bound_per_weight * weight * u^2 after the division.
  struct Certificate {
    DoubleDouble value;
    double bound;
  };
  Certificate certificate(double denominator, double bound_per_weight) const {
    const auto c = lane_certificate<Lanes>(sum_, denominator, bound_per_weight);
    return {{c.value.hi, c.value.lo}, c.bound};
  }

  // The nearest double to (sum) / denominator, +0 for an exact 0. exact() gives the correctly
  // rounded value where the certificate does not prove it.
  template <class Exact>
  double quotient(double denominator, double bound_per_weight, Exact exact) const {
    const LaneQuotient<Lanes> q =
        lane_quotient<Lanes>(sum_, lane_certificate<Lanes>(sum_, denominator, bound_per_weight));
    return q.proven ? q.value : exact();
  }

 private:
  using Lanes = OneLane<fused>;
  LaneSum<Lanes> sum_;
};

CORRECT_ROUNDING_KERNEL_END

#endif
