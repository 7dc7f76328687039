// The end-point series side by side: end_series as shipped (correctly rounded), each of its
// ways forced (plain straight-line doubles, double-double with Dekker or fused products, the
// exact fallback alone), each correctly rounded way against plain in one run, and a term-by-term
// evaluation of the same tables; the residual estimate against term by term; and the time to
// generate the tables.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "endresid/residual_estimate.h"
#include "endseries/rounded_series.h"
#include "expansion/tables.h"
#include "tools/table_code.h"

namespace {

using namespace endresid;
using namespace endseries;

// A table as data: each term's coefficient as a double and its factors as entry indices.
struct TermTable {
  struct Term {
    int output;  // series * columns + coefficient index
    double coefficient;
    std::vector<int> factors;
  };
  explicit TermTable(const expansion::SeriesSet& table) {
    for (expansion::Series s : expansion::all_series) {
      columns = static_cast<int>(table[s].size());
      for (int j = 0; j < columns; ++j)
        for (const auto& t : table[s][j].terms()) {
          Term term{
              static_cast<int>(s) * columns + j, table_code::nearest_double(t.coefficient), {}};
          for (int k = 0; k < expansion::largest_mode_count; ++k)
            for (int e = 0; e < t.monomial.exponent(k); ++e) term.factors.push_back(k);
          terms.push_back(std::move(term));
        }
    }
  }
  void evaluate(const double* entries, double* out) const {
    for (int i = 0; i < 4 * columns; ++i) out[i] = 0.0;
    for (const Term& term : terms) {
      double product = term.coefficient;
      for (int k : term.factors) product *= entries[k];
      out[term.output] += product;
    }
  }
  int columns = 0;
  std::vector<Term> terms;
};

std::vector<std::vector<double>> mode_vectors(int length) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<std::vector<double>> vectors(64, std::vector<double>(length));
  for (auto& v : vectors)
    for (double& x : v) x = unit(random);
  return vectors;
}

// The inputs of the benchmarks below, by range: uniform entries in [-1, 1] (0), where sums of a
// few entries over 2 are often exact rounding ties; such that B_0 = (p_1 + p_3 + ... + p_13) / 2
// is a rounding tie (1), which only the exact fallback decides; or uniform entries scaled by
// 2^-30 ... 2^30 (2), where ties are rare, so that the correctly rounded ways are timed without
// the fallback.
std::vector<std::vector<double>> series_inputs(int kind) {
  auto inputs = mode_vectors(end_series_modes);
  if (kind == 1)
    for (auto& p : inputs) {
      std::fill(p.begin(), p.end(), 0.0);
      p[1] = 1;
      p[3] = 0x1p-53;
    }
  if (kind == 2) {
    std::mt19937_64 random(5);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (auto& p : inputs)
      for (double& x : p) x = std::ldexp(x, exponent(random));
  }
  return inputs;
}

// One way of evaluating the series, over the inputs of its range.
template <class Evaluate>
void EndSeries(benchmark::State& state, Evaluate evaluate) {
  const auto inputs = series_inputs(static_cast<int>(state.range(0)));
  EndSeriesValues rows;
  std::size_t i = 0;
  for (auto _ : state) {
    evaluate(rows.rows(), inputs[i++ % inputs.size()].data());
    benchmark::DoNotOptimize(rows);
  }
}

// One way against the plain evaluation, side by side in one run: batches of calls alternate
// between the two, each batch timed on its own, so that the machine's changes of speed fall on
// both. The time reported is the way's for a batch, one call on each input; the counter
// per_plain is its total over plain's.
template <class Evaluate>
void EndSeriesPerPlain(benchmark::State& state, Evaluate evaluate) {
  using Clock = std::chrono::steady_clock;
  const auto inputs = series_inputs(static_cast<int>(state.range(0)));
  EndSeriesValues rows;
  const auto batch = [&](auto way) {
    const auto start = Clock::now();
    for (const auto& p : inputs) {
      way(rows.rows(), p.data());
      benchmark::DoNotOptimize(rows);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  double way_seconds = 0, plain_seconds = 0;
  for (auto _ : state) {
    const double seconds = batch(evaluate);
    plain_seconds += batch(end_series_plain);
    way_seconds += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["per_plain"] = way_seconds / plain_seconds;
}

// The size of the generated code: the plain evaluation's operations and the unit's bytes.
void GenerateEndSeriesUnit(benchmark::State& state) {
  table_code::Unit unit;
  for (auto _ : state)
    unit = table_code::end_series_unit(expansion::end_series_table(),
                                       expansion::end_series_definition);
  const auto code = table_code::end_series_body(expansion::end_series_table(), end_series_modes);
  state.counters["multiplications"] = code.multiplications;
  state.counters["divisions"] = code.divisions;
  state.counters["terms"] = code.terms;
  std::size_t bytes = 0;
  for (const auto& file : unit.files) bytes += file.text.size();
  state.counters["source_bytes"] = static_cast<double>(bytes);
}

// A table evaluated term by term, each coefficient a sum of (nearest double of its rational) *
// (product of entries). For the residual table the weighted sums and the maximum are left out, so
// that side does less work than the one it is compared with.
void TermByTerm(benchmark::State& state, const expansion::SeriesSet& series, int modes) {
  const TermTable table(series);
  const auto inputs = mode_vectors(modes);
  std::vector<double> out(4 * series.coefficients[0].size());
  std::size_t i = 0;
  for (auto _ : state) {
    table.evaluate(inputs[i++ % inputs.size()].data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}

void ResidualStraightLine(benchmark::State& state) {
  const auto inputs = mode_vectors(residual_modes);
  double e, f;
  std::size_t i = 0;
  for (auto _ : state) {
    residual_estimate(&e, &f, inputs[i++ % inputs.size()].data());
    benchmark::DoNotOptimize(e);
    benchmark::DoNotOptimize(f);
  }
}

void GenerateEndSeriesTables(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(expansion::end_series_table());
}

void GenerateSixteenModesToWeight18(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(expansion::transfer_matrix_expansion(16, 8, 18));
}

BENCHMARK_CAPTURE(EndSeries, shipped, end_series)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_CAPTURE(EndSeries, plain, end_series_plain)->Arg(0)->Arg(2);
BENCHMARK_CAPTURE(EndSeries, rounded_unfused, end_series_rounded_unfused)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_CAPTURE(EndSeries, rounded_fused, end_series_rounded_fused)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_CAPTURE(EndSeries, exact_fallback_alone, end_series_exact)->Arg(0);
BENCHMARK_CAPTURE(EndSeriesPerPlain, shipped, end_series)->Arg(0)->Arg(2)->UseManualTime();
BENCHMARK_CAPTURE(EndSeriesPerPlain, rounded_unfused, end_series_rounded_unfused)
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime();
BENCHMARK_CAPTURE(EndSeriesPerPlain, rounded_fused, end_series_rounded_fused)
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime();
BENCHMARK(GenerateEndSeriesUnit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TermByTerm, end_series, expansion::end_series_table(), end_series_modes);
BENCHMARK(ResidualStraightLine);
BENCHMARK_CAPTURE(TermByTerm, residual, expansion::residual_table(), residual_modes);
BENCHMARK(GenerateEndSeriesTables)->Unit(benchmark::kMillisecond);
BENCHMARK(GenerateSixteenModesToWeight18)->Unit(benchmark::kMillisecond);

}  // namespace
