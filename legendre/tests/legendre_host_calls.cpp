// legendre's cases of the table of host calls.
#include "tests/support/host_call_cases.h"

namespace {

using namespace host_calls::building;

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

void legendre_host_calls(host_calls::Cases& cases) {
  Values random(20261221u);
  // legendre: points [0 0.25 0.5 1 2 -1 0.3 0.7], that is t = 2x - 1 below.
  const Input points = row({0, 0.25, 0.5, 1, 2, -1, 0.3, 0.7});
  const std::vector<double> t = {-1, -0.5, 0, 1, 3, -3, -0.4, 0.4};
  cases.returns(1, {points, scalar(0)}, {low_degree_table(t, 1)});
  cases.returns(1, {points, scalar(1)}, {low_degree_table(t, 2)});
  cases.returns(1, {points, scalar(2.5)}, {low_degree_table(t, 3)});
  cases.returns(1, {points, scalar(8)}, {shape(8, 9)});
  cases.returns(1, {points, scalar(30)}, {shape(8, 31)});
  cases.returns(1, {points, scalar(-0.5)}, {shape(8, 0)});
  cases.returns(1, {points, scalar(-1.5)}, {shape(8, 0)});
  // Just below 3: the column count N + 1 truncates to 3.
  cases.returns(1, {points, scalar(2.9999999999999996)}, {low_degree_table(t, 3)});
  cases.returns(1, {row(random.row(700, 0)), scalar(40)}, {shape(700, 41)});
  // A column counts as one point; a matrix gives its first n stored values, n its columns.
  cases.returns(0, {doubles(4, 1, {0.25, 9, 9, 9}), scalar(3)}, {low_degree_table({-0.5}, 4)});
  cases.returns(1, {doubles(2, 2, {0, 1, 9, 9}), scalar(2)}, {low_degree_table({-1, 1}, 3)});
  cases.returns(1, {doubles(0, 0, {}), scalar(3)}, {shape(0, 4)});
  cases.returns(1, {points, row({3, 5})}, {low_degree_table(t, 4)});  // N is the first
  cases.returns(1, {points, of_class(ArrayClass::Int32, 1, 1, {4})}, {shape(8, 5)});
  cases.raises(1, {}, "notEnoughInputs");
  cases.raises(1, {points}, "notEnoughInputs");
  cases.raises(2, {points, scalar(1)}, "tooManyOutputs");
  cases.raises(1, {doubles(0, 3, {}), scalar(1)}, "tooFewValues");
  // The message shows the degree as the hosts print it.
  for (const auto& [degree, shown] : {std::pair{not_a_number, "got NaN"},
                                      {inf, "got Inf"},
                                      {-inf, "got -Inf"},
                                      {-2.0, "got -2"},
                                      {-3.0, "got -3"},
                                      {2147483648.0, "got 2147483648"},
                                      {1e300, "got 1e+300"}})
    cases.raises(1, {points, scalar(degree)}, "badDegree", shown);
  cases.raises(1, {of_class(ArrayClass::Char, 1, 3), scalar(1)}, "notRealDouble");
  cases.raises(1, {complex_doubles(1, 3), scalar(1)}, "notRealDouble", "it is complex");
  cases.raises(1, {points, doubles(0, 0, {})}, "emptyInput");
  cases.raises(1, {points, of_class(ArrayClass::Cell, 1, 1)}, "notRealNumeric");
  cases.returns(1, {row({0, 0.25, 0.5, 1}), scalar(1)}, {low_degree_table({-1, -0.5, 0, 1}, 2)});
  cases.returns(1, {row({0}), of_class(ArrayClass::Int32, 1, 1, {2})}, {low_degree_table({-1}, 3)});
  cases.returns(1, {row({0.5}), scalar(-0.5)}, {shape(1, 0)});
  cases.returns(0, {row({0.5}), scalar(0)}, {values(1, 1, {1})});
  cases.raises(1, {points, scalar(2147483647.0)}, "badDegree");
  cases.raises(1, {points, of_class(ArrayClass::Int32, 1, 1, {-5})}, "badDegree");
  cases.raises(1, {points, of_class(ArrayClass::Single, 1, 1, {not_a_number})}, "badDegree",
               "got NaN");
  cases.raises(1, {of_class(ArrayClass::Single, 1, 2), scalar(1)}, "notRealDouble");
  cases.raises(1, {of_class(ArrayClass::Int32, 1, 2, {0, 1}), scalar(2)}, "notRealDouble");
  cases.raises(1, {of_class(ArrayClass::Struct, 1, 1), scalar(2)}, "notRealDouble");
  cases.raises(1, {sparse_doubles(1, 2), scalar(1)}, "notRealDouble", "it is sparse");
  cases.raises(1, {points, of_class(ArrayClass::Logical, 1, 1, {1})}, "notRealNumeric");
  cases.raises(1, {points, complex_doubles(1, 1)}, "notRealNumeric");
  cases.raises(1, {points, sparse_doubles(1, 1)}, "notRealNumeric");
  // More columns than a table can have rows, with no data at all.
  cases.raises(1, {doubles(0, 2147483649u, {}), scalar(2)}, "tooManyPoints");
  // More inputs than a function takes would be ignored: refused, before any other check. The
  // last is the call of the host's own legendre(n, x, normalization) that this one shadows.
  cases.raises(1, {scalar(0.5), scalar(3), scalar(1)}, "tooManyInputs");
  cases.raises(1, {scalar(2), row({0, 0.5, 1}), of_class(ArrayClass::Char, 1, 4)}, "tooManyInputs");

  // Arrays of more than two dimensions count their columns as every dimension after the first.
  const std::vector<double> six_points = {0, 0.25, 0.5, 1, 2, -1};
  const std::vector<double> six_t = {-1, -0.5, 0, 1, 3, -3};
  cases.returns(1, {of_dimensions({1, 2, 3}, six_points), scalar(1)}, {low_degree_table(six_t, 2)});
  // 2 by 2 by 3: six points, the first six stored values.
  std::vector<double> twelve = six_points;
  twelve.resize(12, 9.0);
  cases.returns(1, {of_dimensions({2, 2, 3}, twelve), scalar(3)}, {low_degree_table(six_t, 4)});
  cases.raises(1, {of_dimensions({0, 2, 3}, {}), scalar(1)}, "tooFewValues");
  cases.raises(1, {complex_sparse_doubles(1, 2), scalar(2)}, "notRealDouble", "it is complex");
  cases.raises(1, {points, complex_sparse_doubles(1, 1)}, "notRealNumeric", "it is complex");
}
