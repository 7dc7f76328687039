// The one arithmetic of every module: each operation rounded on its own, never a multiply and
// an add contracted into a fused multiply-add. Contraction would change the last bits of the
// straight-line sums and the recurrence, and break the error-free transformations of the
// correctly rounded series. Every source with arithmetic includes this header first, so that
// its compiler's own switch holds whatever the build's flags say; a compiler without one stops
// the build.
#ifndef CALLS_FLOATING_POINT_H
#define CALLS_FLOATING_POINT_H

#if defined(__FAST_MATH__)
#error "built with -ffast-math (or -Ofast): the results would not be the written arithmetic"
#endif

#if defined(__clang__)
// Holds for clang's default -ffp-contract=on; clang's -ffp-contract=fast disregards it by
// design, which arithmetic_is_contracted() below detects at run time.
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#elif defined(_MSC_VER)
#pragma fp_contract(off)
#else
#error "no known way to switch off floating-point contraction for this compiler"
#endif

namespace floating_point {

// Whether this build fuses x * y + z after all, seen on operands the compiler cannot fold:
// (1 + 2^-30)^2 - 1 is 2^-29 rounded and 2^-29 + 2^-60 fused.
inline bool arithmetic_is_contracted() {
  volatile double factor = 1.0 + 0x1p-30, term = -1.0;
  const double x = factor, z = term;
  return x * x + z != 0x1p-29;
}

}  // namespace floating_point

#endif
