// A table of gateway calls shared by every host the modules run in: each host runs the same
// cases and prints the same report, so two reports can be compared bit for bit.
#ifndef TESTS_GATEWAY_CASES_H
#define TESTS_GATEWAY_CASES_H

#include <string>
#include <vector>

#include "substitute_host.h"

namespace gateway_cases {

struct Input {
  substitute_host::ArrayClass array_class;
  std::size_t rows, cols;
  bool complex = false, sparse = false;
  std::vector<double> values;  // leading elements; the rest are zero
};

struct Case {
  std::string module;  // "endseries", "endresid" or "legendre"
  int nlhs;
  std::vector<Input> inputs;
};

std::vector<Case> shared_cases();

std::vector<substitute_host::Array> make_inputs(const Case& c);
std::vector<const mxArray*> pointers_to(const std::vector<substitute_host::Array>& arrays);

// One line: "<n> <module> ok <rows>x<cols>:<hex bits>,... | ..." or "<n> <module> error <id>".
std::string report_outputs(std::size_t index, const Case& c, mxArray* const* slots,
                           std::size_t slot_count);
std::string report_error(std::size_t index, const Case& c, const std::string& identifier);

}  // namespace gateway_cases

#endif
