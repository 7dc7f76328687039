// The correctly rounded end-point series on the fused lanes (lanes.h), apart from the rest so
// that it can be compiled for their target: on x86 every function from the pragmas on, the
// evaluation's templates among them, is compiled for AVX and FMA. Only rounded_series.cpp
// calls in here, and only where the processor has them.
//
// The kernel compiled here is this unit's own: it asks the kernel headers for their private
// copy (CORRECT_ROUNDING_PRIVATE_KERNEL, lanes.h), every function of which then has internal
// linkage, so that no function compiled here for AVX can stand in at link time for another
// unit's. Every other header that defines functions comes first, under no pragma: those are
// shared with the other units and so must be compiled for every processor. A test reads this
// unit's object (tests/checks/check_fused_unit.sh): it lets out no function but its two entry
// points.
#include "calls/floating_point.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "endseries/correct_rounding_limits.h"
#include "endseries/exact_coefficient.h"
#include "endseries/generated/end_series_tables.h"
#include "endseries/rounded_series.h"

#define CORRECT_ROUNDING_PRIVATE_KERNEL
#include "endseries/lanes.h"
#if !CORRECT_ROUNDING_KERNEL_IS_PRIVATE
#error "lanes.h came in before this unit asked for a kernel of its own"
#endif

#if CORRECT_ROUNDING_FUSED_LANES

#if CORRECT_ROUNDING_X86_LANES && defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx,fma"))), apply_to = function)
#elif CORRECT_ROUNDING_X86_LANES
#pragma GCC push_options
#pragma GCC target("avx,fma")
#endif

#include "endseries/correct_rounding.h"
#include "endseries/series_kernel.h"

namespace endseries {

int end_series_rounded_on_fused_lanes(EndSeriesRows rows, const double* p) {
  return rounded<correct_rounding::FusedLanes>(rows, p, [](int, double, double, double) {});
}

void end_series_certificates_on_fused_lanes(const double* p, EndSeriesCertificate* out) {
  certificates<correct_rounding::FusedLanes>(p, out);
}

}  // namespace endseries

#if CORRECT_ROUNDING_X86_LANES && defined(__clang__)
#pragma clang attribute pop
#elif CORRECT_ROUNDING_X86_LANES
#pragma GCC pop_options
#endif

#endif
