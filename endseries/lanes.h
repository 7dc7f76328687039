// Several doubles at once for the correctly rounded evaluation: each "lanes" type below offers
// the same operations on `width` doubles, and correct_rounding.h writes its arithmetic once for
// all of them. ScalarLanes is one double (any processor and compiler), with Veltkamp/Dekker
// products or, as FusedScalarLanes, fused multiply-adds; Sse2Lanes two doubles (every x86-64
// processor, and the 32-bit builds, which require SSE2); AvxLanes four, with fused
// multiply-adds, for processors that have AVX and FMA (chosen at run time). The SIMD types
// need GCC's or clang's vector extensions; any other compiler takes ScalarLanes.
//
// Every product that feeds a sum goes through product(), which keeps it rounded: the error-free
// transformations need each product to be the one double the code names, and a compiler that
// contracted a * b + c into one fused operation would change them. The empty asm statement
// tells the compiler the value may have changed, so it can fuse the product with nothing, and
// it costs no instruction.
#ifndef ENDSERIES_LANES_H
#define ENDSERIES_LANES_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "calls/floating_point.h"

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define CORRECT_ROUNDING_X86_LANES 1
#include <immintrin.h>
#else
#define CORRECT_ROUNDING_X86_LANES 0
#endif

// The kernel (the lanes here and the arithmetic of correct_rounding.h) is inline code, and a unit
// may compile it for a target of its own: rounded_series_fused.cpp compiles it for AVX and FMA.
// An inline function of external linkage is one function for the whole program, the linker
// keeping any one unit's copy for every caller: were it the AVX unit's copy, callers that never
// asked whether the processor has AVX would run it, and crash where it has none. So the kernel
// is written between CORRECT_ROUNDING_KERNEL_BEGIN and CORRECT_ROUNDING_KERNEL_END, which open
// namespace correct_rounding in a unit compiled for the build's own target, and an unnamed
// namespace within it where the unit defines CORRECT_ROUNDING_PRIVATE_KERNEL before it first
// includes this header: there every function of the kernel has internal linkage, that unit's
// alone whatever it is compiled for. CORRECT_ROUNDING_KERNEL_IS_PRIVATE says which the unit got
// (such a unit checks it, in case this header came in before it could ask).
#if defined(CORRECT_ROUNDING_PRIVATE_KERNEL)
#define CORRECT_ROUNDING_KERNEL_IS_PRIVATE 1
#define CORRECT_ROUNDING_KERNEL_BEGIN \
  namespace correct_rounding {        \
  namespace {
#define CORRECT_ROUNDING_KERNEL_END \
  }                                 \
  }
#else
#define CORRECT_ROUNDING_KERNEL_IS_PRIVATE 0
#define CORRECT_ROUNDING_KERNEL_BEGIN namespace correct_rounding {
#define CORRECT_ROUNDING_KERNEL_END }
#endif

CORRECT_ROUNDING_KERNEL_BEGIN

// Halves of a double for Veltkamp/Dekker products: value = high + low exactly, each with at most
// 26 significant bits, so that the product of two halves is exact. high is the value rounded to
// 26 bits (ties away from zero) by adding half a unit of the 27th bit to the bit pattern and
// clearing the lower 27 bits; a carry into the exponent gives the next power of two, as it
// should. |low| is then at most 2^26 units in the last place of the value: 26 bits.
inline constexpr std::uint64_t half_of_split_bit = std::uint64_t{1} << 26,
                               split_low_bits = (std::uint64_t{1} << 27) - 1;

template <bool Fused>
struct OneLane {
  using V = double;
  using Mask = bool;
  static constexpr int width = 1;
  static constexpr bool fused = Fused;

  static V broadcast(double x) { return x; }
  static V load(const double* p) { return *p; }
  static double lane(V v, int) { return v; }
  // a * b - c and a * b + c, each rounded once.
  static V fused_multiply_subtract(V a, V b, V c) { return std::fma(a, b, -c); }
  static V fused_multiply_add(V a, V b, V c) { return std::fma(a, b, c); }
  // acc + x, rounded once.
  static V accumulate(V acc, V x) { return acc + x; }
  static V abs(V a) { return std::fabs(a); }
  // e with the sign of y applied: e where y is positive, -e where negative.
  static V times_sign_of(V e, V y) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(e) ^
                                 (std::bit_cast<std::uint64_t>(y) & 0x8000000000000000ULL));
  }
  // 2^floor(log2 a) for a normal a > 0: a with its significand bits cleared.
  static V binade(V a) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) & 0x7FF0000000000000ULL);
  }
  static V split_high(V a) {
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) + half_of_split_bit) &
                                 ~split_low_bits);
  }
  static Mask less(V a, V b) { return a < b; }
  static Mask equal(V a, V b) { return a == b; }
  static Mask at_least(V a, V b) { return a >= b; }
  static Mask both(Mask a, Mask b) { return a && b; }
  static Mask either(Mask a, Mask b) { return a || b; }
  static V select(Mask m, V a, V b) { return m ? a : b; }
  // Bit k set where lane k holds.
  static unsigned lanes_holding(Mask m) { return m ? 1u : 0u; }
  static V product(V a, V b) {
    V p = a * b;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2_MATH__)
    asm("" : "+x"(p));
#elif defined(__GNUC__) && defined(__aarch64__)
    asm("" : "+w"(p));
#endif
    return p;
  }

  // The hi and lo of pairs[offset(k)] and pairs[offset(k) + 1] for each lane k.
  template <class Offset>
  static void gather_pairs(const double* pairs, Offset offset, V& hi, V& lo) {
    const double* pair = pairs + offset(0);
    hi = pair[0];
    lo = pair[1];
  }
  // value(k) in each lane k.
  template <class Value>
  static V from_lanes(Value value) {
    return value(0);
  }
  // Lane k's hi and lo to pairs[2 k] and pairs[2 k + 1].
  static void store_pairs(double* pairs, V hi, V lo) {
    pairs[0] = hi;
    pairs[1] = lo;
  }
};
using ScalarLanes = OneLane<false>;
using FusedScalarLanes = OneLane<true>;

#if CORRECT_ROUNDING_X86_LANES

struct Sse2Lanes {
  using V = __m128d;
  using Mask = __m128d;  // all bits set in a lane that holds
  static constexpr int width = 2;
  static constexpr bool fused = false;

  static V broadcast(double x) { return _mm_set1_pd(x); }
  static V load(const double* p) { return _mm_load_pd(p); }
  static double lane(V v, int k) {
    return k == 0 ? _mm_cvtsd_f64(v) : _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
  }
  static V product(V a, V b) {
    V p = _mm_mul_pd(a, b);
    asm("" : "+x"(p));
    return p;
  }
  static V accumulate(V acc, V x) { return _mm_add_pd(acc, x); }
  static V abs(V a) {
    return _mm_and_pd(a, _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL)));
  }
  static V times_sign_of(V e, V y) { return _mm_xor_pd(e, _mm_and_pd(y, _mm_set1_pd(-0.0))); }
  static V binade(V a) {
    return _mm_and_pd(a, _mm_castsi128_pd(_mm_set1_epi64x(0x7FF0000000000000LL)));
  }
  static V split_high(V a) {
    const __m128i rounded = _mm_add_epi64(
        _mm_castpd_si128(a), _mm_set1_epi64x(static_cast<long long>(half_of_split_bit)));
    return _mm_castsi128_pd(
        _mm_and_si128(rounded, _mm_set1_epi64x(static_cast<long long>(~split_low_bits))));
  }
  static Mask less(V a, V b) { return _mm_cmplt_pd(a, b); }
  static Mask equal(V a, V b) { return _mm_cmpeq_pd(a, b); }
  static Mask at_least(V a, V b) { return _mm_cmpge_pd(a, b); }
  static Mask both(Mask a, Mask b) { return _mm_and_pd(a, b); }
  static Mask either(Mask a, Mask b) { return _mm_or_pd(a, b); }
  static V select(Mask m, V a, V b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
  static unsigned lanes_holding(Mask m) { return static_cast<unsigned>(_mm_movemask_pd(m)); }

  template <class Offset>
  static void gather_pairs(const double* pairs, Offset offset, V& hi, V& lo) {
    const V first = _mm_loadu_pd(pairs + offset(0)), second = _mm_loadu_pd(pairs + offset(1));
    hi = _mm_unpacklo_pd(first, second);
    lo = _mm_unpackhi_pd(first, second);
  }
  template <class Value>
  static V from_lanes(Value value) {
    return _mm_set_pd(value(1), value(0));
  }
  static void store_pairs(double* pairs, V hi, V lo) {
    _mm_storeu_pd(pairs, _mm_unpacklo_pd(hi, lo));
    _mm_storeu_pd(pairs + 2, _mm_unpackhi_pd(hi, lo));
  }
};

// Compiled for AVX and FMA, and called only from code compiled so (rounded_series_fused.cpp).
#define CORRECT_ROUNDING_AVX_TARGET __attribute__((target("avx,fma")))

struct AvxLanes {
  using V = __m256d;
  using Mask = __m256d;
  static constexpr int width = 4;
  static constexpr bool fused = true;

  CORRECT_ROUNDING_AVX_TARGET static V broadcast(double x) { return _mm256_set1_pd(x); }
  CORRECT_ROUNDING_AVX_TARGET static V load(const double* p) { return _mm256_load_pd(p); }
  CORRECT_ROUNDING_AVX_TARGET static double lane(V v, int k) {
    const __m128d half = k < 2 ? _mm256_castpd256_pd128(v) : _mm256_extractf128_pd(v, 1);
    return k % 2 == 0 ? _mm_cvtsd_f64(half) : _mm_cvtsd_f64(_mm_unpackhi_pd(half, half));
  }
  CORRECT_ROUNDING_AVX_TARGET static V product(V a, V b) {
    V p = _mm256_mul_pd(a, b);
    asm("" : "+x"(p));
    return p;
  }
  // a * b - c and a * b + c, each rounded once.
  CORRECT_ROUNDING_AVX_TARGET static V fused_multiply_subtract(V a, V b, V c) {
    return _mm256_fmsub_pd(a, b, c);
  }
  CORRECT_ROUNDING_AVX_TARGET static V fused_multiply_add(V a, V b, V c) {
    return _mm256_fmadd_pd(a, b, c);
  }
  // x * 1 + acc: the same rounded sum, but on the multiply units, which processors with
  // separate adders would otherwise leave idle while the adders do the error-free sums.
  CORRECT_ROUNDING_AVX_TARGET static V accumulate(V acc, V x) {
    return _mm256_fmadd_pd(x, _mm256_set1_pd(1.0), acc);
  }
  CORRECT_ROUNDING_AVX_TARGET static V abs(V a) {
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a);
  }
  CORRECT_ROUNDING_AVX_TARGET static V times_sign_of(V e, V y) {
    return _mm256_xor_pd(e, _mm256_and_pd(y, _mm256_set1_pd(-0.0)));
  }
  CORRECT_ROUNDING_AVX_TARGET static V binade(V a) {
    return _mm256_and_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FF0000000000000LL)));
  }
  CORRECT_ROUNDING_AVX_TARGET static Mask less(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  CORRECT_ROUNDING_AVX_TARGET static Mask equal(V a, V b) {
    return _mm256_cmp_pd(a, b, _CMP_EQ_OQ);
  }
  CORRECT_ROUNDING_AVX_TARGET static Mask at_least(V a, V b) {
    return _mm256_cmp_pd(a, b, _CMP_GE_OQ);
  }
  CORRECT_ROUNDING_AVX_TARGET static Mask both(Mask a, Mask b) { return _mm256_and_pd(a, b); }
  CORRECT_ROUNDING_AVX_TARGET static Mask either(Mask a, Mask b) { return _mm256_or_pd(a, b); }
  CORRECT_ROUNDING_AVX_TARGET static V select(Mask m, V a, V b) {
    return _mm256_or_pd(_mm256_and_pd(m, a), _mm256_andnot_pd(m, b));
  }
  CORRECT_ROUNDING_AVX_TARGET static unsigned lanes_holding(Mask m) {
    return static_cast<unsigned>(_mm256_movemask_pd(m));
  }

  // Two pairs to a register each, (hi 0, lo 0, hi 2, lo 2) and (hi 1, lo 1, hi 3, lo 3), then
  // the his and the los of both interleaved.
  template <class Offset>
  CORRECT_ROUNDING_AVX_TARGET static void gather_pairs(const double* pairs, Offset offset, V& hi,
                                                       V& lo) {
    const V even = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(pairs + offset(0))),
                                        _mm_loadu_pd(pairs + offset(2)), 1);
    const V odd = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(pairs + offset(1))),
                                       _mm_loadu_pd(pairs + offset(3)), 1);
    hi = _mm256_unpacklo_pd(even, odd);
    lo = _mm256_unpackhi_pd(even, odd);
  }
  template <class Value>
  CORRECT_ROUNDING_AVX_TARGET static V from_lanes(Value value) {
    return _mm256_set_pd(value(3), value(2), value(1), value(0));
  }
  CORRECT_ROUNDING_AVX_TARGET static void store_pairs(double* pairs, V hi, V lo) {
    const V low_halves = _mm256_unpacklo_pd(hi, lo), high_halves = _mm256_unpackhi_pd(hi, lo);
    _mm256_storeu_pd(pairs, _mm256_permute2f128_pd(low_halves, high_halves, 0x20));
    _mm256_storeu_pd(pairs + 4, _mm256_permute2f128_pd(low_halves, high_halves, 0x31));
  }
};

#endif

// This processor's lanes: UnfusedLanes everywhere; FusedLanes where fused multiply-adds may be
// had (x86, when the processor has AVX and FMA; 64-bit ARM, always).
#if CORRECT_ROUNDING_X86_LANES
using UnfusedLanes = Sse2Lanes;
using FusedLanes = AvxLanes;
#define CORRECT_ROUNDING_FUSED_LANES 1
#elif defined(__aarch64__)
using UnfusedLanes = ScalarLanes;
using FusedLanes = FusedScalarLanes;
#define CORRECT_ROUNDING_FUSED_LANES 1
#else
using UnfusedLanes = ScalarLanes;
#define CORRECT_ROUNDING_FUSED_LANES 0
#endif

CORRECT_ROUNDING_KERNEL_END

#endif
