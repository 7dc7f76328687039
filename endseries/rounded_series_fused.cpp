// The correctly rounded end-point series on the fused lanes (lanes.h), apart from the rest so
// that it can be compiled for their target: on x86 every function from the pragmas on, the
// evaluation's templates among them, is compiled for AVX and FMA. Only rounded_series.cpp
// calls in here, and only where the processor has them.
//
// Every header that defines functions for the other units comes first, under no pragma:
// functions compiled here for AVX must stand for no other unit's (a test reads this unit's
// object: it defines no function but its two entry points).
#include "floating_point.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "end_series_tables.h"
#include "exact_coefficient.h"
#include "lanes.h"
#include "rounded_series.h"
#include "series_tables.h"

#if CORRECT_ROUNDING_FUSED_LANES

#if CORRECT_ROUNDING_X86_LANES && defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx,fma"))), apply_to = function)
#elif CORRECT_ROUNDING_X86_LANES
#pragma GCC push_options
#pragma GCC target("avx,fma")
#endif

#include "correct_rounding.h"
#include "series_kernel.h"

int end_series_rounded_on_fused_lanes(EndSeriesRows rows, const double* p) {
  return rounded<correct_rounding::FusedLanes>(rows, p, [](int, double, double, double) {});
}

void end_series_certificates_on_fused_lanes(const double* p, EndSeriesCertificate* out) {
  certificates<correct_rounding::FusedLanes>(p, out);
}

#if CORRECT_ROUNDING_X86_LANES && defined(__clang__)
#pragma clang attribute pop
#elif CORRECT_ROUNDING_X86_LANES
#pragma GCC pop_options
#endif

#endif
