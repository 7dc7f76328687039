// The one table of host calls that every host layer runs: the substitute host (GoogleTest and
// the case report), the Windows modules under wine, and GNU Octave (from a data file the build
// writes). Each case gives the call and what must come of it: the identifier of the host error
// it raises, or the shape, and where they are known the values, of every output.
#ifndef TESTS_SUPPORT_HOST_CALLS_H
#define TESTS_SUPPORT_HOST_CALLS_H

#include <string>
#include <vector>

#include "tests/substitute_host/substitute_host.h"

namespace host_calls {

struct Input {
  substitute_host::ArrayClass array_class;
  std::size_t rows, cols;  // cols: every dimension after the first, multiplied
  bool complex = false, sparse = false;
  std::vector<double> values;  // leading elements; the rest are zero
  // Every dimension, for an array of more than two (rows is the first); empty for a matrix.
  std::vector<std::size_t> dimensions = {};
};

struct Output {
  std::size_t rows, cols;
  // Column-major, or empty when only the shape is prescribed here (the values are then checked
  // by the exact tests, and bitwise between hosts). A NaN means NaN.
  std::vector<double> values;
  double tolerance = 0;  // largest |actual - expected|; 0 asks for equality
};

struct HostCall {
  std::string module;  // "endseries", "endresid" or "legendre"
  int nlhs;
  std::vector<Input> inputs;
  std::string error;            // the identifier the call must raise, or "" when it returns
  std::vector<Output> outputs;  // when it returns: its max(nlhs, 1) outputs
  std::string error_says = "";  // when it raises: words its message must hold, if any
};

std::vector<HostCall> host_calls();

std::vector<substitute_host::Array> make_inputs(const HostCall& call);
std::vector<const mxArray*> pointers_to(const std::vector<substitute_host::Array>& arrays);

// How a call came out: the outputs it returned (the host's max(nlhs, 1) slots, empty where it
// left one unset), or the identifier and message of the host error it raised.
struct Outcome {
  std::vector<substitute_host::Array> outputs;
  std::string identifier, message;
  bool raised() const { return !identifier.empty(); }
  // What is wrong with it, or "" when it is what the table expects. A raised error must also
  // carry a message that says what is allowed.
  std::string fault(const HostCall& call) const;
  // One line: "<n> <module> ok | <rows>x<cols>:<hex bits>,... | ..." or
  // "<n> <module> error <id> <message>", the message as the gateway gave it to the host.
  std::string report(std::size_t index, const HostCall& call) const;
};

// Makes every call of the table in order: run(call, inputs) makes it and returns its Outcome,
// and seen(index, call, outcome) looks at that while the inputs still exist.
template <class Run, class Seen>
void for_each_call(Run run, Seen seen) {
  const std::vector<HostCall> calls = host_calls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::vector<substitute_host::Array> inputs = make_inputs(calls[i]);
    const Outcome outcome = run(calls[i], pointers_to(inputs));
    seen(i, calls[i], outcome);
  }
}

// A call through the substitute host, its errors caught.
Outcome call_through_substitute_host(substitute_host::Gateway gateway, const HostCall& call,
                                     const std::vector<const mxArray*>& inputs);

}  // namespace host_calls

#endif
