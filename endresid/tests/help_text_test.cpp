// What endresid's help and the README state of it alone is what the code does: the constant
// and the tolerance terms (what every module of a mode vector states,
// tests/cpp/help_texts_test.cpp checks).
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "endresid/residual_estimate.h"
#include "tests/support/help_texts.h"

namespace endresid {
namespace {

using help_texts::expect_facts;

TEST(HelpText, StatesItsConstant) {
  expect_facts("endresid help", help_texts::help_of("endresid"),
               {{"the constant", R"(the constant (\d+))", static_cast<long>(residual_constant)}});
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

TEST(HelpText, StatesTheToleranceTermsTheCodeComputes) {
  const std::string help = help_texts::help_of("endresid");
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

TEST(HelpText, TheReadmeStatesItsShapes) {
  expect_facts(
      "README", help_texts::contents_of("README.md"),
      {{"endresid's entries", R"((\d+)-entry mode vector `q`)", residual_modes},
       {"endresid's constant", R"(and the constant (\d+))", static_cast<long>(residual_constant)}});
}

}  // namespace
}  // namespace endresid
