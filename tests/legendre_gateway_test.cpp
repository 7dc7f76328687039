/*
 * Calls legendre_gateway through the substitute host and checks what a host caller would see: the
 * shape and values of the returned table, or the identifier of the error raised. The cases own
 * their input arrays and lend raw pointers to them for the length of a call. Accepted calls are
 * compared by rows, columns and column-major values; refused ones go through error_identifier. The
 * last test sits on the border between the two, where the gateway accepts the degree and the host
 * refuses the allocation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gateway_call.h"

namespace {

using substitute_host::ArrayClass;
using substitute_host::make_array;
using substitute_host::real_matrix;
using substitute_host::real_row;
using substitute_host::real_scalar;

// One accepted call and its expected result. The table is column-major, one row per point and one
// column per degree from 0, so its size must be rows * cols.
struct ShapeCase {
  const char* what;
  substitute_host::Array points;
  substitute_host::Array degree;
  std::size_t rows, cols;
  std::vector<double> table;
};

TEST(LegendreGateway, ShapesFollowTheColumnCountAndTheDegree) {
  std::vector<ShapeCase> cases;
  cases.push_back({"1-by-4 row",
                   real_row({0, 0.25, 0.5, 1}),
                   real_scalar(1),
                   4,
                   2,
                   {1, 1, 1, 1, -1, -0.5, 0, 1}});
  // The number of points is the column count, here 1, so only 0.25 is read. With t = 2 * 0.25 - 1
  // = -0.5 the row is 1, t, (3t^2 - 1)/2 = -0.125; the 9s would show up as large values if read.
  cases.push_back({"4-by-1 column: one point",
                   real_matrix(4, 1, {0.25, 9, 9, 9}),
                   real_scalar(2),
                   1,
                   3,
                   {1, -0.5, -0.125}});
  // Two columns mean two points, taken from the front of the column-major storage: 0 and 1.
  cases.push_back({"2-by-2: its first column",
                   real_matrix(2, 2, {0, 1, 9, 9}),
                   real_scalar(1),
                   2,
                   2,
                   {1, 1, -1, 1}});
  // No points still gives N + 1 = 4 columns, so the empty result is 0-by-4.
  cases.push_back({"no columns", real_matrix(0, 0, {}), real_scalar(3), 0, 4, {}});
  // A degree just below zero is no error: it gives a 1-by-0 table, while -2 is refused below.
  cases.push_back({"N = -0.5: no columns", real_row({0.5}), real_scalar(-0.5), 1, 0, {}});
  // Only the first element of the degree counts; at x = 1 every polynomial is 1.
  cases.push_back({"[3 5] counts as 3", real_row({1}), real_row({3, 5}), 1, 4, {1, 1, 1, 1}});
  cases.push_back({"int32 degree",
                   real_row({0}),
                   make_array(ArrayClass::Int32, 1, 1, false, false, {2}),
                   1,
                   3,
                   {1, -1, 1}});
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto outputs = substitute_host::call(legendre_gateway, 1, {c.points.get(), c.degree.get()});
    // Stops here on a wrong count, since the lines below index the first output.
    ASSERT_EQ(outputs.size(), 1u);
    ASSERT_TRUE(outputs[0]);
    EXPECT_EQ(substitute_host::rows_of(outputs[0].get()), c.rows);
    EXPECT_EQ(substitute_host::cols_of(outputs[0].get()), c.cols);
    // Exact comparison works because these points and values are all exact in binary.
    EXPECT_EQ(substitute_host::values_of(outputs[0].get()), c.table);
  }
}

// A call with nlhs = 0 must still produce one array, as MATLAB stores it in ans.
TEST(LegendreGateway, ZeroRequestedOutputsStillFillTheOneSlot) {
  auto points = real_row({0.5});
  auto degree = real_scalar(0);
  auto outputs = substitute_host::call(legendre_gateway, 0, {points.get(), degree.get()});
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(substitute_host::values_of(outputs[0].get()), std::vector<double>{1});
}

struct BadCall {
  const char* what;
  int nlhs;
  std::vector<substitute_host::Array> inputs;
  const char* identifier;
};

TEST(LegendreGateway, MalformedCallsRaiseTheirHostError) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<BadCall> cases;
  auto add = [&](const char* what, int nlhs, std::vector<substitute_host::Array> inputs,
                 const char* id) {
    cases.push_back({what, nlhs, std::move(inputs), id});
  };
  std::vector<substitute_host::Array> none;
  add("no inputs", 1, {}, "legendre:notEnoughInputs");
  {
    std::vector<substitute_host::Array> one;
    one.push_back(real_row({0.5}));
    add("one input", 1, std::move(one), "legendre:notEnoughInputs");
  }
  // Moves both arrays into the vector; an initializer list would copy them.
  auto two = [](substitute_host::Array a, substitute_host::Array b) {
    std::vector<substitute_host::Array> v;
    v.push_back(std::move(a));
    v.push_back(std::move(b));
    return v;
  };
  add("two outputs", 2, two(real_row({0.5}), real_scalar(1)), "legendre:tooManyOutputs");
  // Three columns ask for three points but the array holds no values, unlike the accepted 0-by-0.
  add("points 0-by-3", 1, two(real_matrix(0, 3, {}), real_scalar(1)), "legendre:tooFewValues");
  add("char points", 1, two(make_array(ArrayClass::Char, 1, 2), real_scalar(1)),
      "legendre:notRealDouble");
  add("single points", 1, two(make_array(ArrayClass::Single, 1, 2), real_scalar(1)),
      "legendre:notRealDouble");
  add("complex points", 1, two(make_array(ArrayClass::Double, 1, 2, true), real_scalar(1)),
      "legendre:notRealDouble");
  add("sparse points", 1, two(make_array(ArrayClass::Double, 1, 2, false, true), real_scalar(1)),
      "legendre:notRealDouble");
  add("empty degree", 1, two(real_row({0.5}), real_matrix(0, 0, {})), "legendre:emptyInput");
  add("cell degree", 1, two(real_row({0.5}), make_array(ArrayClass::Cell, 1, 1)),
      "legendre:notRealNumeric");
  add("logical degree", 1, two(real_row({0.5}), make_array(ArrayClass::Logical, 1, 1)),
      "legendre:notRealNumeric");
  add("complex degree", 1, two(real_row({0.5}), make_array(ArrayClass::Double, 1, 1, true)),
      "legendre:notRealNumeric");
  // 2147483647 is the smallest degree too large: it needs 2^31 columns, one more than a signed
  // 32-bit count holds.
  for (double degree : {nan, inf, -inf, -2.0, -3.0, 2147483647.0, 2147483648.0, 1e300})
    add("bad degree", 1, two(real_row({0.5}), real_scalar(degree)), "legendre:badDegree");
  for (const BadCall& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<const mxArray*> inputs;
    for (const auto& input : c.inputs) inputs.push_back(input.get());
    EXPECT_EQ(error_identifier(legendre_gateway, "legendre", c.nlhs, inputs), c.identifier);
  }
}

TEST(LegendreGateway, LargestDegreeBelowTheLimitReachesTheHost) {
  // N = 2^31 - 2 passes the degree check; the table is then the host's to refuse.
  auto points = real_row({0.5});
  auto degree = real_scalar(2147483646.0);
  try {
    substitute_host::call(legendre_gateway, 1, {points.get(), degree.get()});
    FAIL() << "the host created a 16 GiB table";
  } catch (const substitute_host::HostError& error) {
    // The substitute's own identifier, not legendre:badDegree, shows that the degree check let the
    // call through to the allocation.
    EXPECT_EQ(error.identifier, "substitute:outOfMemory");
  }
}

}  // namespace
