// The batched path of the mode-vector modules against a loop of the one-vector call, side by
// side in one run: lm_<module>_many over 10^6 standard-normal vectors (the C library's loop,
// calls::mode_vectors, a block of vectors at a time in the vector lanes) against a loop of
// lm_<module> over the same vectors (the same function with one vector, which takes the
// one-vector path). The argument is the lane width: 0 for the widest, which the library takes,
// or a narrower one forced on the same machine. The time reported is the batch's; the counter
// per_loop is its total over the loop's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "calls/mode_vector_batch.h"
#include "calls/vector_lanes.h"
#include "endresid/endresid_signature.h"
#include "endseries/endseries_signature.h"

namespace {

template <class Signature>
void ManyAgainstLoop(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int modes = Signature::modes, outputs = Signature::output_count,
                columns = Signature::output_columns;
  const int lanes = static_cast<int>(state.range(0));
  if (lanes > vector_lanes::widest()) {
    state.SkipWithError("this processor has no lanes that wide");
    return;
  }
  constexpr size_t count = 1000000;
  std::vector<double> p(count * modes);
  std::mt19937_64 engine(1);
  std::normal_distribution<double> normal;
  for (double& x : p) x = normal(engine);
  std::vector<double> values(count * outputs * columns);
  double* out[outputs];
  for (int r = 0; r < outputs; ++r) out[r] = values.data() + r * count * columns;
  const auto timed = [](auto way) {
    const auto start = Clock::now();
    way();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  double many_seconds = 0, loop_seconds = 0;
  for (auto _ : state) {
    const double seconds = timed(
        [&] { calls::mode_vectors<Signature>(count, p.data(), modes, 1, out, columns, 1, lanes); });
    loop_seconds += timed([&] {
      for (size_t k = 0; k < count; ++k) {
        double* one[outputs];
        for (int r = 0; r < outputs; ++r) one[r] = out[r] + k * columns;
        calls::mode_vectors<Signature>(1, p.data() + k * modes, 0, 1, one, 0, 1);
      }
    });
    benchmark::DoNotOptimize(values.data());
    many_seconds += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["lanes"] = vector_lanes::chosen(lanes);
  state.counters["per_loop"] = many_seconds / loop_seconds;
}

BENCHMARK(ManyAgainstLoop<endseries_signature>)
    ->Arg(0)
    ->Arg(4)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ManyAgainstLoop<endresid_signature>)
    ->Arg(0)
    ->Arg(4)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
