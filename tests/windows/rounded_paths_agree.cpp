// Every correctly rounded way of evaluating endseries in this build gives the exact fallback's
// bits: the shipped choice, Veltkamp/Dekker products, and fused multiply-adds where the
// processor has them. Run in each Windows build under wine, where GoogleTest and GMP are not
// cross-built: the exact fallback is the reference, itself tested against GMP elsewhere. Then the
// same vectors in blocks side by side on every lane width the processor has (under wine, each
// width asked for in turn: the two SSE2 lanes are the 32-bit build's on a processor without
// AVX), in blocks of every length up to a block. Exits with status 1 on any difference.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "calls/vector_lanes.h"
#include "endseries/rounded_series.h"

namespace {

using namespace endseries;

bool same_bits(const EndSeriesValues& x, const EndSeriesValues& y) {
  return std::memcmp(x.row, y.row, sizeof x.row) == 0;
}

}  // namespace

int main() {
  EndSeriesValues probe;
  const bool has_fused = end_series_rounded_fused(
                             probe.rows(), std::vector<double>(end_series_modes, 0.5).data()) >= 0;
  std::printf("end_series kernel: %s\n", end_series_kernel_name(end_series_kernel()));
  // Uniform entries in [-1, 1], where sums of a few entries over 2 are often exact rounding
  // ties, and entries of exponents spread over 2^-30 ... 2^30, where ties are rare.
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  int vectors = 0;
  std::vector<std::vector<double>> every_vector;
  std::vector<EndSeriesValues> every_exact;
  for (const bool spread : {false, true})
    for (int trial = 0; trial < 400; ++trial, ++vectors) {
      std::vector<double> p(end_series_modes);
      for (double& x : p) x = spread ? std::ldexp(unit(random), exponent(random)) : unit(random);
      EndSeriesValues exact, shipped, unfused, fused;
      end_series_exact(exact.rows(), p.data());
      every_vector.push_back(p);
      every_exact.push_back(exact);
      end_series(shipped.rows(), p.data());
      end_series_rounded_unfused(unfused.rows(), p.data());
      const bool fused_ran = end_series_rounded_fused(fused.rows(), p.data()) >= 0;
      if (!same_bits(exact, shipped) || !same_bits(exact, unfused) || fused_ran != has_fused ||
          (has_fused && !same_bits(exact, fused))) {
        std::printf("FAIL: the correctly rounded ways differ from the exact fallback (%s, %d)\n",
                    spread ? "spread" : "uniform", trial);
        return 1;
      }
    }
  std::printf("%d mode vectors: every correctly rounded way%s gives the exact fallback's bits\n",
              vectors, has_fused ? ", the fused one too," : "");
  constexpr int block = vector_lanes::block;
  for (const int lanes : {1, 2, 4, 8}) {
    if (vector_lanes::chosen(lanes) != lanes) continue;
    // Blocks of 1, 2, ..., block vectors in turn, the lanes past the last holding zeros.
    for (int first = 0, count = 1; first + count <= vectors;
         first += count, count = count % block + 1) {
      double entries[end_series_modes * block] = {};
      for (int v = 0; v < count; ++v)
        for (int i = 0; i < end_series_modes; ++i)
          entries[i * block + v] = every_vector[first + v][i];
      double values[end_series_row_count][end_series_coefficients * block];
      double* const rows[end_series_row_count] = {values[0], values[1], values[2], values[3]};
      end_series_many(lanes, count, entries, rows);
      for (int v = 0; v < count; ++v)
        for (int r = 0; r < end_series_row_count; ++r)
          for (int j = 0; j < end_series_coefficients; ++j)
            if (std::memcmp(&values[r][j * block + v], &every_exact[first + v].row[r][j],
                            sizeof(double)) != 0) {
              std::printf("FAIL: %d lanes, a block of %d: vector %d differs from the exact bits\n",
                          lanes, count, first + v);
              return 1;
            }
    }
    std::printf("%d lanes: every block gives the exact fallback's bits\n", lanes);
  }
  return 0;
}
