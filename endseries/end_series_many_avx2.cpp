// The end-point series of a block of mode vectors on 4 lanes, one vector a lane: AVX2 and FMA,
// apart from the rest so that it can be compiled for that target: every function from the pragmas
// on is compiled for it. Only end_series_many.cpp calls in here, and only where the processor has
// it. The kernel compiled here is this unit's own (CORRECT_ROUNDING_PRIVATE_KERNEL, lanes.h), as in
// rounded_series_fused.cpp: no function compiled here can stand in at link time for another
// unit's. Every other header that defines functions comes first, under no pragma.
#include "calls/floating_point.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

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
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

#include "endseries/correct_rounding.h"
#include "endseries/series_across_vectors.h"
#include "endseries/series_kernel.h"

namespace endseries {

void end_series_on_4_lanes(int count, const double* p, double* const rows[]);

VECTOR_LANES_FLATTEN void end_series_on_4_lanes(int count, const double* p, double* const rows[]) {
  series_across_vectors<correct_rounding::FusedLanes>(count, p, rows);
}

}  // namespace endseries

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
