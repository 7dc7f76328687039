// What legendre's help (and the manual) states of the calls it refuses is what its checks say:
// the range of the degree and the most points, in the words of the messages that refuse them.
#include <math.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "legendre/legendre_call.h"
#include "tests/support/help_texts.h"

namespace legendre {
namespace {

TEST(HelpText, StatesTheRangeOfTheDegreeAsItsMessage) {
  calls::Fault fault;
  ASSERT_FALSE(legendre::check_degree(NAN, fault));
  const std::string message = fault.message;
  std::smatch rule;
  ASSERT_TRUE(std::regex_search(message, rule, std::regex(R"(\(degree N\) (must be [^;]*);)")))
      << message;
  const std::string help = help_texts::help_of("legendre");
  EXPECT_NE(help.find(std::string(fault.identifier) + " (N " + rule[1].str() + ")"),
            std::string::npos)
      << "the help does not say of " << fault.identifier << " that N " << rule[1];
  // The manual's page on installing gives the range as the hosts' of the Python package.
  std::smatch range;
  ASSERT_TRUE(std::regex_search(message, range, std::regex(R"(finite with ([^;]*);)"))) << message;
  EXPECT_NE(help_texts::contents_of("doc/installing.rst").find("range (`" + range[1].str() + "`)"),
            std::string::npos)
      << "doc/installing.rst does not give the degree's range as " << range[1];
}

TEST(HelpText, StatesTheMostPointsAsItsMessage) {
  calls::ArgumentView points{};
  points.is_double = points.is_numeric = true;
  points.columns = std::size_t{INT32_MAX} + 1;
  calls::ArgumentView degree = points;
  degree.elements = degree.columns = 1;
  calls::Fault fault;
  std::int32_t counted = 0;
  ASSERT_FALSE(legendre::check_arguments(
      1, 2, [&](int input) { return input == 0 ? points : degree; }, counted, fault));
  const std::string message = fault.message;
  std::smatch most;
  ASSERT_TRUE(std::regex_search(message, most, std::regex(R"(at most (\d+) columns)"))) << message;
  const std::string help = help_texts::help_of("legendre");
  std::smatch stated;
  ASSERT_TRUE(std::regex_search(
      help, stated,
      std::regex(std::string(fault.identifier) + R"( \(more than 2\^(\d+) - (\d+) columns\))")))
      << "the help states no most points of " << fault.identifier;
  EXPECT_EQ((1L << std::stoi(stated[1])) - std::stol(stated[2]), std::stol(most[1]))
      << stated.str() << " against the message: " << message;
}

}  // namespace
}  // namespace legendre
