// endseries's cases of the table of host calls.
#include "endseries/generated/end_series.h"
#include "tests/support/host_call_cases.h"

namespace {

using namespace host_calls::building;

// Rows known as fractions: within a few units of rounding of their largest entries.
constexpr double fraction_tolerance = 4 * 2.220446049250313e-16;

// One row of an end-point series, known or not.
Output series_row(std::vector<double> v = {}, double tolerance = fraction_tolerance) {
  // With v left empty the case states only the shape of the row and no values.
  return {1, static_cast<std::size_t>(endseries::end_series_coefficients), std::move(v), tolerance};
}
// A call that asks for 0 outputs still gives one value back, so nlhs 0 and nlhs 1 both expect one
// row, while nlhs 3 expects three.
std::vector<Output> series_rows(int nlhs) {
  return std::vector<Output>(nlhs > 1 ? nlhs : 1, series_row());
}
std::vector<double> zero_row() {
  return std::vector<double>(endseries::end_series_coefficients, 0.0);
}
// Coefficients before first stay 0: first = 3 leaves j = 0, 1 and 2 at 0, and first = 0 makes the
// whole row NaN.
std::vector<double> row_with_nan_from(std::size_t first) {
  std::vector<double> v(endseries::end_series_coefficients, 0.0);
  for (std::size_t j = first; j < v.size(); ++j) v[j] = not_a_number;
  return v;
}

}  // namespace

// Expected rows stand in the order A, B, C, D, and a call for fewer outputs expects the leading
// ones. The mode vector is the second input.
void endseries_host_calls(host_calls::Cases& cases) {
  Values random(9508417067932924001u);
  const std::size_t p_length = endseries::end_series_modes;
  // p_0 weighs 3, so the budget of 16 admits its powers up to p_0^5 of weight 15, which gives the
  // -1/2304 at j = 7.
  const std::vector<double> a_of_p0 = {0,        -1.0 / 2,   -1.0 / 24, 0,
                                       1.0 / 48, 1.0 / 1152, 0,         -1.0 / 2304};
  const std::vector<double> b_of_p0 = {0, -1.0 / 24, -7.0 / 24, 0, 1.0 / 1152, 13.0 / 1152, 0, 0};
  const std::vector<double> c_of_p0 = {0, 0, 0, -1.0 / 24, 0, 0, 1.0 / 1152, 0};
  // D follows from A by changing the sign of p_0, which flips the odd powers. D_5 is the
  // exception: end_series_deviations puts 139/160160 there in place of the rule's 1/1152.
  const std::vector<double> d_of_p0 = {0,         1.0 / 2,        -1.0 / 24, 0,
                                       -1.0 / 48, 139.0 / 160160, 0,         1.0 / 2304};
  // p_12 weighs 15, so any product with another entry weighs at least 18 and exceeds the budget;
  // only linear terms remain. Their coefficients are whole or half numbers that a double holds
  // exactly, hence the tolerance of 0 below.
  const std::vector<double> a_of_p12 = {0,     -0.5,           45,      -3825.0 / 2,
                                        48450, -1526175.0 / 2, 7020405, -58503375.0 / 2};
  // The index 12 is even, so the mirror image negates the linear term and D is the negative of A.
  std::vector<double> d_of_p12;
  for (double x : a_of_p12) d_of_p12.push_back(-x);
  // p_13 weighs 16, the whole budget of A, B and D, and is over the 14 of C. It occurs only in the
  // linear terms of B, from j = 0 on.
  const std::vector<double> b_of_p13 = {
      0.5,           -105.0 / 2,      5355.0 / 2,      -169575.0 / 2,
      3561075.0 / 2, -49142835.0 / 2, 409523625.0 / 2, -1579591125.0 / 2};
  // Every unit vector is called, but only k = 0, 12 and 13 have known values; the others keep the
  // open rows.
  for (std::size_t k = 0; k < p_length; ++k) {
    std::vector<Output> rows = series_rows(4);
    if (k == 0)
      rows = {series_row(a_of_p0), series_row(b_of_p0), series_row(c_of_p0), series_row(d_of_p0)};
    if (k == 12)
      rows = {series_row(a_of_p12, 0), series_row(zero_row(), 0), series_row(zero_row(), 0),
              series_row(d_of_p12, 0)};
    if (k == 13)
      rows = {series_row(zero_row(), 0), series_row(b_of_p13, 0), series_row(zero_row(), 0),
              series_row(zero_row(), 0)};
    cases.returns(4, {scalar(0), unit(p_length, k)}, rows);
  }
  // Two entries of 1 bring in the mixed products. For instance A_2 is -1/15, of which p_0^2 gives
  // -1/24 and the terms with p_1 the remaining -1/40. D_5 takes in both replaced quartic terms,
  // those of p_0^4 and p_1^4.
  cases.returns(
      4, {scalar(0), entries(p_length, {{0, 1}, {1, 1}})},
      {series_row({0, -1.0 / 2, -1.0 / 15, 17.0 / 40, 13.0 / 210, -8809.0 / 25200, -7.0 / 120,
                   21067.0 / 80640}),
       series_row({1.0 / 2, -47.0 / 30, -53.0 / 120, 1193.0 / 840, 12881.0 / 25200, -5549.0 / 5040,
                   -43663.0 / 80640, 7097.0 / 8960}),
       series_row({0, 0, -1.0 / 2, -1.0 / 15, 9.0 / 40, 13.0 / 210, -863.0 / 8064, -83.0 / 2240}),
       series_row({0, 1.0 / 2, -1.0 / 15, -23.0 / 40, -1.0 / 210, 408827.0 / 960960, 31.0 / 840,
                   -23503.0 / 80640})});
  // p_0 = -1: A and D exchange their values but for D_5; B and C are those of p_0 = 1.
  cases.returns(
      4, {scalar(0), unit(p_length, 0, -1)},
      {series_row({0, 1.0 / 2, -1.0 / 24, 0, -1.0 / 48, 1.0 / 1152, 0, 1.0 / 2304}),
       series_row(b_of_p0), series_row(c_of_p0),
       series_row({0, -1.0 / 2, -1.0 / 24, 0, 1.0 / 48, 139.0 / 160160, 0, -1.0 / 2304})});
  for (int scale : {-12, -3, 0, 2})
    for (int i = 0; i < 4; ++i)
      cases.returns(4, {scalar(0), row(random.row(p_length, scale))}, series_rows(4));
  // A NaN reaches exactly the coefficients whose terms hold its entry.
  cases.returns(4, {scalar(0), unit(p_length, 0, not_a_number)},
                {series_row(row_with_nan_from(1)), series_row(row_with_nan_from(1)),
                 series_row(row_with_nan_from(3)), series_row(row_with_nan_from(1))});
  // The other entries are 0, and 0 times NaN is NaN, so B and C stay 0 only if none of their
  // evaluated terms holds p_12.
  cases.returns(4, {scalar(0), unit(p_length, 12, not_a_number)},
                {series_row(row_with_nan_from(1)), series_row(zero_row()), series_row(zero_row()),
                 series_row(row_with_nan_from(1))});
  // B starts at j = 0 here because b_of_p13 already has a nonzero first coefficient, 1/2.
  cases.returns(4, {scalar(0), unit(p_length, 13, not_a_number)},
                {series_row(zero_row()), series_row(row_with_nan_from(0)), series_row(zero_row()),
                 series_row(zero_row())});
  // Infinity times the zeros of the other entries gives NaN, so the values are left open.
  cases.returns(4, {scalar(0), unit(p_length, 5, inf)}, series_rows(4));
  // Any first input; a matrix gives its first values in storage order.
  for (int nlhs : {0, 1, 2, 3})
    cases.returns(nlhs, {of_class(ArrayClass::Cell, 1, 1), doubles(4, 5, random.row(20, 0))},
                  series_rows(nlhs));
  cases.raises(1, {}, "notEnoughInputs");
  cases.raises(1, {scalar(0)}, "notEnoughInputs");
  cases.raises(5, {scalar(0), unit(p_length, 0)}, "tooManyOutputs");
  // 13 values are one short of the 14 that are read.
  cases.raises(1, {scalar(0), unit(p_length - 1, 0)}, "tooFewValues");
  cases.raises(1, {scalar(0), of_class(ArrayClass::Int32, 1, p_length)}, "notRealDouble",
               "not of class double");
  cases.raises(1, {scalar(0), sparse_doubles(1, p_length)}, "notRealDouble");

  // No series has a constant term, as the lightest weight kept is 1, so zero modes give exact
  // zeros.
  cases.returns(4, {scalar(0), zeros_row(p_length)},
                {series_row(zero_row(), 0), series_row(zero_row(), 0), series_row(zero_row(), 0),
                 series_row(zero_row(), 0)});
  // p_0 = 2: every term of degree d doubles d times.
  cases.returns(1, {scalar(0), unit(p_length, 0, 2)},
                {series_row({0, -1, -1.0 / 6, 0, 1.0 / 6, 1.0 / 72, 0, -1.0 / 72})});
  {
    // Values after the first 14 are not read, however large.
    std::vector<double> long_modes(20, 0.0);
    // In column-major storage, index 12 of the 4-by-5 matrix is row 1 of column 4, and index 15 is
    // row 4 of the same column.
    long_modes[12] = 1;
    long_modes[15] = 1e300;
    cases.returns(1, {scalar(0), doubles(4, 5, long_modes)}, {series_row(a_of_p12, 0)});
  }
  cases.raises(1, {scalar(0), doubles(0, 0, {})}, "tooFewValues");
  cases.raises(1, {scalar(0), doubles(p_length - 1, 1, {})}, "tooFewValues");
  cases.raises(1, {scalar(0), of_class(ArrayClass::Char, 1, p_length)}, "notRealDouble");
  cases.raises(1, {scalar(0), complex_doubles(1, p_length)}, "notRealDouble");
  cases.raises(1, {scalar(0), of_class(ArrayClass::Logical, 1, p_length)}, "notRealDouble");
  cases.raises(1, {scalar(0), of_class(ArrayClass::Single, 1, p_length)}, "notRealDouble");
  // A 1-by-1 struct has both the wrong class and too few values; the expected error fixes that the
  // class is checked first.
  cases.raises(1, {scalar(0), of_class(ArrayClass::Struct, 1, 1)}, "notRealDouble");
  cases.raises(1, {scalar(0), of_class(ArrayClass::Cell, 1, p_length)}, "notRealDouble");

  cases.raises(4, {scalar(0), zeros_row(p_length), scalar(3)}, "tooManyInputs");
  // A cell as second input would raise notRealDouble by itself, so this case fixes that the inputs
  // are counted before their classes are checked.
  cases.raises(1, {scalar(0), of_class(ArrayClass::Cell, 1, 1), scalar(3)}, "tooManyInputs");
  {
    // The 14 values are counted over all dimensions: index 12 lies in column 6 of the second page.
    std::vector<double> modes(p_length, 0.0);
    modes[12] = 1;
    cases.returns(1, {scalar(0), of_dimensions({1, 7, 2}, modes)}, {series_row(a_of_p12, 0)});
  }
  // Complex and sparse at once: the message names the first of the two, complex.
  cases.raises(1, {scalar(0), complex_sparse_doubles(1, p_length)}, "notRealDouble",
               "it is complex");
}
