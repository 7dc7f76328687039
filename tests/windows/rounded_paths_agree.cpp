// Every correctly rounded way of evaluating endseries in this build gives the exact fallback's
// bits: the shipped choice, Veltkamp/Dekker products, and fused multiply-adds where the
// processor has them. Run in each Windows build under wine, where GoogleTest and GMP are not
// cross-built: the exact fallback is the reference, itself tested against GMP elsewhere.
// Exits with status 1 on any difference.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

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
  for (const bool spread : {false, true})
    for (int trial = 0; trial < 400; ++trial, ++vectors) {
      std::vector<double> p(end_series_modes);
      for (double& x : p) x = spread ? std::ldexp(unit(random), exponent(random)) : unit(random);
      EndSeriesValues exact, shipped, unfused, fused;
      end_series_exact(exact.rows(), p.data());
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
  return 0;
}
