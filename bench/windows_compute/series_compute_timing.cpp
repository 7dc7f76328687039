// The compute of endseries side by side in one run, for each Windows build under wine:
// the plain straight-line doubles, the correctly rounded evaluation as shipped and with each of
// its ways forced (Veltkamp/Dekker products on SSE2; fused multiply-adds where the processor
// has them), and the exact fallback on rounding ties. Each way writes freshly allocated rows a
// call, as a host does. Rounds alternate between the ways, so that a slower spell of the
// machine falls on all of them; the ratios to plain are of per-round times, reported as median
// and range over rounds. (That the ways give the same bits is tests/windows/rounded_paths_agree.)
// Last, the two lanes across vectors against one vector at a time.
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

#include "calls/vector_lanes.h"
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

// Blocks of standard-normal vectors side by side (calls/vector_lanes.h): end_series_many on two
// lanes (SSE2, Veltkamp/Dekker products across vectors) against the unfused kernel a vector at
// a time, what the two lanes took before; per round, the ratio of the two.
void two_lanes_against_one_vector_at_a_time(int rounds) {
  constexpr int blocks = 64, block = vector_lanes::block, entries = end_series_modes * block;
  std::mt19937_64 random(5);
  std::normal_distribution<double> normal;
  std::vector<double> modes(blocks * entries);
  for (double& x : modes) x = normal(random);
  double rows_of_block[end_series_row_count][end_series_coefficients * block];
  double* const rows[end_series_row_count] = {rows_of_block[0], rows_of_block[1], rows_of_block[2],
                                              rows_of_block[3]};
  const auto nanoseconds_a_vector = [](auto way) {
    const auto start = std::chrono::steady_clock::now();
    way();
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / (blocks * block);
  };
  std::vector<double> two_lanes, one_at_a_time, ratio;
  for (int round = 0; round < rounds; ++round) {
    two_lanes.push_back(nanoseconds_a_vector([&] {
      for (int b = 0; b < blocks; ++b) end_series_many(2, block, &modes[b * entries], rows);
      asm volatile("" : : "r"(rows_of_block) : "memory");
    }));
    one_at_a_time.push_back(nanoseconds_a_vector([&] {
      for (int b = 0; b < blocks; ++b)
        for (int v = 0; v < block; ++v) {
          double vector[end_series_modes];
          for (int i = 0; i < end_series_modes; ++i) vector[i] = modes[b * entries + i * block + v];
          Rows values;
          end_series_rounded_unfused(values.rows(), vector);
          asm volatile("" : : "r"(&values) : "memory");
        }
    }));
    ratio.push_back(two_lanes.back() / one_at_a_time.back());
  }
  const auto [low, high] = std::minmax_element(ratio.begin(), ratio.end());
  std::printf(
      "standard-normal vectors, %d rounds: end_series_many on 2 lanes %.0f ns a vector, the "
      "unfused kernel a vector at a time %.0f ns; ratio %.2f (%.2f ... %.2f)\n",
      rounds, median(two_lanes), median(one_at_a_time), median(ratio), *low, *high);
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
  two_lanes_against_one_vector_at_a_time(rounds);
  return 0;
}
