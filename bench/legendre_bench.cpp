// legendre_table (its own choice of fill, and each fill forced) against the literal
// point-by-point loop and against a plain write of the same number of bytes, side by side: on
// a reused table, and on a table allocated for every call as a host call gets it (with its
// pages first touched by the fill) against allocating it and writing every entry once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "legendre/legendre_table.h"
#include "legendre/tests/legendre_pointwise.h"

namespace {

using namespace legendre;

struct Table {
  Table(std::int32_t n, double degree)
      : points(n), values(static_cast<std::size_t>(n) * legendre_column_count(degree)) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (double& x : points) x = unit(random);
  }
  std::vector<double> points;
  std::vector<double> values;
};

void set_bytes(benchmark::State& state, const Table& table) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(table.values.size() * sizeof(double)));
}

// A table reused from call to call, filled by fill(points, n, degree, table) each iteration.
template <class Fill>
void reused_table(benchmark::State& state, Fill fill) {
  Table table(static_cast<std::int32_t>(state.range(0)), static_cast<double>(state.range(1)));
  for (auto _ : state) {
    fill(table.points.data(), static_cast<std::int32_t>(table.points.size()),
         static_cast<double>(state.range(1)), table.values.data());
    benchmark::ClobberMemory();
  }
  set_bytes(state, table);
}

void Chosen(benchmark::State& state) {
  reused_table(state, legendre_table);
}

void Forced(benchmark::State& state, LegendreFill fill) {
  reused_table(state, [fill](const double* points, std::int32_t n, double degree, double* table) {
    legendre_table_filled(fill, points, 1, n, degree, table, n);
  });
}

void PointByPoint(benchmark::State& state) {
  reused_table(state, legendre_table_pointwise);
}

void PlainWrite(benchmark::State& state) {
  Table table(static_cast<std::int32_t>(state.range(0)), static_cast<double>(state.range(1)));
  double value = 0.0;
  for (auto _ : state) {
    std::fill(table.values.begin(), table.values.end(), value);
    value += 1.0;
    benchmark::ClobberMemory();
  }
  set_bytes(state, table);
}

// A fresh table each iteration, from the allocator Octave's arrays use, freed after the fill.
template <class Write>
void fresh_tables(benchmark::State& state, Write write) {
  const Table table(static_cast<std::int32_t>(state.range(0)), 0.0);
  const std::size_t count = table.points.size() * legendre_column_count(state.range(1));
  std::allocator<double> allocator;
  for (auto _ : state) {
    double* values = allocator.allocate(count);
    write(table, values, count);
    benchmark::DoNotOptimize(values);
    benchmark::ClobberMemory();
    allocator.deallocate(values, count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(count * sizeof(double)));
}

void FreshFilled(benchmark::State& state, LegendreFill fill) {
  const double degree = static_cast<double>(state.range(1));
  fresh_tables(state, [&](const Table& table, double* values, std::size_t) {
    const auto n = static_cast<std::int32_t>(table.points.size());
    legendre_table_filled(fill, table.points.data(), 1, n, degree, values, n);
  });
}

// The trivial module's work: the same table, every entry written once.
void FreshPlainWrite(benchmark::State& state) {
  fresh_tables(state, [](const Table&, double* values, std::size_t count) {
    std::fill(values, values + count, 0.5);
  });
}

#define TABLE_SIZES                \
  Args({1000000, 32})              \
      ->Args({10000, 100})         \
      ->Args({1000, 1000})         \
      ->Repetitions(5)             \
      ->ReportAggregatesOnly(true) \
      ->Unit(benchmark::kMillisecond)
BENCHMARK(Chosen)->TABLE_SIZES;
BENCHMARK_CAPTURE(Forced, in_place, LegendreFill::in_place)->TABLE_SIZES;
BENCHMARK_CAPTURE(Forced, in_place_widest, LegendreFill::in_place_widest)->TABLE_SIZES;
BENCHMARK(PointByPoint)->TABLE_SIZES;
BENCHMARK(PlainWrite)->TABLE_SIZES;
BENCHMARK_CAPTURE(FreshFilled, in_place, LegendreFill::in_place)->TABLE_SIZES;
BENCHMARK_CAPTURE(FreshFilled, in_place_widest, LegendreFill::in_place_widest)->TABLE_SIZES;
BENCHMARK(FreshPlainWrite)->TABLE_SIZES;

}  // namespace
