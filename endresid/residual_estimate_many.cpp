// The error measure of a block of mode vectors side by side in the vector lanes: the generated
// residual sums and the measure over them, as they stand, compiled once more here inline in a
// loop across the block's vectors, which the compiler turns into vector code, one vector a lane.
// Each lane does the one-vector operations in their order (no contraction, no reordering), so
// each value is residual_estimate's bits.
#include "calls/floating_point.h"

#include <cmath>

#include "calls/vector_lanes.h"
#include "endresid/generated/residual_sums.h"
#include "endresid/residual_estimate.h"

// The same sources, under names of their own so that nothing here can call the one-vector
// functions instead, and inlined into each width's loop (flatten).
#define residual_sums residual_sums_in_lanes
#define tolerance_terms tolerance_terms_in_lanes
#define residual_estimate residual_estimate_in_lanes
#include "endresid/generated/residual_sums.cpp"
#include "endresid/residual_estimate.cpp"
#undef residual_sums
#undef tolerance_terms
#undef residual_estimate

namespace endresid {
namespace {

constexpr int block = vector_lanes::block;

// The measures of the block's vectors first ... first + Lanes - 1: a loop the compiler
// vectorizes with one vector a lane.
template <int Lanes>
VECTOR_LANES_INLINE void measures(const double* __restrict q, double* __restrict measure,
                                  int first) {
  for (int v = first; v < first + Lanes; ++v) {
    double entries[residual_modes];
    for (int i = 0; i < residual_modes; ++i) entries[i] = q[i * block + v];
    double constant;
    residual_estimate_in_lanes(&measure[v], &constant, entries);
  }
}

// Each width's loop over the groups of the block that hold its count vectors.
#define RESIDUAL_LANES_LOOP(Lanes) \
  for (int first = 0; first < count; first += Lanes) measures<Lanes>(q, measure, first)

#if VECTOR_LANES_X86
VECTOR_LANES_8_TARGET VECTOR_LANES_FLATTEN void measures_on_8(int count, const double* q,
                                                              double* measure) {
  RESIDUAL_LANES_LOOP(8);
}
VECTOR_LANES_4_TARGET VECTOR_LANES_FLATTEN void measures_on_4(int count, const double* q,
                                                              double* measure) {
  RESIDUAL_LANES_LOOP(4);
}
#endif
VECTOR_LANES_FLATTEN void measures_on_2(int count, const double* q, double* measure) {
  RESIDUAL_LANES_LOOP(2);
}

}  // namespace

void residual_estimate_many(int lanes, int count, const double* q,
                            double* const outputs[residual_outputs]) {
  switch (vector_lanes::chosen(lanes)) {
#if VECTOR_LANES_X86
    case 8:
      measures_on_8(count, q, outputs[0]);
      break;
    case 4:
      measures_on_4(count, q, outputs[0]);
      break;
#endif
    case 2:
      measures_on_2(count, q, outputs[0]);
      break;
    default:
      for (int v = 0; v < count; ++v) {
        double entries[residual_modes];
        for (int i = 0; i < residual_modes; ++i) entries[i] = q[i * block + v];
        double constant;
        residual_estimate(&outputs[0][v], &constant, entries);
      }
  }
  for (int v = 0; v < count; ++v) outputs[1][v] = residual_constant;
}

}  // namespace endresid
