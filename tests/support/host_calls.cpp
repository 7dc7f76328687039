#include "host_calls.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "end_series.h"
#include "residual_estimate.h"

namespace host_calls {

namespace {

using substitute_host::ArrayClass;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
// Rows known as fractions: within a few units of rounding of their largest entries.
constexpr double fraction_tolerance = 4 * 2.220446049250313e-16;

// Deterministic values that are exact in a double on every platform: a linear congruential
// sequence scaled by a power of two.
class Values {
 public:
  double next(int scale_exponent) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto whole = static_cast<std::int64_t>(state_ >> 40) - (std::int64_t{1} << 23);
    return static_cast<double>(whole) * std::ldexp(1.0, scale_exponent - 23);
  }
  std::vector<double> row(std::size_t n, int scale_exponent) {
    std::vector<double> v(n);
    for (double& x : v) x = next(scale_exponent);
    return v;
  }

 private:
  std::uint64_t state_ = 20261221;
};

Input doubles(std::size_t rows, std::size_t cols, std::vector<double> values) {
  return {ArrayClass::Double, rows, cols, false, false, std::move(values)};
}
// An array of more than two dimensions.
Input of_dimensions(std::vector<std::size_t> dimensions, std::vector<double> values) {
  std::size_t after_first = 1;
  for (std::size_t d = 1; d < dimensions.size(); ++d) after_first *= dimensions[d];
  return {ArrayClass::Double, dimensions[0],        after_first, false, false,
          std::move(values),  std::move(dimensions)};
}
Input row(std::vector<double> values) {
  return doubles(1, values.size(), values);
}
Input scalar(double value) {
  return doubles(1, 1, {value});
}
Input of_class(ArrayClass c, std::size_t rows, std::size_t cols, std::vector<double> values = {}) {
  return {c, rows, cols, false, false, std::move(values)};
}
Input complex_doubles(std::size_t rows, std::size_t cols) {
  return {ArrayClass::Double, rows, cols, true, false, {}};
}
Input sparse_doubles(std::size_t rows, std::size_t cols) {
  return {ArrayClass::Double, rows, cols, false, true, {}};
}
Input complex_sparse_doubles(std::size_t rows, std::size_t cols) {
  return {ArrayClass::Double, rows, cols, true, true, {}};
}
Input unit(std::size_t length, std::size_t k, double value = 1.0) {
  std::vector<double> v(length, 0.0);
  v[k] = value;
  return row(v);
}
Input zeros_row(std::size_t length) {
  return row(std::vector<double>(length, 0.0));
}
Input entries(std::size_t length, std::vector<std::pair<std::size_t, double>> set) {
  std::vector<double> v(length, 0.0);
  for (auto [k, value] : set) v[k] = value;
  return row(v);
}

Output shape(std::size_t rows, std::size_t cols) {
  return {rows, cols, {}, 0};
}
Output values(std::size_t rows, std::size_t cols, std::vector<double> v, double tolerance = 0) {
  return {rows, cols, std::move(v), tolerance};
}

// One row of an end-point series, known or not.
Output series_row(std::vector<double> v = {}, double tolerance = fraction_tolerance) {
  return {1, static_cast<std::size_t>(end_series_coefficients), std::move(v), tolerance};
}
std::vector<Output> series_rows(int nlhs) {
  return std::vector<Output>(nlhs > 1 ? nlhs : 1, series_row());
}
std::vector<double> zero_row() {
  return std::vector<double>(end_series_coefficients, 0.0);
}
std::vector<double> row_with_nan_from(std::size_t first) {
  std::vector<double> v(end_series_coefficients, 0.0);
  for (std::size_t j = first; j < v.size(); ++j) v[j] = nan;
  return v;
}

std::vector<Output> measure(Output first) {
  return {std::move(first), values(1, 1, {residual_constant})};
}

// The table of P_0 ... P_3 of t = 2x - 1 at points whose t are given, as many columns as asked.
Output low_degree_table(const std::vector<double>& t, std::size_t columns) {
  std::vector<double> v;
  for (std::size_t k = 0; k < columns; ++k)
    for (double x : t)
      v.push_back(k == 0   ? 1
                  : k == 1 ? x
                  : k == 2 ? (3 * x * x - 1) / 2
                           : (5 * x * x * x - 3 * x) / 2);
  return values(t.size(), columns, v, 1e-13);
}

}  // namespace

std::vector<HostCall> host_calls() {
  Values random;
  std::vector<HostCall> calls;
  auto returns = [&](const char* module, int nlhs, std::vector<Input> inputs,
                     std::vector<Output> outputs) {
    calls.push_back({module, nlhs, std::move(inputs), "", std::move(outputs)});
  };
  auto raises = [&](const char* module, int nlhs, std::vector<Input> inputs, const char* mnemonic,
                    const char* says = "") {
    calls.push_back(
        {module, nlhs, std::move(inputs), std::string(module) + ":" + mnemonic, {}, says});
  };
  const std::size_t p_length = end_series_modes, q_length = residual_modes;

  // legendre: points [0 0.25 0.5 1 2 -1 0.3 0.7], that is t = 2x - 1 below.
  const Input points = row({0, 0.25, 0.5, 1, 2, -1, 0.3, 0.7});
  const std::vector<double> t = {-1, -0.5, 0, 1, 3, -3, -0.4, 0.4};
  returns("legendre", 1, {points, scalar(0)}, {low_degree_table(t, 1)});
  returns("legendre", 1, {points, scalar(1)}, {low_degree_table(t, 2)});
  returns("legendre", 1, {points, scalar(2.5)}, {low_degree_table(t, 3)});
  returns("legendre", 1, {points, scalar(8)}, {shape(8, 9)});
  returns("legendre", 1, {points, scalar(30)}, {shape(8, 31)});
  returns("legendre", 1, {points, scalar(-0.5)}, {shape(8, 0)});
  returns("legendre", 1, {points, scalar(-1.5)}, {shape(8, 0)});
  // Just below 3: the column count N + 1 truncates to 3.
  returns("legendre", 1, {points, scalar(2.9999999999999996)}, {low_degree_table(t, 3)});
  returns("legendre", 1, {row(random.row(700, 0)), scalar(40)}, {shape(700, 41)});
  // A column counts as one point; a matrix gives its first n stored values, n its columns.
  returns("legendre", 0, {doubles(4, 1, {0.25, 9, 9, 9}), scalar(3)},
          {low_degree_table({-0.5}, 4)});
  returns("legendre", 1, {doubles(2, 2, {0, 1, 9, 9}), scalar(2)}, {low_degree_table({-1, 1}, 3)});
  returns("legendre", 1, {doubles(0, 0, {}), scalar(3)}, {shape(0, 4)});
  returns("legendre", 1, {points, row({3, 5})}, {low_degree_table(t, 4)});  // N is the first
  returns("legendre", 1, {points, of_class(ArrayClass::Int32, 1, 1, {4})}, {shape(8, 5)});
  raises("legendre", 1, {}, "notEnoughInputs");
  raises("legendre", 1, {points}, "notEnoughInputs");
  raises("legendre", 2, {points, scalar(1)}, "tooManyOutputs");
  raises("legendre", 1, {doubles(0, 3, {}), scalar(1)}, "tooFewValues");
  for (double degree : {nan, inf, -2.0, -3.0, 2147483648.0, 1e300})
    raises("legendre", 1, {points, scalar(degree)}, "badDegree");
  raises("legendre", 1, {of_class(ArrayClass::Char, 1, 3), scalar(1)}, "notRealDouble");
  raises("legendre", 1, {complex_doubles(1, 3), scalar(1)}, "notRealDouble", "it is complex");
  raises("legendre", 1, {points, doubles(0, 0, {})}, "emptyInput");
  raises("legendre", 1, {points, of_class(ArrayClass::Cell, 1, 1)}, "notRealNumeric");

  // endseries
  const std::vector<double> a_of_p0 = {0,        -1.0 / 2,   -1.0 / 24, 0,
                                       1.0 / 48, 1.0 / 1152, 0,         -1.0 / 2304};
  const std::vector<double> b_of_p0 = {0, -1.0 / 24, -7.0 / 24, 0, 1.0 / 1152, 13.0 / 1152, 0, 0};
  const std::vector<double> c_of_p0 = {0, 0, 0, -1.0 / 24, 0, 0, 1.0 / 1152, 0};
  const std::vector<double> d_of_p0 = {0,         1.0 / 2,        -1.0 / 24, 0,
                                       -1.0 / 48, 139.0 / 160160, 0,         1.0 / 2304};
  const std::vector<double> a_of_p12 = {0,     -0.5,           45,      -3825.0 / 2,
                                        48450, -1526175.0 / 2, 7020405, -58503375.0 / 2};
  std::vector<double> d_of_p12;
  for (double x : a_of_p12) d_of_p12.push_back(-x);
  const std::vector<double> b_of_p13 = {
      0.5,           -105.0 / 2,      5355.0 / 2,      -169575.0 / 2,
      3561075.0 / 2, -49142835.0 / 2, 409523625.0 / 2, -1579591125.0 / 2};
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
    returns("endseries", 4, {scalar(0), unit(p_length, k)}, rows);
  }
  returns(
      "endseries", 4, {scalar(0), entries(p_length, {{0, 1}, {1, 1}})},
      {series_row({0, -1.0 / 2, -1.0 / 15, 17.0 / 40, 13.0 / 210, -8809.0 / 25200, -7.0 / 120,
                   21067.0 / 80640}),
       series_row({1.0 / 2, -47.0 / 30, -53.0 / 120, 1193.0 / 840, 12881.0 / 25200, -5549.0 / 5040,
                   -43663.0 / 80640, 7097.0 / 8960}),
       series_row({0, 0, -1.0 / 2, -1.0 / 15, 9.0 / 40, 13.0 / 210, -863.0 / 8064, -83.0 / 2240}),
       series_row({0, 1.0 / 2, -1.0 / 15, -23.0 / 40, -1.0 / 210, 408827.0 / 960960, 31.0 / 840,
                   -23503.0 / 80640})});
  // p_0 = -1: A and D exchange their values but for D_5; B and C are those of p_0 = 1.
  returns("endseries", 4, {scalar(0), unit(p_length, 0, -1)},
          {series_row({0, 1.0 / 2, -1.0 / 24, 0, -1.0 / 48, 1.0 / 1152, 0, 1.0 / 2304}),
           series_row(b_of_p0), series_row(c_of_p0),
           series_row({0, -1.0 / 2, -1.0 / 24, 0, 1.0 / 48, 139.0 / 160160, 0, -1.0 / 2304})});
  for (int scale : {-12, -3, 0, 2})
    for (int i = 0; i < 4; ++i)
      returns("endseries", 4, {scalar(0), row(random.row(p_length, scale))}, series_rows(4));
  // A NaN reaches exactly the coefficients whose terms hold its entry.
  returns("endseries", 4, {scalar(0), unit(p_length, 0, nan)},
          {series_row(row_with_nan_from(1)), series_row(row_with_nan_from(1)),
           series_row(row_with_nan_from(3)), series_row(row_with_nan_from(1))});
  returns("endseries", 4, {scalar(0), unit(p_length, 12, nan)},
          {series_row(row_with_nan_from(1)), series_row(zero_row()), series_row(zero_row()),
           series_row(row_with_nan_from(1))});
  returns("endseries", 4, {scalar(0), unit(p_length, 13, nan)},
          {series_row(zero_row()), series_row(row_with_nan_from(0)), series_row(zero_row()),
           series_row(zero_row())});
  returns("endseries", 4, {scalar(0), unit(p_length, 5, inf)}, series_rows(4));
  // Any first input; a matrix gives its first values in storage order.
  for (int nlhs : {0, 1, 2, 3})
    returns("endseries", nlhs, {of_class(ArrayClass::Cell, 1, 1), doubles(4, 5, random.row(20, 0))},
            series_rows(nlhs));
  raises("endseries", 1, {}, "notEnoughInputs");
  raises("endseries", 1, {scalar(0)}, "notEnoughInputs");
  raises("endseries", 5, {scalar(0), unit(p_length, 0)}, "tooManyOutputs");
  raises("endseries", 1, {scalar(0), unit(p_length - 1, 0)}, "tooFewValues");
  raises("endseries", 1, {scalar(0), of_class(ArrayClass::Int32, 1, p_length)}, "notRealDouble",
         "not of class double");
  raises("endseries", 1, {scalar(0), sparse_doubles(1, p_length)}, "notRealDouble");

  // endresid
  for (std::size_t k = 0; k < q_length; ++k) {
    Output first = shape(1, 1);
    if (k == 15) first = values(1, 1, {0.05});                // T_B
    if (k == 14) first = values(1, 1, {0.003});               // T_A
    if (k == 13) first = values(1, 1, {2e-4});                // T_C
    if (k == 6) first = values(1, 1, {2e-4});                 // T_B beats |r_B| ~ 1.50830e-4
    if (k == 5) first = values(1, 1, {8.22707e-5}, 0.5e-10);  // 2 |r_C|
    returns("endresid", 2, {scalar(0), unit(q_length, k)}, measure(first));
  }
  returns("endresid", 2, {scalar(0), entries(q_length, {{2, 1}, {9, 1}})},
          measure(values(1, 1, {2e-5})));
  // (2e-5 q_2) |q_9| keeps the sign of q_2: T_A = -2e-5 never wins, and E = |r_A|.
  returns("endresid", 2, {scalar(0), entries(q_length, {{2, -1}, {9, 1}})},
          measure(values(1, 1, {5.3e-13}, 0.05e-13)));
  returns("endresid", 2, {scalar(0), entries(q_length, {{1, 1}, {2, 1}, {3, 1}})},
          measure(shape(1, 1)));
  for (int scale : {-8, -2, 0, 1})
    for (int i = 0; i < 4; ++i)
      returns("endresid", 2, {scalar(0), row(random.row(q_length, scale))}, measure(shape(1, 1)));
  returns("endresid", 2, {scalar(0), unit(q_length, 3, nan)}, measure(shape(1, 1)));
  // A NaN q_14 reaches r_A, r_D and T_A, which are passed over; a NaN r_B sticks.
  returns("endresid", 2, {scalar(0), unit(q_length, 14, nan)}, measure(values(1, 1, {0})));
  returns("endresid", 2, {scalar(0), unit(q_length, 15, nan)}, measure(values(1, 1, {nan})));
  returns("endresid", 0, {of_class(ArrayClass::Struct, 1, 1), doubles(4, 4, random.row(16, 0))},
          {shape(1, 1)});
  raises("endresid", 1, {}, "notEnoughInputs");
  raises("endresid", 3, {scalar(0), unit(q_length, 0)}, "tooManyOutputs");
  raises("endresid", 1, {scalar(0), unit(q_length - 1, 0)}, "tooFewValues");
  raises("endresid", 1, {scalar(0), of_class(ArrayClass::Single, 1, q_length)}, "notRealDouble");

  // More calls; the cases above keep their numbers, so that reports stay comparable.
  returns("legendre", 1, {row({0, 0.25, 0.5, 1}), scalar(1)},
          {low_degree_table({-1, -0.5, 0, 1}, 2)});
  returns("legendre", 1, {row({0}), of_class(ArrayClass::Int32, 1, 1, {2})},
          {low_degree_table({-1}, 3)});
  returns("legendre", 1, {row({0.5}), scalar(-0.5)}, {shape(1, 0)});
  returns("legendre", 0, {row({0.5}), scalar(0)}, {values(1, 1, {1})});
  for (double degree : {-inf, 2147483647.0})
    raises("legendre", 1, {points, scalar(degree)}, "badDegree");
  raises("legendre", 1, {points, of_class(ArrayClass::Int32, 1, 1, {-5})}, "badDegree");
  raises("legendre", 1, {points, of_class(ArrayClass::Single, 1, 1, {nan})}, "badDegree");
  raises("legendre", 1, {of_class(ArrayClass::Single, 1, 2), scalar(1)}, "notRealDouble");
  raises("legendre", 1, {of_class(ArrayClass::Int32, 1, 2, {0, 1}), scalar(2)}, "notRealDouble");
  raises("legendre", 1, {of_class(ArrayClass::Struct, 1, 1), scalar(2)}, "notRealDouble");
  raises("legendre", 1, {sparse_doubles(1, 2), scalar(1)}, "notRealDouble", "it is sparse");
  raises("legendre", 1, {points, of_class(ArrayClass::Logical, 1, 1, {1})}, "notRealNumeric");
  raises("legendre", 1, {points, complex_doubles(1, 1)}, "notRealNumeric");
  raises("legendre", 1, {points, sparse_doubles(1, 1)}, "notRealNumeric");
  // More columns than a table can have rows, with no data at all.
  raises("legendre", 1, {doubles(0, 2147483649u, {}), scalar(2)}, "tooManyPoints");

  returns("endseries", 4, {scalar(0), zeros_row(p_length)},
          {series_row(zero_row(), 0), series_row(zero_row(), 0), series_row(zero_row(), 0),
           series_row(zero_row(), 0)});
  // p_0 = 2: every term of degree d doubles d times.
  returns("endseries", 1, {scalar(0), unit(p_length, 0, 2)},
          {series_row({0, -1, -1.0 / 6, 0, 1.0 / 6, 1.0 / 72, 0, -1.0 / 72})});
  {
    // Values after the first 14 are not read, however large.
    std::vector<double> long_modes(20, 0.0);
    long_modes[12] = 1;
    long_modes[15] = 1e300;
    returns("endseries", 1, {scalar(0), doubles(4, 5, long_modes)}, {series_row(a_of_p12, 0)});
  }
  raises("endseries", 1, {scalar(0), doubles(0, 0, {})}, "tooFewValues");
  raises("endseries", 1, {scalar(0), doubles(p_length - 1, 1, {})}, "tooFewValues");
  raises("endseries", 1, {scalar(0), of_class(ArrayClass::Char, 1, p_length)}, "notRealDouble");
  raises("endseries", 1, {scalar(0), complex_doubles(1, p_length)}, "notRealDouble");
  raises("endseries", 1, {scalar(0), of_class(ArrayClass::Logical, 1, p_length)}, "notRealDouble");
  raises("endseries", 1, {scalar(0), of_class(ArrayClass::Single, 1, p_length)}, "notRealDouble");
  raises("endseries", 1, {scalar(0), of_class(ArrayClass::Struct, 1, 1)}, "notRealDouble");
  raises("endseries", 1, {scalar(0), of_class(ArrayClass::Cell, 1, p_length)}, "notRealDouble");

  returns("endresid", 2, {scalar(0), zeros_row(q_length)}, measure(values(1, 1, {0})));
  returns("endresid", 1, {scalar(0), entries(q_length, {{4, 1}, {6, 1}})},
          {values(1, 1, {1.068405}, 0.5e-6)});  // |r_B| of the product q_4 q_6
  raises("endresid", 1, {scalar(0)}, "notEnoughInputs");
  raises("endresid", 1, {scalar(0), doubles(0, 0, {})}, "tooFewValues");
  raises("endresid", 1, {scalar(0), unit(p_length, 0)}, "tooFewValues");
  raises("endresid", 1, {scalar(0), of_class(ArrayClass::Int32, 1, q_length)}, "notRealDouble");
  raises("endresid", 1, {scalar(0), complex_doubles(1, q_length)}, "notRealDouble");
  raises("endresid", 1, {scalar(0), sparse_doubles(1, q_length)}, "notRealDouble");
  raises("endresid", 1, {scalar(0), of_class(ArrayClass::Char, 1, q_length)}, "notRealDouble");
  raises("endresid", 1, {scalar(0), of_class(ArrayClass::Logical, 1, q_length)}, "notRealDouble");
  raises("endresid", 1, {scalar(0), of_class(ArrayClass::Cell, 1, 1)}, "notRealDouble");

  // More inputs than a function takes would be ignored: refused, before any other check. The
  // last is the call of the host's own legendre(n, x, normalization) that this one shadows.
  raises("endseries", 4, {scalar(0), zeros_row(p_length), scalar(3)}, "tooManyInputs");
  raises("endseries", 1, {scalar(0), of_class(ArrayClass::Cell, 1, 1), scalar(3)}, "tooManyInputs");
  raises("endresid", 2, {scalar(0), zeros_row(q_length), scalar(1)}, "tooManyInputs");
  raises("legendre", 1, {scalar(0.5), scalar(3), scalar(1)}, "tooManyInputs");
  raises("legendre", 1, {scalar(2), row({0, 0.5, 1}), of_class(ArrayClass::Char, 1, 4)},
         "tooManyInputs");

  // Arrays of more than two dimensions count their columns as every dimension after the first.
  const std::vector<double> six_points = {0, 0.25, 0.5, 1, 2, -1};
  const std::vector<double> six_t = {-1, -0.5, 0, 1, 3, -3};
  returns("legendre", 1, {of_dimensions({1, 2, 3}, six_points), scalar(1)},
          {low_degree_table(six_t, 2)});
  // 2 by 2 by 3: six points, the first six stored values.
  std::vector<double> twelve = six_points;
  twelve.resize(12, 9.0);
  returns("legendre", 1, {of_dimensions({2, 2, 3}, twelve), scalar(3)},
          {low_degree_table(six_t, 4)});
  raises("legendre", 1, {of_dimensions({0, 2, 3}, {}), scalar(1)}, "tooFewValues");
  {
    std::vector<double> modes(p_length, 0.0);
    modes[12] = 1;
    returns("endseries", 1, {scalar(0), of_dimensions({1, 7, 2}, modes)},
            {series_row(a_of_p12, 0)});
    std::vector<double> residual_modes_only_last(q_length, 0.0);
    residual_modes_only_last[15] = 1;
    returns("endresid", 1, {scalar(0), of_dimensions({2, 2, 4}, residual_modes_only_last)},
            {values(1, 1, {0.05})});
    raises("endresid", 1, {scalar(0), of_dimensions({1, 3, 5}, {})}, "tooFewValues");
  }
  // Complex and sparse at once: the message names the first of the two, complex.
  raises("legendre", 1, {complex_sparse_doubles(1, 2), scalar(2)}, "notRealDouble",
         "it is complex");
  raises("legendre", 1, {points, complex_sparse_doubles(1, 1)}, "notRealNumeric", "it is complex");
  raises("endseries", 1, {scalar(0), complex_sparse_doubles(1, p_length)}, "notRealDouble",
         "it is complex");
  raises("endresid", 1, {scalar(0), complex_sparse_doubles(1, q_length)}, "notRealDouble",
         "it is complex");
  return calls;
}

std::vector<substitute_host::Array> make_inputs(const HostCall& call) {
  std::vector<substitute_host::Array> arrays;
  for (const Input& in : call.inputs)
    arrays.push_back(substitute_host::make_array(in.array_class, in.rows, in.cols, in.complex,
                                                 in.sparse, in.values));
  return arrays;
}

std::vector<const mxArray*> pointers_to(const std::vector<substitute_host::Array>& arrays) {
  std::vector<const mxArray*> pointers;
  for (const auto& array : arrays) pointers.push_back(array.get());
  return pointers;
}

std::string check_error(const HostCall& call, const std::string& identifier,
                        const std::string& message) {
  if (call.error.empty()) return "raised " + identifier + " (" + message + ") instead of returning";
  if (identifier != call.error) return "raised " + identifier + " instead of " + call.error;
  if (message.find(call.error_says) == std::string::npos)
    return "the message of " + identifier + " does not say \"" + call.error_says + "\": " + message;
  for (const char* allowed : {"must", "at most", "needs"})
    if (message.find(allowed) != std::string::npos) return "";
  return "the message of " + identifier + " does not say what is allowed: " + message;
}

std::string check_outputs(const HostCall& call, mxArray* const* slots, std::size_t slot_count) {
  if (!call.error.empty()) return "returned instead of raising " + call.error;
  if (slot_count != call.outputs.size())
    return std::to_string(slot_count) + " output slots, not " + std::to_string(call.outputs.size());
  std::string faults;
  for (std::size_t s = 0; s < slot_count; ++s) {
    const Output& expected = call.outputs[s];
    const std::string where = "output " + std::to_string(s + 1);
    if (slots[s] == nullptr) {
      faults += where + " unset; ";
      continue;
    }
    const std::size_t rows = substitute_host::rows_of(slots[s]),
                      cols = substitute_host::cols_of(slots[s]);
    if (rows != expected.rows || cols != expected.cols) {
      faults += where + " is " + std::to_string(rows) + "x" + std::to_string(cols) + ", not " +
                std::to_string(expected.rows) + "x" + std::to_string(expected.cols) + "; ";
      continue;
    }
    if (expected.values.empty()) continue;
    const std::vector<double> actual = substitute_host::values_of(slots[s]);
    if (actual.size() != expected.values.size()) {
      faults += where + " has " + std::to_string(actual.size()) + " values, the table " +
                std::to_string(expected.values.size()) + "; ";
      continue;
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
      const double want = expected.values[i];
      const bool ok = std::isnan(want) ? std::isnan(actual[i])
                                       : std::fabs(actual[i] - want) <= expected.tolerance;
      if (!ok) {
        char text[120];
        std::snprintf(text, sizeof text, "%s element %zu is %.17g, not %.17g; ", where.c_str(),
                      i + 1, actual[i], want);
        faults += text;
      }
    }
  }
  return faults;
}

std::string report_outputs(std::size_t index, const HostCall& call, mxArray* const* slots,
                           std::size_t slot_count) {
  std::string line = std::to_string(index) + " " + call.module + " ok";
  for (std::size_t s = 0; s < slot_count; ++s) {
    const mxArray* out = slots[s];
    if (out == nullptr) {
      line += " | unset";
      continue;
    }
    const std::vector<double> v = substitute_host::values_of(out);
    line += " | " + std::to_string(substitute_host::rows_of(out)) + "x" +
            std::to_string(substitute_host::cols_of(out)) + ":";
    for (double x : v) {
      std::uint64_t bits;
      std::memcpy(&bits, &x, sizeof bits);
      char hex[20];
      std::snprintf(hex, sizeof hex, "%016" PRIx64 ",", bits);
      line += hex;
    }
  }
  return line;
}

std::string report_error(std::size_t index, const HostCall& call, const std::string& identifier,
                         const std::string& message) {
  return std::to_string(index) + " " + call.module + " error " + identifier + " " + message;
}

}  // namespace host_calls
