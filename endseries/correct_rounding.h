// Correctly rounded evaluation of a coefficient (sum of integer multiples of products of entries)
// / (positive integer): double-double arithmetic with an error bound, and an exact fallback
// where the bound does not prove which double is nearest.
//
// Within the domain of series_tables.h no product of up to largest_degree entries, times an
// integer multiple, underflows or overflows in any step below (the static_asserts state the
// two margins), so every error-free transformation is exact and the bound holds. Outside the
// domain the caller evaluates in plain doubles instead.
#ifndef ENDSERIES_CORRECT_ROUNDING_H
#define ENDSERIES_CORRECT_ROUNDING_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "floating_point.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "series_tables.h"

namespace correct_rounding {

#if defined(__GNUC__)
#define CORRECT_ROUNDING_INLINE inline __attribute__((always_inline))
#else
#define CORRECT_ROUNDING_INLINE inline
#endif

// A second version uses fused multiply-adds where the processor has them: correct rounding
// makes its results the same bits. On x86-64 it is chosen at run time; on 64-bit ARM every
// processor has them. (The 32-bit Windows build keeps SSE2 alone.)
#if defined(__x86_64__) && defined(__GNUC__)
#define CORRECT_ROUNDING_FMA_DISPATCH 1
#define CORRECT_ROUNDING_FMA_TARGET __attribute__((target("fma")))
inline bool has_fused_multiply_add() {
  return __builtin_cpu_supports("fma");
}
#elif defined(__aarch64__)
#define CORRECT_ROUNDING_FMA_DISPATCH 1
#define CORRECT_ROUNDING_FMA_TARGET
inline bool has_fused_multiply_add() {
  return true;
}
#else
#define CORRECT_ROUNDING_FMA_DISPATCH 0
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

// hi + lo, exactly; lo is not necessarily below half an ulp of hi.
struct DoubleDouble {
  double hi, lo;
};

CORRECT_ROUNDING_INLINE DoubleDouble entry(double x) {
  return {x, 0.0};
}

// a + b = s + e exactly (Knuth).
CORRECT_ROUNDING_INLINE DoubleDouble two_sum(double a, double b) {
  const double s = a + b;
  const double b_virtual = s - a;
  return {s, (a - (s - b_virtual)) + (b - b_virtual)};
}

// a * b = p + e exactly: with a fused multiply-add, or by Veltkamp/Dekker splitting (no
// fused operation needed, as on the 32-bit Windows host). Both give the same two doubles.
template <bool fused>
CORRECT_ROUNDING_INLINE DoubleDouble two_product(double a, double b) {
  const double p = a * b;
  if constexpr (fused) {
    return {p, std::fma(a, b, -p)};
  } else {
    constexpr double splitter = 134217729.0;  // 2^27 + 1
    const double ca = splitter * a, cb = splitter * b;
    const double a_hi = ca - (ca - a), a_lo = a - a_hi;
    const double b_hi = cb - (cb - b), b_lo = b - b_hi;
    return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
  }
}

// x * b, with a relative error below 3 u^2 (u = 2^-53).
template <bool fused>
CORRECT_ROUNDING_INLINE DoubleDouble times(DoubleDouble x, double b) {
  const DoubleDouble p = two_product<fused>(x.hi, b);
  return {p.hi, p.lo + x.lo * b};
}

// The double nearest to any value within `bound` of y + e is y, for y = fl(y + e) and
// |y| from 2^-960 on. A value at a midpoint is never proven: the exact fallback settles ties.
inline bool nearest_is_proven(double y, double e, double bound) {
  const double magnitude = std::fabs(y);
  if (!(magnitude >= 0x1p-960)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const std::uint64_t exponent = bits >> 52;
  const std::uint64_t ulp_bits = (exponent - 52) << 52;
  double ulp;
  std::memcpy(&ulp, &ulp_bits, sizeof ulp);
  // Half the gaps to the neighbours: the one below is half as wide at a power of two.
  const double half_up = 0.5 * ulp;
  const double half_down = (bits & 0xFFFFFFFFFFFFFULL) == 0 ? 0.25 * ulp : 0.5 * ulp;
  const double toward_larger = y > 0 ? e : -e;
  // The margin covers the rounding of these two sums.
  constexpr double margin = 1.0 - 0x1p-50;
  return toward_larger + bound < half_up * margin && bound - toward_larger < half_down * margin;
}

// Sum of terms, each a double-double: the high parts by error-free sums, every error and low
// part gathered in one double (as Ogita, Rump and Oishi's Sum2), and the sum of |high parts|
// for the bound.
template <bool fused>
class CorrectSum {
 public:
  CORRECT_ROUNDING_INLINE void add(DoubleDouble term) {
    const DoubleDouble s = two_sum(sum_, term.hi);
    sum_ = s.hi;
    errors_ += s.lo + term.lo;
    weight_ += std::fabs(term.hi);
  }
  CORRECT_ROUNDING_INLINE void add(DoubleDouble product, double multiple) {
    add(times<fused>(product, multiple));
  }
  // Another sum's terms, as one more term.
  CORRECT_ROUNDING_INLINE void merge(const CorrectSum& other) {
    add({other.sum_, other.errors_});
    weight_ += other.weight_;
  }

  // (sum) / denominator as a double-double q, q.hi = fl(q.hi + q.lo), and a bound on its error.
  // bound_per_weight is the generator's constant for this sum: its error is at most
  // bound_per_weight * weight * u^2 after the division.
  struct Certificate {
    DoubleDouble value;
    double bound;
  };
  CORRECT_ROUNDING_INLINE Certificate certificate(double denominator,
                                                  double bound_per_weight) const {
    const DoubleDouble s = two_sum(sum_, errors_);
    const double q1 = s.hi / denominator;
    const DoubleDouble back = two_product<fused>(q1, denominator);
    const double rest = ((s.hi - back.hi) - back.lo) + s.lo;
    const DoubleDouble q = two_sum(q1, rest / denominator);
    // The division adds at most 6 u^2 |q|.
    return {q, (bound_per_weight * weight_ + 6.0 * std::fabs(q.hi)) * 0x1p-106};
  }

  // The nearest double to (sum) / denominator, +0 for an exact 0. exact() gives the correctly
  // rounded value where the certificate does not prove it.
  template <class Exact>
  CORRECT_ROUNDING_INLINE double quotient(double denominator, double bound_per_weight,
                                          Exact exact) const {
    if (weight_ == 0.0) return 0.0;  // every term is zero
    const auto [q, bound] = certificate(denominator, bound_per_weight);
    if (nearest_is_proven(q.hi, q.lo, bound)) return q.hi + 0.0;  // + 0.0: never -0
    return exact();
  }

 private:
  double sum_ = 0.0, errors_ = 0.0, weight_ = 0.0;
};

// products[0 .. modes + step_count - 1]: the entries, then each step's product.
template <bool fused>
CORRECT_ROUNDING_INLINE void form_products(const double* p, int modes, const ProductStep* steps,
                                           int step_count, DoubleDouble* products) {
  for (int k = 0; k < modes; ++k) products[k] = entry(p[k]);
  for (int i = 0; i < step_count; ++i) {
    const ProductStep step = steps[i];
    const DoubleDouble left = products[step.left];
    // Two entries multiply without error; a longer product gathers below 3 u^2 a factor.
    products[modes + i] = step.left < modes ? two_product<fused>(left.hi, p[step.entry])
                                            : times<fused>(left, p[step.entry]);
  }
}

// The sum of a coefficient's terms (count > 0) over the products.
template <bool fused>
CORRECT_ROUNDING_INLINE CorrectSum<fused> coefficient_sum(const DoubleDouble* products,
                                                          const ProductTerm* terms,
                                                          const Coefficient& coefficient) {
  // Two sums over alternate terms, so that their chains of additions overlap.
  CorrectSum<fused> even, odd;
  const ProductTerm* term = terms + coefficient.first;
  const ProductTerm* const end = term + coefficient.count;
  for (; term + 1 < end; term += 2) {
    even.add(products[term[0].product], term[0].multiple);
    odd.add(products[term[1].product], term[1].multiple);
  }
  if (term < end) even.add(products[term->product], term->multiple);
  even.merge(odd);
  return even;
}

// Each coefficient of `coefficients` (count of them) correctly rounded into outputs[c]; returns
// how many the exact fallback decided. products has room for modes + step_count entries.
template <bool fused, class Exact>
CORRECT_ROUNDING_INLINE int evaluate_coefficients(const double* p, int modes,
                                                  const ProductStep* steps, int step_count,
                                                  DoubleDouble* products, const ProductTerm* terms,
                                                  const Coefficient* coefficients, int count,
                                                  double* const* outputs, Exact exact) {
  form_products<fused>(p, modes, steps, step_count, products);
  int fallbacks = 0;
  for (int c = 0; c < count; ++c) {
    const Coefficient& coefficient = coefficients[c];
    if (coefficient.count == 0) {
      *outputs[c] = 0.0;
      continue;
    }
    *outputs[c] = coefficient_sum<fused>(products, terms, coefficient)
                      .quotient(coefficient.denominator, coefficient.bound_per_weight, [&] {
                        ++fallbacks;
                        return exact(coefficient);
                      });
  }
  return fallbacks;
}

}  // namespace correct_rounding

#endif
