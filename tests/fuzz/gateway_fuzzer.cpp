// libFuzzer harness over one module's gateway (FUZZED_MODULE, its host function's name) through
// the substitute host.
//
// The fuzzer chooses nlhs, nrhs and every input's class, shape, storage and values, NaN and
// infinities included. Properties: a call either ends in the module's host error, and then its
// inputs were indeed outside what the module accepts, or it returns with exactly the documented
// outputs, every element written, and the same bits when made again. AddressSanitizer catches
// any read or write outside the arrays and slots the host provided.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include FUZZED_SIGNATURE_HEADER
#ifdef FUZZED_ORACLE_HEADER
#include FUZZED_ORACLE_HEADER
#endif
#include "bindings/mex/mex_arguments.h"
#include "tests/support/gateways.h"

namespace {

using substitute_host::ArrayClass;

constexpr std::size_t largest_array_bytes = std::size_t{1} << 26;

struct Input {
  ArrayClass array_class;
  std::size_t rows, cols;
  bool complex, sparse;
  std::vector<double> values;
};

double fuzzed_value(FuzzedDataProvider& data) {
  static const double specials[] = {0.0,
                                    -0.0,
                                    1.0,
                                    -1.0,
                                    0.5,
                                    0.25,
                                    2.0,
                                    3.0,
                                    2.5,
                                    -0.5,
                                    -1.5,
                                    -2.0,
                                    -3.0,
                                    40.0,
                                    1000.0,
                                    2147483646.0,
                                    2147483647.0,
                                    2147483648.0,
                                    1e300,
                                    -1e300,
                                    std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::denorm_min()};
  const std::size_t pick = data.ConsumeIntegralInRange<std::size_t>(0, std::size(specials));
  if (pick < std::size(specials)) return specials[pick];
  const std::uint64_t bits = data.ConsumeIntegral<std::uint64_t>();
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

Input fuzzed_input(FuzzedDataProvider& data) {
  Input in;
  in.array_class = static_cast<ArrayClass>(data.ConsumeIntegralInRange<int>(0, 6));
  in.rows = data.ConsumeIntegralInRange<std::size_t>(0, 20);
  in.cols = data.ConsumeIntegralInRange<std::size_t>(0, 40);
  in.complex = data.ConsumeBool();
  in.sparse = data.ConsumeBool();
  const std::size_t count = in.rows * in.cols;
  for (std::size_t i = 0; i < count && data.remaining_bytes() > 0; ++i)
    in.values.push_back(fuzzed_value(data));
  return in;
}

bool has_every_byte(double value, unsigned char byte) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  for (unsigned char b : bytes)
    if (b != byte) return false;
  return true;
}

[[noreturn]] void violated(const char* property) {
  std::fprintf(stderr, "property violated: %s\n", property);
  std::abort();
}

#define FUZZED_NAME_TEXT(name) #name
#define FUZZED_NAME(name) FUZZED_NAME_TEXT(name)
constexpr std::string_view module = FUZZED_NAME(FUZZED_MODULE);
// The module's statement of its calls: a call of a mode vector returns output_count outputs of
// one fixed shape, read from `modes` values of its second input; for any other module, its
// tests state which calls it accepts and the shape of their outputs (the oracle
// <module>/tests/<module>_call_oracle.h: accepted(signature, ...)).
using Call = FUZZED_SIGNATURE;

// Whether the module must accept the call, and the shape of its outputs.
template <class Shape>
bool acceptable(int nlhs, const std::vector<Input>& inputs,
                const std::vector<substitute_host::Array>& arrays, std::size_t& rows,
                std::size_t& cols) {
  if constexpr (requires { Shape::modes; }) {
    if (inputs.size() != 2 || nlhs > Shape::output_count) return false;
    rows = Shape::output_rows;
    cols = Shape::output_columns;
    const Input& modes = inputs[1];
    return !modes.complex && !modes.sparse && modes.array_class == ArrayClass::Double &&
           modes.rows * modes.cols >= static_cast<std::size_t>(Shape::modes);
  } else {
    std::vector<calls::ArgumentView> views;
    for (const auto& array : arrays) views.push_back(mex_binding::mex_view(array.get()));
    const double first_of_second = arrays.size() > 1 ? mxGetScalar(arrays[1].get()) : 0.0;
    return accepted(Shape{}, nlhs, static_cast<int>(arrays.size()), views.data(), first_of_second,
                    rows, cols);
  }
}

// An output that the module states is always one constant is that constant.
template <class Shape>
void expect_constant(std::size_t slot, const mxArray* out) {
  if constexpr (requires { Shape::constant_output; }) {  // -1 where none is
    if (slot == static_cast<std::size_t>(Shape::constant_output) &&
        substitute_host::values_of(out)[0] != Shape::constant_value)
      violated("a constant output is not its constant");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  substitute_host::set_largest_array_bytes(largest_array_bytes);
  FuzzedDataProvider data(bytes, size);
  const int nlhs = data.ConsumeIntegralInRange<int>(0, 6);
  const int nrhs = data.ConsumeIntegralInRange<int>(0, 4);
  std::vector<Input> inputs;
  for (int i = 0; i < nrhs; ++i) inputs.push_back(fuzzed_input(data));
  std::vector<substitute_host::Array> arrays;
  std::vector<const mxArray*> pointers;
  for (const Input& in : inputs) {
    arrays.push_back(substitute_host::make_array(in.array_class, in.rows, in.cols, in.complex,
                                                 in.sparse, in.values));
    pointers.push_back(arrays.back().get());
  }
  std::size_t rows = 0, cols = 0;
  const bool must_accept = acceptable<Call>(nlhs, inputs, arrays, rows, cols);
  const bool too_large = rows * cols * sizeof(double) > largest_array_bytes;
  const substitute_host::Gateway gateway = gateways_by_name().at(std::string(module));
  std::vector<substitute_host::Array> outputs;
  try {
    substitute_host::set_new_data_byte(substitute_host::default_new_data_byte);
    outputs = substitute_host::call(gateway, nlhs, pointers);
  } catch (const substitute_host::HostError& error) {
    if (error.identifier.rfind(std::string(module) + ":", 0) == 0) {
      if (must_accept) violated("a call within the limits raised an error");
      if (std::strlen(error.what()) == 0) violated("an error without a message");
      return 0;
    }
    if (error.identifier == "substitute:outOfMemory" && must_accept && too_large) return 0;
    violated("an unexpected host error");
  }
  if (!must_accept) violated("a call outside the limits returned");
  if (outputs.size() != static_cast<std::size_t>(nlhs > 1 ? nlhs : 1))
    violated("the host's slot count changed");
  for (std::size_t slot = 0; slot < outputs.size(); ++slot) {
    const mxArray* out = outputs[slot].get();
    if (out == nullptr) violated("an output slot left unset");
    if (substitute_host::rows_of(out) != rows || substitute_host::cols_of(out) != cols)
      violated("an output of the wrong shape");
    expect_constant<Call>(slot, out);
  }
  // The same call into new data of another fill byte. A computed element may have the bits of
  // either fill (0x7f7f7f7f7f7f7f7f is a double the series reach), but not of both: an element
  // left unwritten is one that holds each call's own fill. A gateway is deterministic, so every
  // other element is the same bits in both calls.
  constexpr unsigned char other_byte = 0xa5;
  static_assert(other_byte != substitute_host::default_new_data_byte);
  std::vector<substitute_host::Array> again;
  try {
    substitute_host::set_new_data_byte(other_byte);
    again = substitute_host::call(gateway, nlhs, pointers);
  } catch (const substitute_host::HostError&) {
    violated("a call that returned raised an error when made again");
  }
  substitute_host::set_new_data_byte(substitute_host::default_new_data_byte);
  for (std::size_t slot = 0; slot < outputs.size(); ++slot) {
    const mxArray* out = again[slot].get();
    if (out == nullptr || substitute_host::rows_of(out) != rows ||
        substitute_host::cols_of(out) != cols)
      violated("a call made again gave outputs of another shape");
    const std::vector<double> first = substitute_host::values_of(outputs[slot].get()),
                              second = substitute_host::values_of(out);
    for (std::size_t i = 0; i < first.size(); ++i) {
      if (has_every_byte(first[i], substitute_host::default_new_data_byte) &&
          has_every_byte(second[i], other_byte))
        violated("an output element left unwritten");
      if (std::memcmp(&first[i], &second[i], sizeof(double)) != 0)
        violated("a call made again gave other bits");
    }
  }
  return 0;
}
