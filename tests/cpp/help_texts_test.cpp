// What the help texts and the README state of every module is what the code does: each help of
// a mode vector its signature's entries and outputs and the counts its messages give, each help
// how its names meet the host's indices, the README the version. A module's own facts are
// checked in its folder (<module>/tests/help_text_test.cpp).
#include "tests/support/help_texts.h"

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "calls/mode_vector_call.h"
#include "modules/module_list.h"
#include "modules/module_signatures.h"

namespace {

using help_texts::expect_facts;
using help_texts::help_of;

// A call of the mode-vector form and the fault the module's checks find in it: `values` in its
// mode vector.
template <class Signature>
calls::Fault fault_of_call(int nlhs, int nrhs, std::size_t values) {
  calls::ArgumentView vector{};
  vector.is_double = vector.is_numeric = true;
  vector.elements = vector.columns = values;
  calls::Fault fault;
  EXPECT_FALSE(calls::check_mode_vector_call<Signature>(
      nlhs, nrhs, [&](int) { return vector; }, fault));
  return fault;
}

// A help of the mode-vector form states its signature: the entries read and named from 0, the
// degrees of their modes, the outputs; and of each refused count, the count its message gives.
template <class Signature>
void expect_mode_vector_facts(const std::string& module) {
  if constexpr (requires { Signature::modes; }) {
    const std::string help = help_of(module), input = Signature::input;
    expect_facts(
        module + " help", help,
        {{"the entries read", R"(first (\d+) stored elements)", Signature::modes},
         {"the last entry", input + R"(_0 @dots\{\} )" + input + R"(_(\d+))", Signature::modes - 1},
         {"the modes' degrees", R"(of degree 1 to (\d+))", Signature::modes},
         {"the values needed", R"(at least (\d+) values)", Signature::modes},
         {"the outputs", R"(\(more than (\d+)\))", Signature::output_count}});
    const std::size_t enough = Signature::modes;
    const struct {
      calls::Fault fault;
      const char* mnemonic;
      const char* said;    // the count in the message
      const char* stated;  // the count in the help
    } refusals[] = {
        {fault_of_call<Signature>(1, 0, enough), "notEnoughInputs", R"(needs (\d+) inputs)",
         R"(\(fewer than (\d+) inputs\))"},
        {fault_of_call<Signature>(1, 3, enough), "tooManyInputs", R"(at most (\d+) inputs)",
         R"(\(more than (\d+) inputs\))"},
        {fault_of_call<Signature>(Signature::output_count + 1, 2, enough), "tooManyOutputs",
         R"(at most (\d+) outputs?;)", R"(tooManyOutputs \(more than (\d+)\))"},
        {fault_of_call<Signature>(1, 2, 0), "tooFewValues", R"(at least (\d+) values)",
         R"(at least (\d+) values\))"},
    };
    for (const auto& refusal : refusals) {
      EXPECT_EQ(refusal.fault.identifier, module + ":" + refusal.mnemonic);
      const std::string message = refusal.fault.message;
      std::smatch said;
      ASSERT_TRUE(std::regex_search(message, said, std::regex(refusal.said)))
          << refusal.mnemonic << ": " << message;
      expect_facts(module + " help", help,
                   {{std::string("the count of ") + refusal.mnemonic + " as its message says it",
                     refusal.stated, std::stol(said[1])}});
    }
  }
}

TEST(HelpTexts, EachModeVectorHelpStatesItsSignature) {
#define EXPECT_MODE_VECTOR_FACTS(module) expect_mode_vector_facts<module##_signature>(#module);
  FOR_EACH_MODULE(EXPECT_MODE_VECTOR_FACTS)
#undef EXPECT_MODE_VECTOR_FACTS
}

// The call that a refusal of the inputs' count shows ("as in endseries(first, p)") is the call
// the help's first line gives (@deftypefn ... endseries (@var{first}, @var{p})).
template <class Signature>
void expect_usage_of_help(const std::string& module) {
  if constexpr (requires { Signature::modes; }) {
    std::smatch form;
    const std::string help = help_of(module);
    ASSERT_TRUE(
        std::regex_search(help, form, std::regex(R"(@deftypefn \{\} \{.*?=\} (\w+) \(([^)]*)\))")))
        << module << " help has no @deftypefn line";
    const std::string arguments =
        std::regex_replace(form[2].str(), std::regex(R"(@var\{(\w+)\})"), "$1");
    const std::string usage =
        form[1].str() + "(" + std::regex_replace(arguments, std::regex(R"(,\s*)"), ", ") + ")";
    for (const int nrhs : {1, 3}) {
      const std::string message = fault_of_call<Signature>(1, nrhs, Signature::modes).message;
      EXPECT_NE(message.find("as in " + usage + ";"), std::string::npos)
          << module << ": '" << message << "' does not show the help's call " << usage;
    }
  }
}

TEST(HelpTexts, RefusedCountsShowTheHelpsCall) {
#define EXPECT_USAGE_OF_HELP(module) expect_usage_of_help<module##_signature>(#module);
  FOR_EACH_MODULE(EXPECT_USAGE_OF_HELP)
#undef EXPECT_USAGE_OF_HELP
}

// The helps name entries from 0 (p_0, q_15, P_k) and the host indexes from 1: every module's
// help says how the two meet ("p_k is p(k+1)", or "P_k is column k+1"), and every example it
// gives of that, "p_13 is p(14)", adds one.
TEST(HelpTexts, EachHelpSaysHowItsNamesMeetTheHostsIndices) {
  const std::regex rule(R"(\b([A-Za-z])_k is (\1\(k\+1\)|column k\+1))");
  const std::regex example(R"(\b([A-Za-z])_(\d+) is \1\((\d+)\))");
  std::istringstream modules(MODULES);
  for (std::string module; modules >> module;) {
    const std::string help = help_of(module);
    EXPECT_TRUE(std::regex_search(help, rule)) << module << " help does not say how p_k is p(k+1)";
    for (auto it = std::sregex_iterator(help.begin(), help.end(), example);
         it != std::sregex_iterator(); ++it)
      EXPECT_EQ(std::stol((*it)[3]), std::stol((*it)[2]) + 1) << module << ": " << it->str();
  }
}

TEST(HelpTexts, TheReadmeNamesTheVersionOnce) {
  const std::string readme = help_texts::contents_of("README.md");
  const std::regex version(R"(\b\d+\.\d+\.\d+\b)");
  std::vector<std::string> versions;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), version);
       it != std::sregex_iterator(); ++it)
    versions.push_back(it->str());
  EXPECT_EQ(versions, std::vector<std::string>{PROJECT_VERSION});
}

}  // namespace
