// The building blocks of a module's cases of the table of host calls (<module>_host_calls.cpp in
// each module's folder): inputs, expected outputs and the list the cases go into.
#ifndef TESTS_SUPPORT_HOST_CALL_CASES_H
#define TESTS_SUPPORT_HOST_CALL_CASES_H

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

}  // namespace building

}  // namespace host_calls

#endif
