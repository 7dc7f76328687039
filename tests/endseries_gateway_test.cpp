/*
 * Calls endseries_gateway through a substitute host and compares what comes back with known rows
 * or error identifiers. Inputs are built as host arrays and passed as raw pointers, so the handles
 * that own them must outlive each call. The second input carries the mode entries; the first has
 * to be present, but its content has no effect. Successful calls are read back as plain vectors,
 * while malformed ones go through error_identifier.
 */
#include <gtest/gtest.h>

#include "end_series.h"
#include "gateway_call.h"

namespace {

using substitute_host::Array;
using substitute_host::ArrayClass;
using substitute_host::make_array;
using substitute_host::real_matrix;
using substitute_host::real_row;
using substitute_host::real_scalar;

// k must be below length; a length above 14 gives the surplus values that the gateway should
// ignore.
std::vector<double> unit_mode(int k, int length = end_series_modes) {
  std::vector<double> p(length, 0.0);
  p[k] = 1.0;
  return p;
}

TEST(EndSeriesGateway, ReturnsTheFourRowsInHostOrder) {
  auto first = make_array(ArrayClass::Cell, 1, 1);  // never read
  auto modes = real_row(unit_mode(0));
  auto outputs = substitute_host::call(endseries_gateway, 4, {first.get(), modes.get()});
  ASSERT_EQ(outputs.size(), 4u);
  // Rows in the order A, B, C, D, for p0 = 1.
  const std::vector<std::vector<double>> expected = {
      {0, -1.0 / 2, -1.0 / 24, 0, 1.0 / 48, 1.0 / 1152, 0, -1.0 / 2304},
      {0, -1.0 / 24, -7.0 / 24, 0, 1.0 / 1152, 13.0 / 1152, 0, 0},
      {0, 0, 0, -1.0 / 24, 0, 0, 1.0 / 1152, 0},
      {0, 1.0 / 2, -1.0 / 24, 0, -1.0 / 48, 139.0 / 160160, 0, 1.0 / 2304}};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(outputs[i]);
    EXPECT_EQ(substitute_host::rows_of(outputs[i].get()), 1u);
    EXPECT_EQ(substitute_host::cols_of(outputs[i].get()), 8u);
    const std::vector<double> row = substitute_host::values_of(outputs[i].get());
    // The tolerance is absolute: near 1/2 it is finer than the spacing of doubles and so demands
    // equality, while at 1/1152 it leaves room for rounding.
    for (int j = 0; j < 8; ++j)
      EXPECT_NEAR(row[j], expected[i][j], 1e-17) << "output " << i << ", coefficient " << j;
  }
}

TEST(EndSeriesGateway, FewerOutputsGetTheLeadingRowsAndExtraValuesAreIgnored) {
  auto first = real_scalar(0);
  std::vector<double> long_modes = unit_mode(12, 20);
  long_modes[15] = 1e300;  // past the 14 entries: not read
  // The 4 by 5 shape shows that the entries are taken in storage order, whether or not the input
  // is a row.
  auto modes = real_matrix(4, 5, long_modes);
  auto all = substitute_host::call(endseries_gateway, 4, {first.get(), modes.get()});
  // Asking for no output still yields the first row, hence the minimum of one below.
  for (int nlhs : {0, 1, 2, 3}) {
    auto outputs = substitute_host::call(endseries_gateway, nlhs, {first.get(), modes.get()});
    ASSERT_EQ(outputs.size(), static_cast<std::size_t>(nlhs > 1 ? nlhs : 1));
    for (std::size_t i = 0; i < outputs.size(); ++i)
      EXPECT_EQ(substitute_host::values_of(outputs[i].get()),
                substitute_host::values_of(all[i].get()));
  }
  // Exact comparison works here because these integers and halves are all representable as
  // doubles.
  EXPECT_EQ(substitute_host::values_of(all[0].get()),
            (std::vector<double>{0, -0.5, 45, -3825.0 / 2, 48450, -1526175.0 / 2, 7020405,
                                 -58503375.0 / 2}));
}

TEST(EndSeriesGateway, MalformedCallsRaiseTheirHostError) {
  auto ok = real_row(unit_mode(1));
  auto first = real_scalar(0);
  // One value short of the 14 needed.
  auto short_modes = real_row(std::vector<double>(13, 0.0));
  auto empty = real_matrix(0, 0, {});
  // This and the next four arrays have 14 elements, so only their class or storage can be the
  // cause of the error.
  auto text = make_array(ArrayClass::Char, 1, 14);
  auto integers = make_array(ArrayClass::Int32, 1, 14);
  auto complex = make_array(ArrayClass::Double, 1, 14, true);
  auto sparse = make_array(ArrayClass::Double, 1, 14, false, true);
  auto logical = make_array(ArrayClass::Logical, 1, 14);
  struct Case {
    const char* what;
    int nlhs;
    std::vector<const mxArray*> inputs;
    const char* identifier;
  };
  const Case cases[] = {
      {"no inputs", 1, {}, "endseries:notEnoughInputs"},
      {"one input", 1, {ok.get()}, "endseries:notEnoughInputs"},
      {"five outputs", 5, {first.get(), ok.get()}, "endseries:tooManyOutputs"},
      {"13 values", 1, {first.get(), short_modes.get()}, "endseries:tooFewValues"},
      {"empty", 1, {first.get(), empty.get()}, "endseries:tooFewValues"},
      {"char", 1, {first.get(), text.get()}, "endseries:notRealDouble"},
      {"int32", 1, {first.get(), integers.get()}, "endseries:notRealDouble"},
      {"complex", 1, {first.get(), complex.get()}, "endseries:notRealDouble"},
      {"sparse", 1, {first.get(), sparse.get()}, "endseries:notRealDouble"},
      {"logical", 1, {first.get(), logical.get()}, "endseries:notRealDouble"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_identifier(endseries_gateway, "endseries", c.nlhs, c.inputs), c.identifier)
        << c.what;
}

}  // namespace
