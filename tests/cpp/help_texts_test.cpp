// What the help texts and the README state about the functions is what the code does: shapes,
// output counts, the constant, the tolerance terms, the domain of correct rounding, the
// version. A help text that states a number the code does not have fails here.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "endresid/endresid_signature.h"
#include "endresid/residual_estimate.h"
#include "endseries/correct_rounding_limits.h"
#include "endseries/endseries_signature.h"

namespace {

using endresid::residual_constant;
using endresid::residual_modes;
using endresid::tolerance_terms;
using endresid::ToleranceTerms;
using endseries::end_series_coefficients;
using endseries::end_series_modes;
using endseries::end_series_weight_budgets;

std::string contents_of(const std::string& relative_path) {
  std::ifstream file(std::string(MODULE_SOURCE_DIR) + "/" + relative_path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A help's Texinfo block with its comment marks and line breaks taken out, so that a phrase
// broken across lines reads as one.
std::string help_of(const std::string& module) {
  std::istringstream lines(contents_of(module + "/" + module + ".m"));
  std::string help, line;
  while (std::getline(lines, line) && line.rfind("##", 0) == 0)
    help += line.substr(line.size() > 2 && line[2] == ' ' ? 3 : 2) + " ";
  return help;
}

struct Fact {
  const char* what;
  const char* pattern;  // one number to capture, which every match must state
  long value;
};

// Every match of each fact's pattern in the text states the value; each pattern matches once
// at least.
void expect_facts(const std::string& name, const std::string& text,
                  const std::vector<Fact>& facts) {
  ASSERT_FALSE(text.empty()) << name;
  for (const Fact& fact : facts) {
    const std::regex pattern(fact.pattern);
    int matches = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it, ++matches)
      EXPECT_EQ(std::stol((*it)[1]), fact.value)
          << name << " states " << fact.what << " as '" << it->str() << "'";
    EXPECT_GT(matches, 0) << name << " does not state " << fact.what << " (" << fact.pattern << ")";
  }
}

TEST(HelpTexts, EndseriesStatesItsShapesCountsAndDomain) {
  expect_facts(
      "endseries help", help_of("endseries"),
      {{"the entries read", R"(first (\d+) stored elements)", end_series_modes},
       {"the last entry", R"(p_0 @dots\{\} p_(\d+))", end_series_modes - 1},
       {"the modes' degrees", R"(of degree 1 to (\d+))", end_series_modes},
       {"the entries checked", R"(every one of the (\d+) entries)", end_series_modes},
       {"the values needed", R"(at least (\d+) values)", end_series_modes},
       {"the row length", R"(1-by-(\d+) row)", end_series_coefficients},
       {"the last coefficient", R"(j = 0 @dots\{\} (\d+))", end_series_coefficients - 1},
       {"the outputs", R"(\(more than (\d+)\))", endseries_signature::output_count},
       {"the budget of A", R"(@item A [^@]*weight at most (\d+))", end_series_weight_budgets[0]},
       {"the budget of B", R"(@item B [^@]*weight at most (\d+))", end_series_weight_budgets[1]},
       {"the budget of C", R"(@item C [^@]*weight at most (\d+))", end_series_weight_budgets[2]},
       {"the domain's smallest power", R"(magnitude from 2\^(-\d+) to)",
        correct_rounding::smallest_entry_exponent},
       {"the domain's largest power", R"(magnitude from 2\^-\d+ to 2\^(\d+))",
        correct_rounding::largest_entry_exponent}});
}

TEST(HelpTexts, EndresidStatesItsShapesCountsAndConstant) {
  expect_facts("endresid help", help_of("endresid"),
               {{"the entries read", R"(first (\d+) stored elements)", residual_modes},
                {"the last entry", R"(q_0 @dots\{\} q_(\d+))", residual_modes - 1},
                {"the modes' degrees", R"(of degree 1 to (\d+))", residual_modes},
                {"the values needed", R"(at least (\d+) values)", residual_modes},
                {"the outputs", R"(\(more than (\d+)\))", endresid_signature::output_count},
                {"the constant", R"(the constant (\d+))", static_cast<long>(residual_constant)}});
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

// One term of a tolerance formula as the help writes it: "0.003 |q_14|", "2e-5 q_6^2",
// "2e-5 q_2 |q_9|" or "6e-6 |q_4 q_7|", evaluated in the order and grouping it shows.
double help_term(const std::string& term, const std::vector<double>& q) {
  std::smatch m;
  const auto entry = [&](const std::string& k) { return q.at(std::stoul(k)); };
  if (std::regex_match(term, m, std::regex(R"(([0-9.e-]+) \|q_(\d+)\|)")))
    return std::stod(m[1]) * std::fabs(entry(m[2]));
  if (std::regex_match(term, m, std::regex(R"(([0-9.e-]+) q_(\d+)\^2)")))
    return std::stod(m[1]) * (entry(m[2]) * entry(m[2]));
  if (std::regex_match(term, m, std::regex(R"(([0-9.e-]+) q_(\d+) \|q_(\d+)\|)")))
    return (std::stod(m[1]) * entry(m[2])) * std::fabs(entry(m[3]));
  if (std::regex_match(term, m, std::regex(R"(([0-9.e-]+) \|q_(\d+) q_(\d+)\|)")))
    return std::stod(m[1]) * std::fabs(entry(m[2]) * entry(m[3]));
  ADD_FAILURE() << "a tolerance term the test cannot read: " << term;
  return 0;
}

// The formula "T_<letter> = <term> + <term> ...", added from left to right.
double help_tolerance(const std::string& help, char letter, const std::vector<double>& q) {
  std::smatch m;
  const std::regex formula(std::string("T_") + letter + R"( = (.*?)(?= T_[A-Z] = | @end example))");
  if (!std::regex_search(help, m, formula)) {
    ADD_FAILURE() << "the help states no T_" << letter;
    return 0;
  }
  const std::string terms = m[1];
  double sum = 0;
  bool first = true;
  for (std::size_t start = 0; start <= terms.size();) {
    std::size_t end = terms.find(" + ", start);
    if (end == std::string::npos) end = terms.size();
    const double term = help_term(terms.substr(start, end - start), q);
    sum = first ? term : sum + term;
    first = false;
    start = end + 3;
  }
  return sum;
}

TEST(HelpTexts, EndresidStatesTheToleranceTermsTheCodeComputes) {
  const std::string help = help_of("endresid");
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(-2.0, 2.0);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<double> q(residual_modes);
    for (double& x : q) x = unit(random);
    const ToleranceTerms code = tolerance_terms(q.data());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(help_tolerance(help, 'A', q)),
              std::bit_cast<std::uint64_t>(code.a));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(help_tolerance(help, 'B', q)),
              std::bit_cast<std::uint64_t>(code.b));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(help_tolerance(help, 'C', q)),
              std::bit_cast<std::uint64_t>(code.c));
  }
}

TEST(HelpTexts, TheReadmeNamesTheVersionOnceAndStatesTheShapes) {
  const std::string readme = contents_of("README.md");
  const std::regex version(R"(\b\d+\.\d+\.\d+\b)");
  std::vector<std::string> versions;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), version);
       it != std::sregex_iterator(); ++it)
    versions.push_back(it->str());
  EXPECT_EQ(versions, std::vector<std::string>{PROJECT_VERSION});
  expect_facts(
      "README", readme,
      {{"endseries' row length", R"((\d+)-by-8 rows)", 1},
       {"endseries' row length", R"(1-by-(\d+) rows)", end_series_coefficients},
       {"endseries' entries", R"(`p\(1:(\d+)\)`)", end_series_modes},
       {"endresid's entries", R"((\d+)-entry mode vector `q`)", residual_modes},
       {"endresid's constant", R"(and the constant (\d+))", static_cast<long>(residual_constant)}});
}

}  // namespace
