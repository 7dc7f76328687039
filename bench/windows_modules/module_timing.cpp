// Times the Windows modules the way the host calls them: each module loaded with LoadLibrary
// beside our stand-in libmx.dll and libmex.dll, each call's outputs created fresh by
// mxCreateDoubleMatrix and freed after it, side by side with a trivial module of the same shape
// built with the same toolchain, flags and link options; and each batched function against the
// loop of one-vector calls a host script writes without it (the modules of the mode-vector form
// from the module list). Rounds alternate which of the two goes first and each gives one ratio;
// the report is the median and range of each over the rounds.
// Usage, from the modules folder: wine module_timing.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "modules/module_list.h"
#include "modules/module_signatures.h"
#include "tests/substitute_host/substitute_host.h"

namespace {

using substitute_host::Gateway;

Gateway load(const std::string& module) {
  const std::string file = module + MODULE_SUFFIX;
  HMODULE library = LoadLibraryA(file.c_str());
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s (error %lu)\n", file.c_str(), GetLastError());
    std::exit(1);
  }
  auto entry =
      reinterpret_cast<Gateway>(reinterpret_cast<void*>(GetProcAddress(library, "mexFunction")));
  if (entry == nullptr) {
    std::fprintf(stderr, "%s exports no mexFunction\n", file.c_str());
    std::exit(1);
  }
  return entry;
}

// Every timed call is a valid one: a host error ends the run.
[[noreturn]] void stop_on_error(const char* identifier, const char* message) {
  std::fprintf(stderr, "unexpected host error %s: %s\n", identifier, message);
  std::exit(1);
}

double now_seconds() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Case {
  std::string label, module, trivial;
  int nlhs;
  std::vector<substitute_host::Array> inputs;
  int calls;  // per timing
};

std::vector<const mxArray*> inputs_of(const Case& c) {
  std::vector<const mxArray*> inputs;
  for (const auto& input : c.inputs) inputs.push_back(input.get());
  return inputs;
}

// Both modules of a case must return the same shapes, or the comparison is void.
void check_same_shapes(Gateway module, Gateway trivial, const Case& c) {
  std::vector<const mxArray*> inputs = inputs_of(c);
  const std::size_t slot_count = c.nlhs > 1 ? c.nlhs : 1;
  std::vector<mxArray*> ours(slot_count), theirs(slot_count);
  module(c.nlhs, ours.data(), static_cast<int>(inputs.size()), inputs.data());
  trivial(c.nlhs, theirs.data(), static_cast<int>(inputs.size()), inputs.data());
  for (std::size_t s = 0; s < slot_count; ++s) {
    if (substitute_host::rows_of(ours[s]) != substitute_host::rows_of(theirs[s]) ||
        substitute_host::cols_of(ours[s]) != substitute_host::cols_of(theirs[s])) {
      std::fprintf(stderr, "%s: %s and %s return different shapes\n", c.label.c_str(),
                   c.module.c_str(), c.trivial.c_str());
      std::exit(1);
    }
    substitute_host::ArrayDeleter()(ours[s]);
    substitute_host::ArrayDeleter()(theirs[s]);
  }
}

// The mean time of one call, its outputs freed as the host frees them.
double time_calls(Gateway gateway, const Case& c) {
  std::vector<const mxArray*> inputs = inputs_of(c);
  std::vector<mxArray*> slots(c.nlhs > 1 ? c.nlhs : 1);
  const double start = now_seconds();
  for (int call = 0; call < c.calls; ++call) {
    std::fill(slots.begin(), slots.end(), nullptr);
    gateway(c.nlhs, slots.data(), static_cast<int>(inputs.size()), inputs.data());
    for (mxArray* out : slots) substitute_host::ArrayDeleter()(out);
  }
  return (now_seconds() - start) / c.calls;
}

struct Spread {
  double median, low, high;
};

Spread spread_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
  return {median, values.front(), values.back()};
}

// Two ways timed in each round, which goes first alternating; each round gives one ratio,
// first / second.
struct Rounds {
  std::vector<double> first, second, ratios;
};

template <class TimeFirst, class TimeSecond>
Rounds alternate(int rounds, TimeFirst time_first, TimeSecond time_second) {
  Rounds times;
  for (int round = 0; round < rounds; ++round) {
    double first, second;
    if (round % 2 == 0) {
      first = time_first();
      second = time_second();
    } else {
      second = time_second();
      first = time_first();
    }
    times.first.push_back(first);
    times.second.push_back(second);
    times.ratios.push_back(first / second);
  }
  return times;
}

substitute_host::Array random_row(std::size_t n, double scale, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> values(n);
  for (double& v : values) v = scale * unit(random);
  return substitute_host::real_row(values);
}

// A batched function against the loop a host script writes without it, as
// bench/octave_batched.m times it in Octave: one call of the one-vector function a row, the row
// copied out of P as the host's P(i, :) does, each output row stored into row i of an n-row
// matrix made beforehand (zeros(n, columns)); the constant output (endresid's k) is the last
// call's.
struct BatchCase {
  std::string batched, single;
  int nlhs;
  std::size_t mode_columns;    // of P
  std::size_t output_columns;  // of each output that has one row a vector
  int constant_output;         // -1 for none
};

// The case of a module's batched function, from its signature.
template <class Signature>
BatchCase batch_case_of() {
  BatchCase c;
  c.batched = Signature::batched_name;
  c.single = Signature::name;
  c.nlhs = Signature::output_count;
  c.mode_columns = Signature::modes;
  c.output_columns = Signature::output_columns;
  c.constant_output = Signature::constant_output;
  return c;
}

using Outputs = std::vector<substitute_host::Array>;

Outputs batched_call(Gateway batched, const BatchCase& c, const mxArray* modes) {
  std::vector<mxArray*> slots(c.nlhs, nullptr);
  batched(c.nlhs, slots.data(), 1, &modes);
  return Outputs(slots.begin(), slots.end());
}

Outputs loop_of_calls(Gateway single, const BatchCase& c, const mxArray* modes) {
  const std::size_t vectors = substitute_host::rows_of(modes);
  const double* entries = mxGetPr(modes);
  Outputs results;
  for (int s = 0; s < c.nlhs; ++s) {
    const bool constant = s == c.constant_output;
    results.emplace_back(
        mxCreateDoubleMatrix(constant ? 1 : vectors, constant ? 1 : c.output_columns, mxREAL));
  }
  const substitute_host::Array first = substitute_host::real_scalar(0);
  std::vector<mxArray*> slots(c.nlhs);
  for (std::size_t i = 0; i < vectors; ++i) {
    const substitute_host::Array row(mxCreateDoubleMatrix(1, c.mode_columns, mxREAL));
    double* row_entries = mxGetPr(row.get());
    for (std::size_t k = 0; k < c.mode_columns; ++k) row_entries[k] = entries[i + k * vectors];
    const mxArray* inputs[] = {first.get(), row.get()};
    std::fill(slots.begin(), slots.end(), nullptr);
    single(c.nlhs, slots.data(), 2, inputs);
    for (int s = 0; s < c.nlhs; ++s) {
      const double* values = mxGetPr(slots[s]);
      double* stored = mxGetPr(results[s].get());
      if (s == c.constant_output) {
        stored[0] = values[0];
      } else {
        for (std::size_t k = 0; k < c.output_columns; ++k) stored[i + k * vectors] = values[k];
      }
      substitute_host::ArrayDeleter()(slots[s]);
    }
  }
  return results;
}

bool same_bits(const Outputs& ours, const Outputs& theirs) {
  for (std::size_t s = 0; s < ours.size(); ++s) {
    const std::vector<double> a = substitute_host::values_of(ours[s].get()),
                              b = substitute_host::values_of(theirs[s].get());
    if (a.size() != b.size() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) != 0)
      return false;
  }
  return true;
}

// The time of one way over all of P; the way frees its outputs before it returns, as the host
// frees them.
template <class Way>
double time_way(Way way) {
  const double start = now_seconds();
  way();
  return now_seconds() - start;
}

substitute_host::Array standard_normal_matrix(std::size_t rows, std::size_t cols,
                                              std::mt19937& random) {
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> values(rows * cols);
  for (double& v : values) v = normal(random);
  return substitute_host::real_matrix(rows, cols, values);
}

// The one-vector call of a module of the mode-vector form, [outputs] = module(0, p) on a random
// p, against the trivial module of its signature's outputs (<module>_outputs).
template <class Signature>
Case mode_vector_case_of(std::mt19937& random) {
  std::string outputs;
  for (const char* name : Signature::output_names)
    outputs += (outputs.empty() ? "" : ", ") + std::string(name);
  Case c{"[" + outputs + "] = " + Signature::name + "(0, " + Signature::input + ")",
         Signature::name,
         std::string(Signature::name) + "_outputs",
         Signature::output_count,
         {},
         20000};
  c.inputs.push_back(substitute_host::real_scalar(0));
  c.inputs.push_back(random_row(Signature::modes, 1.0, random));
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  substitute_host::set_error_handler(stop_on_error);
  // Fresh zero pages, as the host hands a module its outputs.
  substitute_host::set_pattern_new_data(false);
  std::mt19937 random(7);
  std::vector<Case> cases;
  struct TableSize {
    std::size_t points;
    double degree;
    int calls;
  };
  for (const TableSize& size :
       {TableSize{1000000, 32, 1}, TableSize{10000, 100, 20}, TableSize{1000, 1000, 20}}) {
    Case c{"legendre(x, " + std::to_string(static_cast<int>(size.degree)) + "), " +
               std::to_string(size.points) + " points",
           "legendre",
           "table_writer",
           1,
           {},
           size.calls};
    c.inputs.push_back(random_row(size.points, 1.0, random));
    c.inputs.push_back(substitute_host::real_scalar(size.degree));
    cases.push_back(std::move(c));
  }
#define MODE_VECTOR_CASE(module) cases.push_back(mode_vector_case_of<module::signature>(random));
  FOR_EACH_BATCHED_MODULE(MODE_VECTOR_CASE)
#undef MODE_VECTOR_CASE
  std::printf("%d rounds; median [lowest, highest] over them\n", rounds);
  for (const Case& c : cases) {
    const Gateway module = load(c.module), trivial = load(c.trivial);
    check_same_shapes(module, trivial, c);  // also a first call of each, untimed
    const Rounds times = alternate(
        rounds, [&] { return time_calls(module, c); }, [&] { return time_calls(trivial, c); });
    const Spread m = spread_of(times.first), t = spread_of(times.second),
                 r = spread_of(times.ratios);
    const double unit = m.median > 1e-3 ? 1e3 : 1e6;
    const char* unit_name = m.median > 1e-3 ? "ms" : "us";
    std::printf("%s: %s %.3g [%.3g, %.3g] %s, %s %.3g [%.3g, %.3g] %s, ratio %.3f [%.3f, %.3f]\n",
                c.label.c_str(), c.module.c_str(), unit * m.median, unit * m.low, unit * m.high,
                unit_name, c.trivial.c_str(), unit * t.median, unit * t.low, unit * t.high,
                unit_name, r.median, r.low, r.high);
    std::fflush(stdout);
  }
  const std::size_t vectors = 10000;
#define BATCH_CASE(module) batch_case_of<module::signature>(),
  const BatchCase batch_cases[] = {FOR_EACH_BATCHED_MODULE(BATCH_CASE)};
#undef BATCH_CASE
  for (const BatchCase& c : batch_cases) {
    const Gateway batched = load(c.batched), single = load(c.single);
    const substitute_host::Array modes = standard_normal_matrix(vectors, c.mode_columns, random);
    // Both ways over the same P give the same bits, or the comparison is void; also a first call
    // of each, untimed.
    if (!same_bits(batched_call(batched, c, modes.get()), loop_of_calls(single, c, modes.get()))) {
      std::fprintf(stderr, "%s and the loop of %s give different bits\n", c.batched.c_str(),
                   c.single.c_str());
      return 1;
    }
    const Rounds times = alternate(
        rounds, [&] { return time_way([&] { batched_call(batched, c, modes.get()); }); },
        [&] { return time_way([&] { loop_of_calls(single, c, modes.get()); }); });
    const Spread b = spread_of(times.first), l = spread_of(times.second),
                 r = spread_of(times.ratios);
    std::printf(
        "%s of %zu vectors %.3g [%.3g, %.3g] ms, a loop of %s storing the rows %.3g "
        "[%.3g, %.3g] ms, ratio %.4f [%.4f, %.4f]\n",
        c.batched.c_str(), vectors, 1e3 * b.median, 1e3 * b.low, 1e3 * b.high, c.single.c_str(),
        1e3 * l.median, 1e3 * l.low, 1e3 * l.high, r.median, r.low, r.high);
    std::fflush(stdout);
  }
  return 0;
}
