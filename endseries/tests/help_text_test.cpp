// What endseries' help and the README state of it alone is what the code does: the rows, the
// budgets of their weights and the domain of correct rounding (what every module of a mode
// vector states, tests/cpp/help_texts_test.cpp checks).
#include "endseries/correct_rounding_limits.h"
#include "endseries/generated/end_series.h"
#include "tests/support/help_texts.h"

namespace endseries {
namespace {

using help_texts::expect_facts;

TEST(HelpText, StatesItsRowsBudgetsAndDomain) {
  expect_facts(
      "endseries help", help_texts::help_of("endseries"),
      {{"the entries checked", R"(every one of the (\d+) entries)", end_series_modes},
       {"the row length", R"(1-by-(\d+) row)", end_series_coefficients},
       {"the last coefficient", R"(j = 0 @dots\{\} (\d+))", end_series_coefficients - 1},
       {"the budget of A", R"(@item A [^@]*weight at most (\d+))", end_series_weight_budgets[0]},
       {"the budget of B", R"(@item B [^@]*weight at most (\d+))", end_series_weight_budgets[1]},
       {"the budget of C", R"(@item C [^@]*weight at most (\d+))", end_series_weight_budgets[2]},
       {"the domain's smallest power", R"(magnitude from 2\^(-\d+) to)",
        correct_rounding::smallest_entry_exponent},
       {"the domain's largest power", R"(magnitude from 2\^-\d+ to 2\^(\d+))",
        correct_rounding::largest_entry_exponent}});
}

TEST(HelpText, TheReadmeStatesItsShapes) {
  expect_facts("README", help_texts::contents_of("README.md"),
               {{"endseries' row length", R"((\d+)-by-8 rows)", 1},
                {"endseries' row length", R"(1-by-(\d+) rows)", end_series_coefficients},
                {"endseries' entries", R"(`p\(1:(\d+)\)`)", end_series_modes}});
}

}  // namespace
}  // namespace endseries
