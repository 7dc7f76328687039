// The compute of endseries side by side in one run, for each Windows build under wine:
// the plain straight-line doubles, the correctly rounded evaluation as shipped and with each of
// its ways forced (Veltkamp/Dekker products on SSE2; fused multiply-adds where the processor
// has them), and the exact fallback on rounding ties. Each way writes freshly allocated rows a
// call, as a host does. Rounds alternate between the ways, so that a slower spell of the
// machine falls on all of them; the ratios to plain are of per-round times, reported as median
// and range over rounds. (That the ways give the same bits is tests/windows/rounded_paths_agree.)
//
// Usage: series_compute_timing [rounds]
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "endseries/rounded_series.h"

namespace {

using namespace endseries;

using Modes = std::vector<double>;

// The inputs of bench/series_bench.cpp: 64 vectors of uniform entries in [-1, 1] (where sums
// of a few entries over 2 are often exact rounding ties), and entries with exponents spread
// over 2^-30 ... 2^30 (where ties are rare).
std::vector<Modes> inputs(bool spread) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::vector<Modes> vectors(64, Modes(end_series_modes));
  for (auto& v : vectors)
    for (double& x : v) x = spread ? std::ldexp(unit(random), exponent(random)) : unit(random);
  return vectors;
}

struct Way {
  const char* name;
  void (*evaluate)(EndSeriesRows, const double*);
};

void rounded_unfused(EndSeriesRows rows, const double* p) {
  end_series_rounded_unfused(rows, p);
}
void rounded_fused(EndSeriesRows rows, const double* p) {
  end_series_rounded_fused(rows, p);
}

using Rows = EndSeriesValues;

// Nanoseconds a call of each way, per round.
std::vector<std::vector<double>> timed(const std::vector<Way>& ways,
                                       const std::vector<Modes>& vectors, int rounds) {
  constexpr int calls = 512;
  std::vector<std::vector<double>> times(ways.size());
  for (int round = 0; round < rounds; ++round)
    for (std::size_t w = 0; w < ways.size(); ++w) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < calls; ++i) {
        // A fresh result a call, as a host creates one.
        const auto rows = std::make_unique<Rows>();
        ways[w].evaluate(rows->rows(), vectors[i % vectors.size()].data());
        asm volatile("" : : "r"(rows.get()) : "memory");
      }
      const std::chrono::duration<double, std::nano> elapsed =
          std::chrono::steady_clock::now() - start;
      times[w].push_back(elapsed.count() / calls);
    }
  return times;
}

double median(std::vector<double> x) {
  std::sort(x.begin(), x.end());
  const std::size_t n = x.size();
  return n % 2 == 1 ? x[n / 2] : (x[n / 2 - 1] + x[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  Rows probe;
  const bool has_fused = end_series_rounded_fused(probe.rows(), inputs(false).front().data()) >= 0;
  std::vector<Way> ways = {
      {"plain", end_series_plain}, {"shipped", end_series}, {"rounded_unfused", rounded_unfused}};
  if (has_fused) ways.push_back({"rounded_fused", rounded_fused});
  std::printf("fused multiply-add path: %s\n",
              has_fused ? "available" : "not available on this processor");
  for (bool spread : {false, true}) {
    const auto vectors = inputs(spread);
    const auto times = timed(ways, vectors, rounds);
    std::printf("%s entries, %d rounds: ns a call (median, range over rounds) and / plain\n",
                spread ? "spread (2^-30 ... 2^30)" : "uniform [-1, 1]", rounds);
    for (std::size_t w = 0; w < ways.size(); ++w) {
      std::vector<double> ratio;
      for (int r = 0; r < rounds; ++r) ratio.push_back(times[w][r] / times[0][r]);
      const auto [low, high] = std::minmax_element(ratio.begin(), ratio.end());
      std::printf("  %-16s %8.0f ns   / plain %.2f (%.2f ... %.2f)\n", ways[w].name,
                  median(times[w]), median(ratio), *low, *high);
    }
  }
  return 0;
}
