// What the help texts and the README state of every module is what the code does: each help of
// a mode vector its signature's entries, output count and the count its message asks for, each
// help how its names meet the host's indices, the README the version. A module's own facts are
// checked in its folder (<module>/tests/help_text_test.cpp).
#include "tests/support/help_texts.h"

#include <sstream>
#include <string>
#include <vector>

#include "calls/mode_vector_call.h"
#include "modules/module_list.h"
#include "modules/module_signatures.h"

namespace {

using help_texts::expect_facts;
using help_texts::help_of;

// A help of the mode-vector form states its signature: the entries read and named from 0, the
// degrees of their modes, the outputs, and the values its message on too few asks for, in that
// message's words.
template <class Signature>
void expect_mode_vector_facts(const std::string& module) {
  if constexpr (requires { Signature::modes; }) {
    calls::ArgumentView none{};
    none.is_double = none.is_numeric = true;
    calls::Fault fault;
    EXPECT_FALSE(calls::check_mode_vector_call<Signature>(
        1, 2, [&](int) { return none; }, fault));
    EXPECT_EQ(fault.identifier, module + ":tooFewValues");
    const std::string message = fault.message, input = Signature::input;
    std::smatch asked;
    ASSERT_TRUE(std::regex_search(message, asked, std::regex(R"(at least \d+ values)"))) << message;
    const std::string help = help_of(module);
    EXPECT_NE(help.find(asked.str()), std::string::npos)
        << module << " help does not say '" << asked.str() << "' of " << fault.identifier;
    expect_facts(
        module + " help", help,
        {{"the entries read", R"(first (\d+) stored elements)", Signature::modes},
         {"the last entry", input + R"(_0 @dots\{\} )" + input + R"(_(\d+))", Signature::modes - 1},
         {"the modes' degrees", R"(of degree 1 to (\d+))", Signature::modes},
         {"the values needed", R"(at least (\d+) values)", Signature::modes},
         {"the outputs", R"(\(more than (\d+)\))", Signature::output_count}});
  }
}

TEST(HelpTexts, EachModeVectorHelpStatesItsSignature) {
#define EXPECT_MODE_VECTOR_FACTS(module) expect_mode_vector_facts<module##_signature>(#module);
  FOR_EACH_MODULE(EXPECT_MODE_VECTOR_FACTS)
#undef EXPECT_MODE_VECTOR_FACTS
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
