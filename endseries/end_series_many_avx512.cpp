// The end-point series of a block of mode vectors on 8 lanes, one vector a lane: AVX-512, apart
// from the rest so that it can be compiled for that target: every function from the pragmas on is
// compiled for it. Only end_series_many.cpp calls in here, and only where the processor has it.
// The kernel compiled here is this unit's own (CORRECT_ROUNDING_PRIVATE_KERNEL, lanes.h), as in
// rounded_series_fused.cpp: no function compiled here can stand in at link time for another
// unit's. Every other header that defines functions comes first, under no pragma.
#include "calls/floating_point.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

#include "calls/vector_lanes.h"
#include "endseries/correct_rounding_limits.h"
#include "endseries/exact_coefficient.h"
#include "endseries/generated/end_series.h"
#include "endseries/generated/end_series_tables.h"
#include "endseries/rounded_series.h"

#define CORRECT_ROUNDING_PRIVATE_KERNEL
#include "endseries/lanes.h"
#if !CORRECT_ROUNDING_KERNEL_IS_PRIVATE
#error "lanes.h came in before this unit asked for a kernel of its own"
#endif

#if VECTOR_LANES_X86

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,fma,prefer-vector-width=512")
#endif

#include "endseries/correct_rounding.h"
#include "endseries/series_across_vectors.h"
#include "endseries/series_kernel.h"

namespace {

// Eight doubles with fused multiply-adds: the operations of lanes.h's lane types, which the
// arithmetic of correct_rounding.h is written over, on AVX-512 registers. A mask is one bit a
// lane.
struct Avx512Lanes {
  using V = __m512d;
  using Mask = __mmask8;
  static constexpr int width = 8;
  static constexpr bool fused = true;

  static V broadcast(double x) { return _mm512_set1_pd(x); }
  static V product(V a, V b) {
    V p = _mm512_mul_pd(a, b);
    asm("" : "+v"(p));
    return p;
  }
  static V fused_multiply_subtract(V a, V b, V c) { return _mm512_fmsub_pd(a, b, c); }
  static V fused_multiply_add(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
  // x * 1 + acc, on the multiply units, as AvxLanes does.
  static V accumulate(V acc, V x) { return _mm512_fmadd_pd(x, _mm512_set1_pd(1.0), acc); }
  static V abs(V a) {
    return _mm512_castsi512_pd(
        _mm512_and_si512(_mm512_castpd_si512(a), _mm512_set1_epi64(0x7FFFFFFFFFFFFFFFLL)));
  }
  static V times_sign_of(V e, V y) {
    const __m512i sign = _mm512_and_si512(
        _mm512_castpd_si512(y), _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ULL)));
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(e), sign));
  }
  static V binade(V a) {
    return _mm512_castsi512_pd(
        _mm512_and_si512(_mm512_castpd_si512(a), _mm512_set1_epi64(0x7FF0000000000000LL)));
  }
  static Mask less(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  static Mask equal(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
  static Mask at_least(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
  static Mask both(Mask a, Mask b) { return static_cast<Mask>(a & b); }
  static Mask either(Mask a, Mask b) { return static_cast<Mask>(a | b); }
  static V select(Mask m, V a, V b) { return _mm512_mask_blend_pd(m, b, a); }
  static unsigned lanes_holding(Mask m) { return m; }
};

}  // namespace

namespace endseries {

void end_series_on_8_lanes(int count, const double* p, double* const rows[]);

VECTOR_LANES_FLATTEN void end_series_on_8_lanes(int count, const double* p, double* const rows[]) {
  series_across_vectors<Avx512Lanes>(count, p, rows);
}

}  // namespace endseries

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
