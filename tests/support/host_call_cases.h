// The building blocks of a module's cases of the table of host calls (<module>_host_calls.cpp in
// each module's folder): inputs, expected outputs and the list the cases go into.
#ifndef TESTS_SUPPORT_HOST_CALL_CASES_H
#define TESTS_SUPPORT_HOST_CALL_CASES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "tests/support/host_calls.h"

namespace host_calls {

// A module's cases, in order: each call and what must come of it.
class Cases {
 public:
  Cases(std::string module, std::vector<HostCall>& calls)
      : module_(std::move(module)), calls_(calls) {}
  void returns(int nlhs, std::vector<Input> inputs, std::vector<Output> outputs) {
    calls_.push_back({module_, nlhs, std::move(inputs), "", std::move(outputs)});
  }
  // The call raises <module>:<mnemonic>, with a message that holds `says`.
  void raises(int nlhs, std::vector<Input> inputs, const char* mnemonic, const char* says = "") {
    calls_.push_back({module_, nlhs, std::move(inputs), module_ + ":" + mnemonic, {}, says});
  }

 private:
  std::string module_;
  std::vector<HostCall>& calls_;
};

namespace building {

using host_calls::Input;
using host_calls::Output;
using substitute_host::ArrayClass;

inline const double not_a_number = std::numeric_limits<double>::quiet_NaN();
inline const double inf = std::numeric_limits<double>::infinity();

// Deterministic values that are exact in a double on every platform: a linear congruential
// sequence from `seed`, scaled by a power of two.
class Values {
 public:
  explicit Values(std::uint64_t seed) : state_(seed) {}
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
  std::uint64_t state_;
};

inline Input doubles(std::size_t rows, std::size_t cols, std::vector<double> values) {
  return {ArrayClass::Double, rows, cols, false, false, std::move(values)};
}
// An array of more than two dimensions.
inline Input of_dimensions(std::vector<std::size_t> dimensions, std::vector<double> values) {
  std::size_t after_first = 1;
  for (std::size_t d = 1; d < dimensions.size(); ++d) after_first *= dimensions[d];
  return {ArrayClass::Double, dimensions[0],        after_first, false, false,
          std::move(values),  std::move(dimensions)};
}
inline Input row(std::vector<double> values) {
  return doubles(1, values.size(), values);
}
inline Input scalar(double value) {
  return doubles(1, 1, {value});
}
inline Input of_class(ArrayClass c, std::size_t rows, std::size_t cols,
                      std::vector<double> values = {}) {
  return {c, rows, cols, false, false, std::move(values)};
}
inline Input complex_doubles(std::size_t rows, std::size_t cols) {
  return {ArrayClass::Double, rows, cols, true, false, {}};
}
inline Input sparse_doubles(std::size_t rows, std::size_t cols) {
  return {ArrayClass::Double, rows, cols, false, true, {}};
}
inline Input complex_sparse_doubles(std::size_t rows, std::size_t cols) {
  return {ArrayClass::Double, rows, cols, true, true, {}};
}
inline Input unit(std::size_t length, std::size_t k, double value = 1.0) {
  std::vector<double> v(length, 0.0);
  v[k] = value;
  return row(v);
}
inline Input zeros_row(std::size_t length) {
  return row(std::vector<double>(length, 0.0));
}
inline Input entries(std::size_t length, std::vector<std::pair<std::size_t, double>> set) {
  std::vector<double> v(length, 0.0);
  for (auto [k, value] : set) v[k] = value;
  return row(v);
}

inline Output shape(std::size_t rows, std::size_t cols) {
  return {rows, cols, {}, 0};
}
inline Output values(std::size_t rows, std::size_t cols, std::vector<double> v,
                     double tolerance = 0) {
  return {rows, cols, std::move(v), tolerance};
}

// The cases of a module's batched function, [outputs] = <module>_many(P) (Cases named
// Signature::batched_name), from its signature and some of its mode vectors (each of at least
// Signature::modes values): calls of n = 0, 1, 2 and 17 vectors, row i the vector i + first in
// turn, one with columns past those read (NaN: a read of one would show), with each count of
// outputs; and every refusal of the form. The outputs' values are the one-vector function's row
// by row, which tests/cpp/host_calls_test.cpp checks bit for bit through the substitute host,
// and every other host then against it.
template <class Signature>
void batched_cases(Cases& cases, const std::vector<std::vector<double>>& vectors) {
  const std::size_t modes = Signature::modes;
  const int count = Signature::output_count;
  const auto outputs = [](std::size_t n, int nlhs) {
    std::vector<Output> out;
    for (int o = 0; o < std::max(nlhs, 1); ++o)
      out.push_back(o == Signature::constant_output ? values(1, 1, {Signature::constant_value})
                                                    : shape(n, Signature::output_columns));
    return out;
  };
  const auto matrix = [&](std::size_t n, std::size_t columns, std::size_t first) {
    std::vector<double> v(n * columns, not_a_number);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t k = 0; k < modes; ++k)
        v[i + k * n] = vectors[(first + i) % vectors.size()][k];
    return doubles(n, columns, v);
  };
  for (std::size_t n : {0, 1, 2, 17})
    cases.returns(count, {matrix(n, modes, n)}, outputs(n, count));
  cases.returns(count, {matrix(vectors.size(), modes, 0)}, outputs(vectors.size(), count));
  cases.returns(count, {matrix(17, modes + 3, 5)}, outputs(17, count));
  for (int nlhs = 0; nlhs < count; ++nlhs)
    cases.returns(nlhs, {matrix(3, modes, 1)}, outputs(3, nlhs));

  cases.raises(1, {}, "notEnoughInputs");
  cases.raises(1, {matrix(2, modes, 0), scalar(0)}, "tooManyInputs");
  cases.raises(count + 1, {matrix(2, modes, 0)}, "tooManyOutputs");
  cases.raises(1, {complex_doubles(2, modes)}, "notRealDouble", "it is complex");
  cases.raises(1, {sparse_doubles(2, modes)}, "notRealDouble", "it is sparse");
  for (ArrayClass c : {ArrayClass::Logical, ArrayClass::Int32, ArrayClass::Single, ArrayClass::Char,
                       ArrayClass::Cell, ArrayClass::Struct})
    cases.raises(1, {of_class(c, 2, modes)}, "notRealDouble", "not of class double");
  cases.raises(1, {of_dimensions({2, modes, 2}, {})}, "notMatrix", "must be a matrix");
  cases.raises(1, {of_dimensions({0, modes, 3}, {})}, "notMatrix");
  cases.raises(1, {doubles(2, modes - 1, {})}, "tooFewColumns", "at least");
  // One vector as a column is refused: a row is a vector.
  cases.raises(1, {doubles(modes, 1, {})}, "tooFewColumns");
  cases.raises(1, {doubles(0, 0, {})}, "tooFewColumns");
}

}  // namespace building

}  // namespace host_calls

#endif
