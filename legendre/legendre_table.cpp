// Built with floating-point contraction off: a fused multiply-add would change the last bit of
// the recurrence, and every value must be exactly the one the stated order of operations gives.
// Additions, multiplications and divisions are IEEE-exact in every vector width; the one fused
// operation, written out below in place of the division where the processor has it, gives the
// correctly rounded quotient, so every way of filling gives the same bits.
#include "legendre_table.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Points per block of the in-place fill: its five columns a pass (three read, two written) stay
// in the second-level cache, and longer runs of stores along each column keep the hardware's
// prefetch on them (measured a little faster than 512 at every table size).
constexpr std::int32_t in_place_block_points = 2048;

#if defined(__GNUC__)
#define LEGENDRE_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define LEGENDRE_ALWAYS_INLINE inline
#endif

// On x86-64 Linux with GCC each call picks a kernel for the processor it runs on: 512-bit with
// AVX-512, 256-bit with AVX2 (with the fused quotient where FMA comes too, as on every Intel and
// AMD processor with AVX2), and SSE2 otherwise. On 64-bit ARM every processor has FMA.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
#define LEGENDRE_DISPATCH 1
#define LEGENDRE_256_BIT_VECTORS __attribute__((target("avx2")))
#define LEGENDRE_256_BIT_FUSED __attribute__((target("avx2,fma")))
#define LEGENDRE_512_BIT_FUSED __attribute__((target("avx512f,fma,prefer-vector-width=512")))
#elif defined(__aarch64__) && defined(__GNUC__)
#define LEGENDRE_FUSED_QUOTIENT 1
#elif defined(__SSE2__)
// Without the run-time choice (MinGW for 32-bit x86 with -msse2 and for x86-64, clang on x86-64)
// SSE2 is all the build may assume: a 2-wide kernel of our own, written so that the divider is
// the one limit.
#define LEGENDRE_SSE2_KERNEL 1
#endif

// Bonnet: P_{j+1} = ((2j+1) t P_j - j P_{j-1}) / (j+1), in exactly this order.
LEGENDRE_ALWAYS_INLINE void next_column(std::int64_t j, const double* t, const double* p_j,
                                        const double* p_j_minus_1, double* p_j_plus_1,
                                        std::int32_t count) {
  const double odd = static_cast<double>(2 * j + 1);
  const double previous_weight = static_cast<double>(j);
  const double next = static_cast<double>(j + 1);
  for (std::int32_t i = 0; i < count; ++i)
    p_j_plus_1[i] = ((odd * t[i]) * p_j[i] - previous_weight * p_j_minus_1[i]) / next;
}

// P_{j+1} and P_{j+2} in one pass: t, P_{j-1} and P_j are read once for both, and P_{j+1}
// goes into the second recurrence as the value just stored.
LEGENDRE_ALWAYS_INLINE void next_two_columns(std::int64_t j, const double* t,
                                             const double* p_j_minus_1, const double* p_j,
                                             double* p_j_plus_1, double* p_j_plus_2,
                                             std::int32_t count) {
  const double odd = static_cast<double>(2 * j + 1), odd_next = static_cast<double>(2 * j + 3);
  const double weight = static_cast<double>(j), weight_next = static_cast<double>(j + 1);
  const double next = static_cast<double>(j + 1), next_next = static_cast<double>(j + 2);
  std::int32_t i = 0;
#if LEGENDRE_SSE2_KERNEL
  // Eight points an iteration, two at a time: the divisions of different points are independent,
  // so the divider never waits on them; each new column's lines are fetched a kilobyte ahead of
  // its stores, which otherwise stall on a table past the caches (20 % of the fill's time on
  // 264 MB). Same operations in the same order, so the same bits.
  constexpr std::int32_t ahead = 128;
  const __m128d vodd = _mm_set1_pd(odd), vodd_next = _mm_set1_pd(odd_next);
  const __m128d vweight = _mm_set1_pd(weight), vweight_next = _mm_set1_pd(weight_next);
  const __m128d vnext = _mm_set1_pd(next), vnext_next = _mm_set1_pd(next_next);
  for (; i + 8 <= count; i += 8) {
    _mm_prefetch(reinterpret_cast<const char*>(p_j_plus_1 + i + ahead), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(p_j_plus_2 + i + ahead), _MM_HINT_T0);
    for (std::int32_t k = i; k < i + 8; k += 2) {
      const __m128d tk = _mm_loadu_pd(t + k), pj = _mm_loadu_pd(p_j + k);
      const __m128d p1 = _mm_div_pd(_mm_sub_pd(_mm_mul_pd(_mm_mul_pd(vodd, tk), pj),
                                               _mm_mul_pd(vweight, _mm_loadu_pd(p_j_minus_1 + k))),
                                    vnext);
      _mm_storeu_pd(p_j_plus_1 + k, p1);
      _mm_storeu_pd(p_j_plus_2 + k, _mm_div_pd(_mm_sub_pd(_mm_mul_pd(_mm_mul_pd(vodd_next, tk), p1),
                                                          _mm_mul_pd(vweight_next, pj)),
                                               vnext_next));
    }
  }
#endif
  for (; i < count; ++i) {
    const double p1 = ((odd * t[i]) * p_j[i] - weight * p_j_minus_1[i]) / next;
    p_j_plus_1[i] = p1;
    p_j_plus_2[i] = ((odd_next * t[i]) * p1 - weight_next * p_j[i]) / next_next;
  }
}

// The quotient without a division. For a column's divisor b = j + 1 (an integer, 2 <= b < 2^31)
// and y = RN(1/b), formed once a column, and a numerator a:
//   q0 = RN(a y),   r = RN(a - q0 b) (fused),   q = RN(q0 + r y) (fused).
// Then q = RN(a/b) for every 2^-990 <= |a| <= the largest double. Proof, for a > 0 (the steps
// are odd in a), with u = 2^-53; RN commutes with scaling by powers of two in the normal range.
// 1. Odd divisors suffice. Let b = 2^s b', b' odd, s <= 30, a' = a 2^-s (a normal double), and
//    y' = RN(1/b'); then y = 2^-s y' (1/b is normal), so a y = a' y' and q0 is the q0 of
//    (a', b'). a - q0 b = 2^s (a' - q0 b'), a double by step 3 (0 if b' = 1), so r = 2^s r'
//    with r' the r of (a', b'), r y = r' y', and q is the q of (a', b'); a/b = a'/b'.
// 2. b' = 1: y' = 1, q0 = a', r' = 0, q = a' = a'/b'.
// 3. b' >= 3: let z = a'/b', 2^e <= z < 2^(e+1), U = 2^(e-52) the spacing of the doubles there.
//    z > 2^-990 / 2^31, so e >= -1021, and z < 2^1023, so e <= 1022: no step below leaves the
//    normal range or overflows, and U/2 >= 2^-1074.
//    a) y' = (1 + d)/b' with |d| < u (1/b' rounded to nearest, relative error below u).
//    b) a' y' = z (1 + d) lies within u z < U of z; the doubles there are at most 2U apart, so
//       |q0 - z| < 2U, and q0 >= 2^e - U > 2^(e-1): q0 is a multiple of U/2.
//    c) a' = b' z >= 3 * 2^e, so a' >= 2^(e+1) is a multiple of 2U, and a' - q0 b' = b'(z - q0)
//       is a multiple of U/2 below 2^31 * 2U = 2^33 U/2 in magnitude: a double, which the fused
//       operation gives exactly.
//    d) q0 + r' y' = q0 + (z - q0)(1 + d) = z + (z - q0) d, within 2U u = 2^-52 U of z.
//    e) RN changes value only at midpoints between neighbouring doubles. Those within U/8 of z
//       are odd multiples of U/2 (below 2^e they are U/4 apart, above 2^(e+1) 2U), m =
//       (2K + 1) U/2; with a' = 4A U/2, a' - b' m = (4A - b'(2K + 1)) U/2 is an odd multiple of
//       U/2, so |z - m| >= U/(2b') > 2^-32 U. No midpoint lies between z and q0 + r' y', and z is
//       none: q = RN(z) = RN(a/b).
// The guard below takes the fused quotient only for 2^-900 <= |a| < 2^1000, well inside; every
// other numerator takes the division: zeros (q0 + r y would turn -0 into +0), tiny and
// subnormal ones, huge ones, infinities, and NaNs (whose bits the division keeps).
LEGENDRE_ALWAYS_INLINE double fused_quotient(double a, double b, double y) {
  const double q0 = a * y;
  const double r = std::fma(-q0, b, a);
  return std::fma(r, y, q0);
}

// Whether |a| lies outside [2^-900, 2^1000) (NaNs included), in the sign bit of the result: with
// x the bits of |a|, x - low wraps below low, and x + (2^63 - high) reaches 2^63 from high on.
// Two additions and no comparison, so that the guard costs little beside the multiplications.
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t fused_low = std::bit_cast<std::uint64_t>(0x1p-900);
constexpr std::uint64_t fused_high = std::bit_cast<std::uint64_t>(0x1p1000);
LEGENDRE_ALWAYS_INLINE std::uint64_t outside_fused_range(double a) {
  const std::uint64_t x = std::bit_cast<std::uint64_t>(a) & ~sign_bit;
  return (x - fused_low) | (x + (sign_bit - fused_high));
}

// quotients[i] = numerator(i) / b for i < count by the fused quotient; false if some numerator
// is outside its range (and the quotients then not all right).
template <class Numerator>
LEGENDRE_ALWAYS_INLINE bool fused_quotients(Numerator numerator, double b, double y,
                                            double* quotients, std::int32_t count) {
  std::uint64_t outside = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const double a = numerator(i);
    outside |= outside_fused_range(a);
    quotients[i] = fused_quotient(a, b, y);
  }
  return (outside & sign_bit) == 0;
}

// next_two_columns by the fused quotient, each new column in a pass of its own (two short
// chains of dependent operations a point rather than one long one); false, with the two columns
// done again by division, if some numerator is out of range.
LEGENDRE_ALWAYS_INLINE bool next_two_columns_fused(std::int64_t j, const double* __restrict t,
                                                   const double* __restrict p_j_minus_1,
                                                   const double* __restrict p_j,
                                                   double* __restrict p_j_plus_1,
                                                   double* __restrict p_j_plus_2,
                                                   std::int32_t count) {
  const double odd = static_cast<double>(2 * j + 1), odd_next = static_cast<double>(2 * j + 3);
  const double weight = static_cast<double>(j), weight_next = static_cast<double>(j + 1);
  const double next = static_cast<double>(j + 1), next_next = static_cast<double>(j + 2);
  const bool first = fused_quotients(
      [&](std::int32_t i) { return (odd * t[i]) * p_j[i] - weight * p_j_minus_1[i]; }, next,
      1.0 / next, p_j_plus_1, count);
  const bool second = fused_quotients(
      [&](std::int32_t i) { return (odd_next * t[i]) * p_j_plus_1[i] - weight_next * p_j[i]; },
      next_next, 1.0 / next_next, p_j_plus_2, count);
  if (first && second) return true;
  next_two_columns(j, t, p_j_minus_1, p_j, p_j_plus_1, p_j_plus_2, count);
  return false;
}

LEGENDRE_ALWAYS_INLINE bool next_column_fused(std::int64_t j, const double* __restrict t,
                                              const double* __restrict p_j,
                                              const double* __restrict p_j_minus_1,
                                              double* __restrict p_j_plus_1, std::int32_t count) {
  const double odd = static_cast<double>(2 * j + 1);
  const double previous_weight = static_cast<double>(j);
  const double next = static_cast<double>(j + 1);
  if (fused_quotients(
          [&](std::int32_t i) { return (odd * t[i]) * p_j[i] - previous_weight * p_j_minus_1[i]; },
          next, 1.0 / next, p_j_plus_1, count))
    return true;
  next_column(j, t, p_j, p_j_minus_1, p_j_plus_1, count);
  return false;
}

// Block by block, two degrees a pass, each new column from the two before it in the table.
// Each block's t = 2x - 1 is first copied into a buffer of its own, so a strided read of the
// points costs nothing past that copy.
template <bool fused>
LEGENDRE_ALWAYS_INLINE void fill_in_place_body(const double* points, std::ptrdiff_t point_stride,
                                               std::int32_t n, double degree, double* table,
                                               std::ptrdiff_t stride) {
  const std::int64_t columns = legendre_column_count(degree);
  if (columns < 1) return;  // an n-by-0 table: nothing to write, and maybe no data at all
  double t[in_place_block_points];
  for (std::int32_t start = 0; start < n; start += in_place_block_points) {
    const std::int32_t count = std::min(in_place_block_points, n - start);
    double* row0 = table + start;
    for (std::int32_t i = 0; i < count; ++i) row0[i] = 1.0;
    if (columns >= 2) {
      const double* x = points + start * point_stride;
      double* p_1 = row0 + stride;
      if (point_stride == 1) {  // the loop the compiler vectorizes
        for (std::int32_t i = 0; i < count; ++i) p_1[i] = t[i] = 2.0 * x[i] - 1.0;
      } else {
        for (std::int32_t i = 0; i < count; ++i) p_1[i] = t[i] = 2.0 * x[i * point_stride] - 1.0;
      }
    }
    // Once a numerator of the block is out of the fused quotient's range, the block divides:
    // its values are likely to stay out of range (an overflow, a NaN, the zeros at t = 0).
    bool divide = !fused;
    std::int64_t j = 1;
    for (; j + 2 < columns; j += 2) {
      const double* p_j = row0 + j * stride;
      double* p_j_plus_1 = row0 + (j + 1) * stride;
      if (divide)
        next_two_columns(j, t, p_j - stride, p_j, p_j_plus_1, p_j_plus_1 + stride, count);
      else
        divide = !next_two_columns_fused(j, t, p_j - stride, p_j, p_j_plus_1, p_j_plus_1 + stride,
                                         count);
    }
    if (j + 1 < columns) {
      const double* p_j = row0 + j * stride;
      if (divide)
        next_column(j, t, p_j, p_j - stride, row0 + (j + 1) * stride, count);
      else
        next_column_fused(j, t, p_j, p_j - stride, row0 + (j + 1) * stride, count);
    }
  }
}

// The quotients as a kernel forms them: block by block, the fused quotient, and the division
// for a block out of its range.
template <bool fused>
LEGENDRE_ALWAYS_INLINE void quotients_body(const double* numerators, std::int32_t count,
                                           std::int32_t divisor, double* quotients) {
  const double b = static_cast<double>(divisor);
  for (std::int32_t start = 0; start < count; start += in_place_block_points) {
    const double* a = numerators + start;
    double* q = quotients + start;
    const std::int32_t block = std::min(in_place_block_points, count - start);
    if constexpr (fused) {
      if (fused_quotients([&](std::int32_t i) { return a[i]; }, b, 1.0 / b, q, block)) continue;
    }
    for (std::int32_t i = 0; i < block; ++i) q[i] = a[i] / b;
  }
}

// Every kernel: the fill and its quotients, for a width and a quotient.
#define LEGENDRE_KERNEL(name, attributes, fused)                                                 \
  attributes void fill_##name(const double* points, std::ptrdiff_t point_stride, std::int32_t n, \
                              double degree, double* table, std::ptrdiff_t column_stride) {      \
    fill_in_place_body<fused>(points, point_stride, n, degree, table, column_stride);            \
  }                                                                                              \
  attributes void quotients_##name(const double* numerators, std::int32_t count,                 \
                                   std::int32_t divisor, double* quotients) {                    \
    quotients_body<fused>(numerators, count, divisor, quotients);                                \
  }

#if LEGENDRE_DISPATCH
LEGENDRE_KERNEL(128_divided, , false)
LEGENDRE_KERNEL(256_divided, LEGENDRE_256_BIT_VECTORS, false)
LEGENDRE_KERNEL(256_fused, LEGENDRE_256_BIT_FUSED, true)
LEGENDRE_KERNEL(512_fused, LEGENDRE_512_BIT_FUSED, true)
#elif LEGENDRE_FUSED_QUOTIENT
LEGENDRE_KERNEL(divided, , false)
LEGENDRE_KERNEL(fused, , true)
#else
LEGENDRE_KERNEL(divided, , false)
#endif

// The kernels: their quotient, and their width where the build chooses at run time.
enum class Kernel { divided, divided_256, fused, fused_256, fused_512 };

Kernel kernel_of(LegendreFill fill) {
#if LEGENDRE_DISPATCH
  const bool avx2 = __builtin_cpu_supports("avx2"), fma = __builtin_cpu_supports("fma");
  if (fill == LegendreFill::in_place_widest && __builtin_cpu_supports("avx512f") && fma)
    return Kernel::fused_512;
  if (fill != LegendreFill::in_place_divided && avx2 && fma) return Kernel::fused_256;
  return avx2 ? Kernel::divided_256 : Kernel::divided;
#elif LEGENDRE_FUSED_QUOTIENT
  return fill == LegendreFill::in_place_divided ? Kernel::divided : Kernel::fused;
#else
  (void)fill;
  return Kernel::divided;
#endif
}

}  // namespace

void legendre_table_filled(LegendreFill fill, const double* points, std::ptrdiff_t point_stride,
                           std::int32_t count, double degree, double* table,
                           std::ptrdiff_t column_stride) {
  switch (kernel_of(fill)) {
#if LEGENDRE_DISPATCH
    case Kernel::fused_512:
      return fill_512_fused(points, point_stride, count, degree, table, column_stride);
    case Kernel::fused_256:
      return fill_256_fused(points, point_stride, count, degree, table, column_stride);
    case Kernel::divided_256:
      return fill_256_divided(points, point_stride, count, degree, table, column_stride);
    default:
      return fill_128_divided(points, point_stride, count, degree, table, column_stride);
#else
#if LEGENDRE_FUSED_QUOTIENT
    case Kernel::fused:
      return fill_fused(points, point_stride, count, degree, table, column_stride);
#endif
    default:
      return fill_divided(points, point_stride, count, degree, table, column_stride);
#endif
  }
}

void legendre_table_strided(const double* points, std::ptrdiff_t point_stride, std::int32_t count,
                            double degree, double* table, std::ptrdiff_t column_stride) {
  legendre_table_filled(legendre_table_fill, points, point_stride, count, degree, table,
                        column_stride);
}

void legendre_table(const double* points, std::int32_t n, double degree, double* table) {
  legendre_table_strided(points, 1, n, degree, table, n);
}

void legendre_quotients(LegendreFill fill, const double* numerators, std::int32_t count,
                        std::int32_t divisor, double* quotients) {
  switch (kernel_of(fill)) {
#if LEGENDRE_DISPATCH
    case Kernel::fused_512:
      return quotients_512_fused(numerators, count, divisor, quotients);
    case Kernel::fused_256:
      return quotients_256_fused(numerators, count, divisor, quotients);
    case Kernel::divided_256:
      return quotients_256_divided(numerators, count, divisor, quotients);
    default:
      return quotients_128_divided(numerators, count, divisor, quotients);
#else
#if LEGENDRE_FUSED_QUOTIENT
    case Kernel::fused:
      return quotients_fused(numerators, count, divisor, quotients);
#endif
    default:
      return quotients_divided(numerators, count, divisor, quotients);
#endif
  }
}

int legendre_vector_bits(LegendreFill fill) {
  switch (kernel_of(fill)) {
    case Kernel::fused_512:
      return 512;
    case Kernel::fused_256:
    case Kernel::divided_256:
      return 256;
    default:
#if LEGENDRE_DISPATCH || LEGENDRE_SSE2_KERNEL
      return 128;
#else
      return 0;
#endif
  }
}

bool legendre_quotient_is_fused(LegendreFill fill) {
  const Kernel kernel = kernel_of(fill);
  return kernel == Kernel::fused || kernel == Kernel::fused_256 || kernel == Kernel::fused_512;
}
