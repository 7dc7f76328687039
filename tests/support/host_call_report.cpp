// Runs the table of host calls through the substitute host and prints one report line each, for
// comparison with the same calls run by the Windows modules. With --octave-data FILE it also
// writes the table for the Octave host tests, each call with this host's result bits or error
// message.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/gateways.h"
#include "tests/support/host_calls.h"

namespace {

std::string class_name(substitute_host::ArrayClass c) {
  using substitute_host::ArrayClass;
  switch (c) {
    case ArrayClass::Double:
      return "double";
    case ArrayClass::Single:
      return "single";
    case ArrayClass::Int32:
      return "int32";
    case ArrayClass::Char:
      return "char";
    case ArrayClass::Logical:
      return "logical";
    case ArrayClass::Cell:
      return "cell";
    case ArrayClass::Struct:
      return "struct";
  }
  return "?";
}

std::string hex(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

std::string hex_list(const std::vector<double>& values) {
  std::string text = std::to_string(values.size());
  for (double x : values) {
    text += ' ';
    text += hex(x);
  }
  return text;
}

// call <index> <module> <nlhs> <inputs>; input <class> <rows> <cols> <complex> <sparse>
// <count> <hex>..., and for an array of more than two dimensions dimensions <d>...; then either
// error <identifier> and message <text> (this host's message, the rest of the line), or, per
// output, output <rows> <cols> <tolerance> <count> <hex>... and reference <count> <hex>...
// (this host's bits).
void write_octave_data(std::ofstream& data, std::size_t index, const host_calls::HostCall& call,
                       const host_calls::Outcome& outcome) {
  data << "call " << index << " " << call.module << " " << call.nlhs << " " << call.inputs.size()
       << "\n";
  for (const auto& in : call.inputs) {
    data << "input " << class_name(in.array_class) << " " << in.rows << " " << in.cols << " "
         << in.complex << " " << in.sparse << " " << hex_list(in.values) << "\n";
    if (!in.dimensions.empty()) {
      data << "dimensions";
      for (std::size_t d : in.dimensions) data << " " << d;
      data << "\n";
    }
  }
  if (!call.error.empty()) data << "error " << call.error << "\n";
  if (outcome.raised()) data << "message " << outcome.message << "\n";
  for (std::size_t s = 0; s < call.outputs.size(); ++s) {
    const auto& expected = call.outputs[s];
    data << "output " << expected.rows << " " << expected.cols << " " << hex(expected.tolerance)
         << " " << hex_list(expected.values) << "\n";
    if (!outcome.raised() && s < outcome.outputs.size() && outcome.outputs[s])
      data << "reference " << hex_list(substitute_host::values_of(outcome.outputs[s].get()))
           << "\n";
  }
  data << "end\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::ofstream octave_data;
  if (argc == 3 && std::strcmp(argv[1], "--octave-data") == 0) {
    octave_data.open(argv[2]);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: host_call_report [--octave-data FILE]\n");
    return 2;
  }
  host_calls::for_each_call(
      [](const host_calls::HostCall& call, const std::vector<const mxArray*>& inputs) {
        return host_calls::call_through_substitute_host(gateways_by_name().at(call.module), call,
                                                        inputs);
      },
      [&](std::size_t i, const host_calls::HostCall& call, const host_calls::Outcome& outcome) {
        std::puts(outcome.report(i, call).c_str());
        if (octave_data.is_open()) write_octave_data(octave_data, i, call, outcome);
      });
  if (octave_data.is_open() && !octave_data) {
    std::fprintf(stderr, "host_call_report: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
