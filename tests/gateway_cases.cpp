/*
 * Builds one fixed list of gateway calls and turns each call's outcome into a line of text that
 * can be compared between hosts. A host takes the list from shared_cases, makes arrays and then
 * pointers for each case, calls the gateway, and reports either the outputs or the error
 * identifier. The position in the list is the number printed in the report, and the pseudo-random
 * inputs come from one running sequence. Adding, removing or reordering cases can therefore change
 * later report lines, so the hosts must be built from the same list.
 */
#include "gateway_cases.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace gateway_cases {

namespace {

using substitute_host::ArrayClass;

// Deterministic values that are exact in a double on every platform: a linear congruential
// sequence scaled by a power of two.
class Values {
 public:
  // The shift keeps the top 24 bits, and subtracting 2^23 centres them, so results lie from
  // -2^scale_exponent up to but not including 2^scale_exponent. A shifted value of 12582912 with
  // exponent 0 gives 2^22 / 2^23 = 0.5. The state is unsigned, so its overflow wraps in a defined
  // way.
  double next(int scale_exponent) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto whole = static_cast<std::int64_t>(state_ >> 40) - (std::int64_t{1} << 23);
    return static_cast<double>(whole) * std::ldexp(1.0, scale_exponent - 23);
  }
  // Takes n steps of the sequence, so changing a length shifts the values of later rows too.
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
Input row(std::vector<double> values) {
  // The vector is copied, not moved, because argument order is unspecified and a move could empty
  // it before size() is read.
  return doubles(1, values.size(), values);
}
Input scalar(double value) {
  return doubles(1, 1, {value});
}
Input of_class(ArrayClass c, std::size_t rows, std::size_t cols) {
  return {c, rows, cols, false, false, {}};
}
// k must be below length, as the write is not checked. The value may be NaN or infinite, to place
// one special entry among zeros.
Input unit(std::size_t length, std::size_t k, double value = 1.0) {
  std::vector<double> v(length, 0.0);
  v[k] = value;
  return row(v);
}

}  // namespace

std::vector<Case> shared_cases() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Shared by the three modules' cases below, so a new draw among the legendre cases also changes
  // the endseries and endresid rows.
  Values values;
  std::vector<Case> cases;
  auto add = [&](const char* module, int nlhs, std::vector<Input> inputs) {
    cases.push_back({module, nlhs, std::move(inputs)});
  };

  // legendre
  const Input points = row({0, 0.25, 0.5, 1, 2, -1, 0.3, 0.7});
  // The last degree is the double just below 3, which shows whether a host keeps it apart from 3
  // itself.
  for (double degree : {0.0, 1.0, 2.5, 8.0, 30.0, -0.5, -1.5, 2.9999999999999996})
    add("legendre", 1, {points, scalar(degree)});
  add("legendre", 1, {row(values.row(700, 0)), scalar(40)});
  add("legendre", 0, {doubles(4, 1, {0.25, 9, 9, 9}), scalar(3)});
  add("legendre", 1, {doubles(2, 2, {0, 1, 9, 9}), scalar(2)});
  add("legendre", 1, {doubles(0, 0, {}), scalar(3)});
  add("legendre", 1, {points, row({3, 5})});
  add("legendre", 1, {points, {ArrayClass::Int32, 1, 1, false, false, {4}}});
  add("legendre", 1, {});
  add("legendre", 1, {points});
  add("legendre", 2, {points, scalar(1)});
  add("legendre", 1, {doubles(0, 3, {}), scalar(1)});
  // Degrees that are not finite, are negative integers, or do not fit a 32-bit int: 2147483648 is
  // 2^31, one above the largest.
  for (double degree : {nan, inf, -2.0, -3.0, 2147483648.0, 1e300})
    add("legendre", 1, {points, scalar(degree)});
  add("legendre", 1, {of_class(ArrayClass::Char, 1, 3), scalar(1)});
  add("legendre", 1, {{ArrayClass::Double, 1, 3, true, false, {}}, scalar(1)});
  add("legendre", 1, {points, doubles(0, 0, {})});
  add("legendre", 1, {points, of_class(ArrayClass::Cell, 1, 1)});

  // endseries
  for (std::size_t k = 0; k < 14; ++k) add("endseries", 4, {scalar(0), unit(14, k)});
  add("endseries", 4, {scalar(0), row({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
  add("endseries", 4, {scalar(0), unit(14, 0, -1)});
  // Four rows at each size, with entries bounded by 2^-12, 1/8, 1 and 4, so the balance between
  // low and high powers changes.
  for (int scale : {-12, -3, 0, 2})
    for (int i = 0; i < 4; ++i) add("endseries", 4, {scalar(0), row(values.row(14, scale))});
  for (std::size_t k : {0u, 12u, 13u}) add("endseries", 4, {scalar(0), unit(14, k, nan)});
  add("endseries", 4, {scalar(0), unit(14, 5, inf)});
  // The first input is a cell and the second a 4-by-5 matrix of 20 values, so neither has the
  // scalar and 14-entry row form used above. Each pass draws new values.
  for (int nlhs : {0, 1, 2, 3})
    add("endseries", nlhs, {of_class(ArrayClass::Cell, 1, 1), doubles(4, 5, values.row(20, 0))});
  // From here the calls vary the number of inputs or outputs, then the length, class and storage
  // of the vector; 13 values is one short of the 14 used above.
  add("endseries", 1, {});
  add("endseries", 1, {scalar(0)});
  add("endseries", 5, {scalar(0), unit(14, 0)});
  add("endseries", 1, {scalar(0), unit(13, 0)});
  add("endseries", 1, {scalar(0), of_class(ArrayClass::Int32, 1, 14)});
  add("endseries", 1, {scalar(0), {ArrayClass::Double, 1, 14, false, true, {}}});

  // endresid
  for (std::size_t k = 0; k < 16; ++k) add("endresid", 2, {scalar(0), unit(16, k)});
  // Unit vectors leave products of two different entries at zero. Here entries 2 and 9 are nonzero
  // together, and the next row flips only the sign of entry 2, so a term like q_2 |q_9| is met
  // with both signs.
  add("endresid", 2, {scalar(0), row({0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0})});
  add("endresid", 2, {scalar(0), row({0, 0, -1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0})});
  add("endresid", 2, {scalar(0), row({0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
  for (int scale : {-8, -2, 0, 1})
    for (int i = 0; i < 4; ++i) add("endresid", 2, {scalar(0), row(values.row(16, scale))});
  for (std::size_t k : {3u, 14u, 15u}) add("endresid", 2, {scalar(0), unit(16, k, nan)});
  add("endresid", 0, {of_class(ArrayClass::Struct, 1, 1), doubles(4, 4, values.row(16, 0))});
  add("endresid", 1, {});
  add("endresid", 3, {scalar(0), unit(16, 0)});
  add("endresid", 1, {scalar(0), unit(15, 0)});
  add("endresid", 1, {scalar(0), of_class(ArrayClass::Single, 1, 16)});
  return cases;
}

std::vector<substitute_host::Array> make_inputs(const Case& c) {
  std::vector<substitute_host::Array> arrays;
  for (const Input& in : c.inputs)
    arrays.push_back(substitute_host::make_array(in.array_class, in.rows, in.cols, in.complex,
                                                 in.sparse, in.values));
  return arrays;
}

// The pointers come from the arrays' get(), so the vector must outlive every use of them,
// including the gateway call.
std::vector<const mxArray*> pointers_to(const std::vector<substitute_host::Array>& arrays) {
  std::vector<const mxArray*> pointers;
  for (const auto& array : arrays) pointers.push_back(array.get());
  return pointers;
}

std::string report_outputs(std::size_t index, const Case& c, mxArray* const* slots,
                           std::size_t slot_count) {
  std::string line = std::to_string(index) + " " + c.module + " ok";
  for (std::size_t s = 0; s < slot_count; ++s) {
    const mxArray* out = slots[s];
    // An unset slot is reported as such and skipped before its shape or values are read.
    if (out == nullptr) {
      line += " | unset";
      continue;
    }
    const std::vector<double> v = substitute_host::values_of(out);
    line += " | " + std::to_string(substitute_host::rows_of(out)) + "x" +
            std::to_string(substitute_host::cols_of(out)) + ":";
    for (double x : v) {
      // Printing the bits instead of decimals keeps 0.0 and -0.0 apart (0000000000000000 and
      // 8000000000000000) and preserves NaN payloads. Sixteen digits, a comma and the terminator
      // take 18 of the 20 characters. A comma follows the last value too, and an empty output ends
      // at its colon.
      std::uint64_t bits;
      std::memcpy(&bits, &x, sizeof bits);
      char hex[20];
      std::snprintf(hex, sizeof hex, "%016" PRIx64 ",", bits);
      line += hex;
    }
  }
  return line;
}

// Only the identifier is printed, not the message, so differences in message wording do not show
// up in the comparison.
std::string report_error(std::size_t index, const Case& c, const std::string& identifier) {
  return std::to_string(index) + " " + c.module + " error " + identifier;
}

}  // namespace gateway_cases
