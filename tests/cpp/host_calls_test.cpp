// The table of host calls through the substitute host, and the gateway behaviour that a table
// of single calls cannot state.
#include "tests/support/host_calls.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "modules/module_signatures.h"
#include "tests/support/gateways.h"
#include "tests/support/help_texts.h"

namespace {

using substitute_host::HostError;

TEST(HostCalls, EveryCallRaisesItsErrorOrReturnsItsOutputs) {
  host_calls::for_each_call(
      [](const host_calls::HostCall& call, const std::vector<const mxArray*>& inputs) {
        return host_calls::call_through_substitute_host(gateways_by_name().at(call.module), call,
                                                        inputs);
      },
      [](std::size_t i, const host_calls::HostCall& call, const host_calls::Outcome& outcome) {
        EXPECT_EQ(outcome.fault(call), "") << "call " << i << " of " << call.module;
      });
}

std::vector<double> values_of_slot(const std::vector<substitute_host::Array>& outputs, int s) {
  return substitute_host::values_of(outputs.at(s).get());
}

// For a module of a mode vector and several outputs: a call for fewer outputs gives the leading
// ones of the call for all (a matrix of more values than the modes, as any p may be).
template <class Shape>
void expect_fewer_outputs_leading(const char* module) {
  if constexpr (requires { Shape::modes; }) {
    if (Shape::output_count < 2) return;
    auto first = substitute_host::real_scalar(0);
    std::vector<double> modes(2 * (Shape::modes + 3));
    for (std::size_t k = 0; k < modes.size(); ++k) modes[k] = 1.0 / static_cast<double>(k + 3);
    auto p = substitute_host::real_matrix(2, modes.size() / 2, modes);
    const auto gateway = gateways_by_name().at(module);
    const auto all = substitute_host::call(gateway, Shape::output_count, {first.get(), p.get()});
    for (int nlhs = 0; nlhs < static_cast<int>(all.size()); ++nlhs) {
      const auto fewer = substitute_host::call(gateway, nlhs, {first.get(), p.get()});
      for (std::size_t s = 0; s < fewer.size(); ++s)
        EXPECT_EQ(values_of_slot(fewer, s), values_of_slot(all, s)) << module << " " << nlhs;
    }
  }
}

TEST(HostCalls, FewerOutputsAreTheLeadingOnesOfTheFullCall) {
#define EXPECT_FEWER_OUTPUTS_LEADING(module) \
  expect_fewer_outputs_leading<module##_signature>(#module);
  FOR_EACH_MODULE(EXPECT_FEWER_OUTPUTS_LEADING);
#undef EXPECT_FEWER_OUTPUTS_LEADING
}

// Every call of a batched function in the table that returns gives, row by row, the bits of the
// one-vector function on that row alone; its constant output is the one-vector function's.
template <class Signature>
void expect_rows_of_one_vector_calls(const char* module) {
  const auto batched = gateways_by_name().at(Signature::batched_name);
  const auto one = gateways_by_name().at(module);
  const auto first = substitute_host::real_scalar(0);
  int checked = 0;
  for (const auto& call : host_calls::host_calls()) {
    if (call.module != Signature::batched_name || !call.error.empty()) continue;
    const auto inputs = host_calls::make_inputs(call);
    const auto outputs = substitute_host::call(batched, call.nlhs, host_calls::pointers_to(inputs));
    const std::size_t n = call.inputs[0].rows, m = call.inputs[0].cols;
    const std::vector<double> matrix = substitute_host::values_of(inputs[0].get());
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<double> vector(m);
      for (std::size_t k = 0; k < m; ++k) vector[k] = matrix[i + k * n];
      const auto p = substitute_host::real_row(vector);
      const auto rows = substitute_host::call(one, call.nlhs, {first.get(), p.get()});
      for (std::size_t s = 0; s < outputs.size(); ++s) {
        const std::vector<double> all = values_of_slot(outputs, static_cast<int>(s)),
                                  row = values_of_slot(rows, static_cast<int>(s));
        if (static_cast<int>(s) == Signature::constant_output) {
          EXPECT_EQ(all, row) << Signature::batched_name << " output " << s + 1;
          continue;
        }
        for (std::size_t j = 0; j < row.size(); ++j)
          EXPECT_EQ(std::bit_cast<std::uint64_t>(all.at(i + j * n)),
                    std::bit_cast<std::uint64_t>(row[j]))
              << Signature::batched_name << " output " << s + 1 << " row " << i + 1 << " of " << n
              << " column " << j + 1;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 17) << Signature::batched_name << ": the table has too few vectors";
}

TEST(HostCalls, BatchedCallsGiveTheRowsOfTheOneVectorCalls) {
#define EXPECT_ROWS_OF_ONE_VECTOR_CALLS(module) \
  expect_rows_of_one_vector_calls<module##_signature>(#module);
  FOR_EACH_BATCHED_MODULE(EXPECT_ROWS_OF_ONE_VECTOR_CALLS);
#undef EXPECT_ROWS_OF_ONE_VECTOR_CALLS
}

TEST(HostCalls, LargestDegreeBelowTheLimitReachesTheHost) {
  // N = 2^31 - 2 passes the degree check; the table is then the host's to refuse.
  auto points = substitute_host::real_row({0.5});
  auto degree = substitute_host::real_scalar(2147483646.0);
  try {
    substitute_host::call(legendre_gateway, 1, {points.get(), degree.get()});
    FAIL() << "the host created a 16 GiB table";
  } catch (const HostError& error) {
    EXPECT_EQ(error.identifier, "substitute:outOfMemory");
  }
}

TEST(HostCalls, HelpListsExactlyTheIdentifiersTheModuleRaises) {
  std::map<std::string, std::set<std::string>> raised;
  for (const auto& call : host_calls::host_calls())
    if (!call.error.empty()) raised[call.module].insert(call.error);
  for (const auto& [module, gateway] : gateways_by_name()) {
    // And the refusal of every call that only a module built with contraction raises (the
    // kit's contracted builds check it).
    raised[module].insert(module + ":contractedBuild");
    std::ifstream file(help_texts::help_file_of(module));
    std::stringstream contents;
    contents << file.rdbuf();
    const std::string help = contents.str();
    ASSERT_FALSE(help.empty()) << module;
    std::set<std::string> listed;
    const std::regex identifier(module + ":[A-Za-z]+");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), identifier);
         it != std::sregex_iterator(); ++it)
      listed.insert(it->str());
    EXPECT_EQ(listed, raised[module]) << "help " << module;
  }
}

}  // namespace
