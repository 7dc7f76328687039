// Times the Windows modules the way the host calls them: each module loaded with LoadLibrary
// beside our stand-in libmx.dll and libmex.dll, each call's outputs created fresh by
// mxCreateDoubleMatrix and freed after it, side by side with a trivial module of the same shape
// built with the same toolchain, flags and link options. Rounds alternate which of the two goes
// first and each gives one ratio; the report is the median and range of each over the rounds.
// Usage, from the modules folder: wine module_timing.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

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

substitute_host::Array random_row(std::size_t n, double scale, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> values(n);
  for (double& v : values) v = scale * unit(random);
  return substitute_host::real_row(values);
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
  {
    Case c{"[A, B, C, D] = endseries(0, p)", "endseries", "four_rows", 4, {}, 20000};
    c.inputs.push_back(substitute_host::real_scalar(0));
    c.inputs.push_back(random_row(14, 1.0, random));
    cases.push_back(std::move(c));
  }
  std::printf("%d rounds; median [lowest, highest] over them\n", rounds);
  for (const Case& c : cases) {
    const Gateway module = load(c.module), trivial = load(c.trivial);
    check_same_shapes(module, trivial, c);  // also a first call of each, untimed
    std::vector<double> module_times, trivial_times, ratios;
    for (int round = 0; round < rounds; ++round) {
      double module_time, trivial_time;
      if (round % 2 == 0) {
        module_time = time_calls(module, c);
        trivial_time = time_calls(trivial, c);
      } else {
        trivial_time = time_calls(trivial, c);
        module_time = time_calls(module, c);
      }
      module_times.push_back(module_time);
      trivial_times.push_back(trivial_time);
      ratios.push_back(module_time / trivial_time);
    }
    const Spread m = spread_of(module_times), t = spread_of(trivial_times), r = spread_of(ratios);
    const double unit = m.median > 1e-3 ? 1e3 : 1e6;
    const char* unit_name = m.median > 1e-3 ? "ms" : "us";
    std::printf("%s: %s %.3g [%.3g, %.3g] %s, %s %.3g [%.3g, %.3g] %s, ratio %.3f [%.3f, %.3f]\n",
                c.label.c_str(), c.module.c_str(), unit * m.median, unit * m.low, unit * m.high,
                unit_name, c.trivial.c_str(), unit * t.median, unit * t.low, unit * t.high,
                unit_name, r.median, r.low, r.high);
    std::fflush(stdout);
  }
  return 0;
}
