// Runs the shared gateway cases through the substitute host and prints one report line each,
// for comparison with the same cases run by the Windows modules.
#include <cstdio>
#include <map>

#include "gateway_call.h"
#include "gateway_cases.h"

int main() {
  const std::map<std::string, substitute_host::Gateway> gateways = {
      {"legendre", legendre_gateway},
      {"endseries", endseries_gateway},
      {"endresid", endresid_gateway}};
  const auto cases = gateway_cases::shared_cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const auto inputs = gateway_cases::make_inputs(c);
    const std::vector<const mxArray*> pointers = gateway_cases::pointers_to(inputs);
    try {
      const auto outputs = substitute_host::call(gateways.at(c.module), c.nlhs, pointers);
      std::vector<mxArray*> slots;
      for (const auto& out : outputs) slots.push_back(out.get());
      std::puts(gateway_cases::report_outputs(i, c, slots.data(), slots.size()).c_str());
    } catch (const substitute_host::HostError& error) {
      std::puts(gateway_cases::report_error(i, c, error.identifier).c_str());
    }
  }
  return 0;
}
