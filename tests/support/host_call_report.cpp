// Runs the table of host calls through the substitute host and prints one report line each, for
// comparison with the same calls run by the Windows modules. With --octave-data FILE it also
// writes the table for the Octave host tests, each call with this host's result bits or error
// message.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "gateways.h"
#include "host_calls.h"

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

}  // namespace

int main(int argc, char** argv) {
  std::ofstream octave_data;
  if (argc == 3 && std::strcmp(argv[1], "--octave-data") == 0) {
    octave_data.open(argv[2]);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: host_call_report [--octave-data FILE]\n");
    return 2;
  }
  const auto calls = host_calls::host_calls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const auto& call = calls[i];
    const auto inputs = host_calls::make_inputs(call);
    const std::vector<const mxArray*> pointers = host_calls::pointers_to(inputs);
    std::vector<substitute_host::Array> outputs;
    std::string raised, message;
    try {
      outputs = substitute_host::call(gateways_by_name().at(call.module), call.nlhs, pointers);
      std::vector<mxArray*> slots;
      for (const auto& out : outputs) slots.push_back(out.get());
      std::puts(host_calls::report_outputs(i, call, slots.data(), slots.size()).c_str());
    } catch (const substitute_host::HostError& error) {
      raised = error.identifier;
      message = error.what();
      std::puts(host_calls::report_error(i, call, raised, message).c_str());
    }
    if (!octave_data.is_open()) continue;
    // call <index> <module> <nlhs> <inputs>; input <class> <rows> <cols> <complex> <sparse>
    // <count> <hex>..., and for an array of more than two dimensions dimensions <d>...; then either
    // error <identifier> and message <text> (this host's message, the rest of the line), or, per
    // output, output <rows> <cols> <tolerance> <count> <hex>... and reference <count> <hex>...
    // (this host's bits).
    octave_data << "call " << i << " " << call.module << " " << call.nlhs << " "
                << call.inputs.size() << "\n";
    for (const auto& in : call.inputs) {
      octave_data << "input " << class_name(in.array_class) << " " << in.rows << " " << in.cols
                  << " " << in.complex << " " << in.sparse << " " << hex_list(in.values) << "\n";
      if (!in.dimensions.empty()) {
        octave_data << "dimensions";
        for (std::size_t d : in.dimensions) octave_data << " " << d;
        octave_data << "\n";
      }
    }
    if (!call.error.empty()) octave_data << "error " << call.error << "\n";
    if (!raised.empty()) octave_data << "message " << message << "\n";
    for (std::size_t s = 0; s < call.outputs.size(); ++s) {
      const auto& expected = call.outputs[s];
      octave_data << "output " << expected.rows << " " << expected.cols << " "
                  << hex(expected.tolerance) << " " << hex_list(expected.values) << "\n";
      if (raised.empty() && s < outputs.size() && outputs[s])
        octave_data << "reference " << hex_list(substitute_host::values_of(outputs[s].get()))
                    << "\n";
    }
    octave_data << "end\n";
  }
  if (octave_data.is_open() && !octave_data) {
    std::fprintf(stderr, "host_call_report: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
