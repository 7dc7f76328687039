/*
 * Gathers the cases of every listed module into one table, turns each case into host arrays, makes
 * its call and judges or prints what came of it. The loop in for_each_call ties these steps
 * together: the table first, then the arrays of one case, then bare pointers to them for the
 * gateway. The resulting Outcome takes one of two paths by its identifier: when that is set, fault
 * and report use the error helpers, and when it is empty, the output helpers. The arrays must
 * outlive the call, since the gateway sees only pointers into them.
 */
#include "tests/support/host_calls.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "modules/module_list.h"
#include "modules/module_signatures.h"
#include "tests/support/host_call_cases.h"

// Each module's cases, and those of its batched function where it has one, from its own folder.
#define DECLARE_MODULE_CASES(module) void module##_host_calls(host_calls::Cases& cases);
// These declarations stand outside the namespace, so each module's folder must define its function
// at global scope with this signature, or the program does not link.
FOR_EACH_MODULE(DECLARE_MODULE_CASES)
#undef DECLARE_MODULE_CASES
#define DECLARE_BATCHED_CASES(module) void module##_many_host_calls(host_calls::Cases& cases);
FOR_EACH_BATCHED_MODULE(DECLARE_BATCHED_CASES)
#undef DECLARE_BATCHED_CASES

namespace host_calls {

// A case's position here is the index that reports print, so a case added in the middle renumbers
// all later ones. The batched functions' cases follow those of all the modules.
std::vector<HostCall> host_calls() {
  std::vector<HostCall> calls;
#define ADD_MODULE_CASES(module) \
  {                              \
    Cases cases(#module, calls); \
    module##_host_calls(cases);  \
  }
  FOR_EACH_MODULE(ADD_MODULE_CASES)
#undef ADD_MODULE_CASES
#define ADD_BATCHED_CASES(module)                         \
  {                                                       \
    Cases cases(module##_signature::batched_name, calls); \
    module##_many_host_calls(cases);                      \
  }
  FOR_EACH_BATCHED_MODULE(ADD_BATCHED_CASES)
#undef ADD_BATCHED_CASES
  return calls;
}

std::vector<substitute_host::Array> make_inputs(const HostCall& call) {
  std::vector<substitute_host::Array> arrays;
  for (const Input& in : call.inputs) {
    arrays.push_back(substitute_host::make_array(in.array_class, in.rows, in.cols, in.complex,
                                                 in.sparse, in.values));
    // make_array knows only rows and cols, so the count of dimensions is set afterwards. A 2x5x2
    // input arrives as 2 rows and 10 columns, then gets the count 3.
    if (!in.dimensions.empty())
      substitute_host::set_dimension_count(arrays.back().get(), in.dimensions.size());
  }
  return arrays;
}

// The pointers are borrowed: they hold only as long as the vector of arrays they came from.
std::vector<const mxArray*> pointers_to(const std::vector<substitute_host::Array>& arrays) {
  std::vector<const mxArray*> pointers;
  for (const auto& array : arrays) pointers.push_back(array.get());
  return pointers;
}

namespace {

// Gives the first fault only, testing the identifier before the wording. An empty error_says is
// found in any message, so it asks for nothing.
std::string check_error(const HostCall& call, const std::string& identifier,
                        const std::string& message) {
  if (call.error.empty()) return "raised " + identifier + " (" + message + ") instead of returning";
  if (identifier != call.error) return "raised " + identifier + " instead of " + call.error;
  if (message.find(call.error_says) == std::string::npos)
    return "the message of " + identifier + " does not say \"" + call.error_says + "\": " + message;
  // One of these phrases is enough, matched by case.
  for (const char* allowed : {"must", "at most", "needs"})
    if (message.find(allowed) != std::string::npos) return "";
  return "the message of " + identifier + " does not say what is allowed: " + message;
}

// Unlike the error check, this collects the faults of all outputs into one text; an empty text
// means the call passed.
std::string check_outputs(const HostCall& call, const std::vector<substitute_host::Array>& slots) {
  if (!call.error.empty()) return "returned instead of raising " + call.error;
  const std::size_t slot_count = slots.size();
  if (slot_count != call.outputs.size())
    return std::to_string(slot_count) + " output slots, not " + std::to_string(call.outputs.size());
  std::string faults;
  for (std::size_t s = 0; s < slot_count; ++s) {
    const Output& expected = call.outputs[s];
    const std::string where = "output " + std::to_string(s + 1);
    if (slots[s] == nullptr) {
      faults += where + " unset; ";
      continue;
    }
    const std::size_t rows = substitute_host::rows_of(slots[s].get()),
                      cols = substitute_host::cols_of(slots[s].get());
    // With another shape the elements would not line up, so their values are not compared.
    if (rows != expected.rows || cols != expected.cols) {
      faults += where + " is " + std::to_string(rows) + "x" + std::to_string(cols) + ", not " +
                std::to_string(expected.rows) + "x" + std::to_string(expected.cols) + "; ";
      continue;
    }
    if (expected.values.empty()) continue;
    const std::vector<double> actual = substitute_host::values_of(slots[s].get());
    // Guards the loop below, which indexes both vectors by the same i.
    if (actual.size() != expected.values.size()) {
      faults += where + " has " + std::to_string(actual.size()) + " values, the table " +
                std::to_string(expected.values.size()) + "; ";
      continue;
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
      const double want = expected.values[i];
      // An unexpected NaN fails too, since no comparison with NaN is true. With tolerance 0, -0
      // still equals +0; only the report's bits tell them apart.
      const bool ok = std::isnan(want) ? std::isnan(actual[i])
                                       : std::fabs(actual[i] - want) <= expected.tolerance;
      if (!ok) {
        char text[120];
        std::snprintf(text, sizeof text, "%s element %zu is %.17g, not %.17g; ", where.c_str(),
                      i + 1, actual[i], want);
        faults += text;
      }
    }
  }
  return faults;
}

std::string report_outputs(std::size_t index, const HostCall& call,
                           const std::vector<substitute_host::Array>& slots) {
  std::string line = std::to_string(index) + " " + call.module + " ok";
  for (const auto& slot : slots) {
    const mxArray* out = slot.get();
    if (out == nullptr) {
      line += " | unset";
      continue;
    }
    const std::vector<double> v = substitute_host::values_of(out);
    line += " | " + std::to_string(substitute_host::rows_of(out)) + "x" +
            std::to_string(substitute_host::cols_of(out)) + ":";
    for (double x : v) {
      // Printing the bits keeps what decimal text could lose: 1.0 becomes 3ff0000000000000.
      std::uint64_t bits;
      std::memcpy(&bits, &x, sizeof bits);
      char hex[20];
      std::snprintf(hex, sizeof hex, "%016" PRIx64 ",", bits);
      line += hex;
    }
  }
  return line;
}

std::string report_error(std::size_t index, const HostCall& call, const std::string& identifier,
                         const std::string& message) {
  return std::to_string(index) + " " + call.module + " error " + identifier + " " + message;
}

}  // namespace

std::string Outcome::fault(const HostCall& call) const {
  return raised() ? check_error(call, identifier, message) : check_outputs(call, outputs);
}

std::string Outcome::report(std::size_t index, const HostCall& call) const {
  return raised() ? report_error(index, call, identifier, message)
                  : report_outputs(index, call, outputs);
}

Outcome call_through_substitute_host(substitute_host::Gateway gateway, const HostCall& call,
                                     const std::vector<const mxArray*>& inputs) {
  Outcome outcome;
  try {
    // A HostError leaves outputs empty, as the assignment never happens; any other exception
    // passes on to the caller.
    outcome.outputs = substitute_host::call(gateway, call.nlhs, inputs);
  } catch (const substitute_host::HostError& error) {
    outcome.identifier = error.identifier;
    outcome.message = error.what();
  }
  return outcome;
}

}  // namespace host_calls
