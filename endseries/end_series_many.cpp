// The end-point series of a block of mode vectors side by side in the vector lanes: the choice of
// width, and the lanes every processor has: two SSE2 lanes on x86, the kernel across vectors with
// Veltkamp/Dekker products; on 64-bit ARM, whose lane types are one double wide, the plain series
// across two vectors and the correctly rounded one a vector at a time on the one-vector kernel.
// The 4- and 8-lane kernels are end_series_many_avx2.cpp's and _avx512.cpp's.
#include "calls/floating_point.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "calls/vector_lanes.h"
#include "endseries/rounded_series.h"
#include "endseries/series_across_vectors.h"

namespace endseries {

#if VECTOR_LANES_X86
// In end_series_many_avx2.cpp and end_series_many_avx512.cpp, for processors that have their
// instructions.
void end_series_on_4_lanes(int count, const double* p, double* const rows[]);
void end_series_on_8_lanes(int count, const double* p, double* const rows[]);
#endif

namespace {

// One vector of the block by the one-vector path.
void one_vector(const double* p, double* const rows[], int v) {
  double entries[end_series_modes];
  for (int i = 0; i < end_series_modes; ++i) entries[i] = p[i * block + v];
  EndSeriesValues values;
  end_series(values.rows(), entries);
  for (int r = 0; r < end_series_row_count; ++r)
    for (int j = 0; j < end_series_coefficients; ++j) rows[r][j * block + v] = values.row[r][j];
}

#if VECTOR_LANES_X86
VECTOR_LANES_FLATTEN void end_series_on_2_lanes(int count, const double* p, double* const rows[]) {
  static_assert(correct_rounding::UnfusedLanes::width == 2);
  series_across_vectors<correct_rounding::UnfusedLanes>(count, p, rows);
}
#else
VECTOR_LANES_FLATTEN void plain_on_2_lanes(const double* p, double* const rows[], int first) {
  plain_across_vectors<2>(p, rows, first);
}
#endif

}  // namespace

void end_series_many(int lanes, int count, const double* p,
                     double* const rows[end_series_row_count]) {
  const int width = vector_lanes::chosen(lanes);
  if (width == 1) {
    for (int v = 0; v < count; ++v) one_vector(p, rows, v);
    return;
  }
#if VECTOR_LANES_X86
  if (width == 8) return end_series_on_8_lanes(count, p, rows);
  if (width == 4) return end_series_on_4_lanes(count, p, rows);
  end_series_on_2_lanes(count, p, rows);
#else
  // Pairs of vectors: the plain rows across both where either lies outside the domain, and the
  // correctly rounded rows of each within it.
  for (int first = 0; first < count; first += 2) {
    const unsigned within = lanes_within_domain(p, first, 2);
    if (within != 3) plain_on_2_lanes(p, rows, first);
    for (int k = 0; k < 2; ++k)
      if (within >> k & 1) one_vector(p, rows, first + k);
  }
#endif
}

}  // namespace endseries
