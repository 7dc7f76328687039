// The end-point series of a block of mode vectors side by side in the vector lanes.
#include "calls/floating_point.h"

#include "calls/vector_lanes.h"
#include "endseries/rounded_series.h"

namespace {

constexpr int block = vector_lanes::block;

}  // namespace

void end_series_many(int lanes, int count, const double* p,
                     double* const rows[end_series_row_count]) {
  (void)lanes;
  for (int v = 0; v < count; ++v) {
    double entries[end_series_modes];
    for (int i = 0; i < end_series_modes; ++i) entries[i] = p[i * block + v];
    EndSeriesValues values;
    end_series(values.rows(), entries);
    for (int r = 0; r < end_series_row_count; ++r)
      for (int j = 0; j < end_series_coefficients; ++j) rows[r][j * block + v] = values.row[r][j];
  }
}
