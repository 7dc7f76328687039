// endresid's cases of the table of host calls.
#include "endresid/residual_estimate.h"
#include "tests/support/host_call_cases.h"

namespace {

using namespace host_calls::building;

// Pairs the expected error measure with the constant, the second output in each two-output case.
// Pass shape(1, 1) when only the size of the measure is to be checked.
std::vector<Output> measure(Output first) {
  return {std::move(first), values(1, 1, {endresid::residual_constant})};
}

}  // namespace

void endresid_host_calls(host_calls::Cases& cases) {
  Values random(8649749830257028881u);
  const std::size_t q_length = endresid::residual_modes;
  // One unit vector per entry. Where no value is set below, only the shape of the measure is
  // checked. For k = 15 the term 0.05 |q_15| = 0.05 outweighs |r_B|, about 2e-8.
  for (std::size_t k = 0; k < q_length; ++k) {
    Output first = shape(1, 1);
    if (k == 15) first = values(1, 1, {0.05});                // T_B
    if (k == 14) first = values(1, 1, {0.003});               // T_A
    if (k == 13) first = values(1, 1, {2e-4});                // T_C
    if (k == 6) first = values(1, 1, {2e-4});                 // T_B beats |r_B| ~ 1.50830e-4
    // Twice |r_C| = 4.11353e-5 wins over T_C, which is only 1e-5 here.
    if (k == 5) first = values(1, 1, {8.22707e-5}, 0.5e-10);  // 2 |r_C|
    cases.returns(2, {scalar(0), unit(q_length, k)}, measure(first));
  }
  cases.returns(2, {scalar(0), entries(q_length, {{2, 1}, {9, 1}})}, measure(values(1, 1, {2e-5})));
  // (2e-5 q_2) |q_9| keeps the sign of q_2: T_A = -2e-5 never wins, and E = |r_A|.
  cases.returns(2, {scalar(0), entries(q_length, {{2, -1}, {9, 1}})},
                measure(values(1, 1, {5.3e-13}, 0.05e-13)));
  cases.returns(2, {scalar(0), entries(q_length, {{1, 1}, {2, 1}, {3, 1}})}, measure(shape(1, 1)));
  for (int scale : {-8, -2, 0, 1})
    for (int i = 0; i < 4; ++i)
      cases.returns(2, {scalar(0), row(random.row(q_length, scale))}, measure(shape(1, 1)));
  // A NaN in q_3 is accepted as input. Just the shape is compared, as the measure is NaN only if
  // r_B is.
  cases.returns(2, {scalar(0), unit(q_length, 3, not_a_number)}, measure(shape(1, 1)));
  // A NaN q_14 reaches r_A, r_D and T_A, which are passed over; a NaN r_B sticks.
  cases.returns(2, {scalar(0), unit(q_length, 14, not_a_number)}, measure(values(1, 1, {0})));
  // With |r_B| NaN the first comparison selects it, and each later one is false against it.
  cases.returns(2, {scalar(0), unit(q_length, 15, not_a_number)},
                measure(values(1, 1, {not_a_number})));
  // With no output requested, one value is still expected. The first argument may be a struct, and
  // a 4 by 4 matrix serves as q because it holds 16 values.
  cases.returns(0, {of_class(ArrayClass::Struct, 1, 1), doubles(4, 4, random.row(16, 0))},
                {shape(1, 1)});
  cases.raises(1, {}, "notEnoughInputs");
  cases.raises(3, {scalar(0), unit(q_length, 0)}, "tooManyOutputs");
  cases.raises(1, {scalar(0), unit(q_length - 1, 0)}, "tooFewValues");
  cases.raises(1, {scalar(0), of_class(ArrayClass::Single, 1, q_length)}, "notRealDouble");

  cases.returns(2, {scalar(0), zeros_row(q_length)}, measure(values(1, 1, {0})));
  // The listed -2019/2 q4 q6 in c_{B,4} gives 1009.5 * 0.00105820 = 1.068254, and q_6 alone adds
  // 1.5083e-4, together 1.068405.
  cases.returns(1, {scalar(0), entries(q_length, {{4, 1}, {6, 1}})},
                {values(1, 1, {1.068405}, 0.5e-6)});  // |r_B| of the product q_4 q_6
  cases.raises(1, {scalar(0)}, "notEnoughInputs");
  cases.raises(1, {scalar(0), doubles(0, 0, {})}, "tooFewValues");
  cases.raises(1, {scalar(0), unit(q_length - 2, 0)}, "tooFewValues");
  cases.raises(1, {scalar(0), of_class(ArrayClass::Int32, 1, q_length)}, "notRealDouble");
  cases.raises(1, {scalar(0), complex_doubles(1, q_length)}, "notRealDouble");
  cases.raises(1, {scalar(0), sparse_doubles(1, q_length)}, "notRealDouble");
  cases.raises(1, {scalar(0), of_class(ArrayClass::Char, 1, q_length)}, "notRealDouble");
  cases.raises(1, {scalar(0), of_class(ArrayClass::Logical, 1, q_length)}, "notRealDouble");
  // A 1 by 1 cell is also too short, so this case fixes that the class is checked before the
  // number of values.
  cases.raises(1, {scalar(0), of_class(ArrayClass::Cell, 1, 1)}, "notRealDouble");

  cases.raises(2, {scalar(0), zeros_row(q_length), scalar(1)}, "tooManyInputs");
  {
    // Dimensions 2 by 2 by 4 hold 16 values, so the last one is read as q_15. Below, 1 * 3 * 5 =
    // 15 is one short.
    std::vector<double> residual_modes_only_last(q_length, 0.0);
    residual_modes_only_last[15] = 1;
    cases.returns(1, {scalar(0), of_dimensions({2, 2, 4}, residual_modes_only_last)},
                  {values(1, 1, {0.05})});
    cases.raises(1, {scalar(0), of_dimensions({1, 3, 5}, {})}, "tooFewValues");
  }
  // The input is both complex and sparse; the expected text settles which of the two is reported.
  cases.raises(1, {scalar(0), complex_sparse_doubles(1, q_length)}, "notRealDouble",
               "it is complex");
}
