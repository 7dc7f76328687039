// A substitute host for tests: real arrays behind the host interface of "mex.h".
//
// Arrays hold exactly the bytes their shape needs, so a sanitizer sees any read or write past
// them. A gateway call gets an output slot array of exactly max(nlhs, 1) entries, as GNU Octave
// gives, and mexErrMsgIdAndTxt throws HostError carrying the identifier and the message.
#ifndef TESTS_SUBSTITUTE_HOST_SUBSTITUTE_HOST_H
#define TESTS_SUBSTITUTE_HOST_SUBSTITUTE_HOST_H

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "mex.h"

namespace substitute_host {

enum class ArrayClass { Double, Single, Int32, Char, Logical, Cell, Struct };

struct HostError : std::runtime_error {
  HostError(std::string id, const std::string& message)
      : std::runtime_error(message), identifier(std::move(id)) {}
  std::string identifier;
};

struct FreeDeleter {
  void operator()(unsigned char* data) const { std::free(data); }
};
using Storage = std::unique_ptr<unsigned char[], FreeDeleter>;

struct ArrayDeleter {
  void operator()(mxArray* array) const;
};
using Array = std::unique_ptr<mxArray, ArrayDeleter>;

// A real full double matrix holding `values` (column-major); they must number rows * cols.
Array real_matrix(std::size_t rows, std::size_t cols, const std::vector<double>& values);
inline Array real_row(const std::vector<double>& values) {
  return real_matrix(1, values.size(), values);
}
inline Array real_scalar(double value) {
  return real_matrix(1, 1, {value});
}

// An array of any class with zeroed storage for rows * cols elements (for sparse arrays, that
// many stored values). `values` fill the leading elements, converted to the class.
Array make_array(ArrayClass array_class, std::size_t rows, std::size_t cols, bool complex = false,
                 bool sparse = false, const std::vector<double>& values = {});

std::size_t rows_of(const mxArray* array);
std::size_t cols_of(const mxArray* array);
// The real double data of a double array, as a vector.
std::vector<double> values_of(const mxArray* array);

// How mexErrMsgIdAndTxt ends a call: by default it throws HostError. A host whose modules cannot
// unwind C++ exceptions across their boundary (the Windows modules link their runtime
// statically) installs a handler that jumps back to the call site instead; it never returns.
using ErrorHandler = void (*)(const char* identifier, const char* message);
void set_error_handler(ErrorHandler handler);
[[noreturn]] void raise_host_error(const char* identifier, const char* message);

// mxCreateDoubleMatrix fills new data with 0x7f bytes, so that a gateway that leaves an element
// unwritten is seen; a timing host turns that off, to hand out fresh zero pages as hosts do.
void set_pattern_new_data(bool pattern);
// The byte of that pattern (0x7f unless set). A computed value may have any bits, those of the
// pattern too, so a check for unwritten elements calls twice with two bytes: an element left
// unwritten holds each call's own pattern.
inline constexpr unsigned char default_new_data_byte = 0x7f;
void set_new_data_byte(unsigned char byte);

// mxCreateDoubleMatrix refuses ("substitute:outOfMemory") arrays larger than this many bytes.
void set_largest_array_bytes(std::size_t bytes);

using Gateway = void (*)(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

// Calls a gateway as the host would: max(nlhs, 1) output slots, all initially empty. Returns
// the slots' arrays (empty where the gateway left a slot unset). A HostError propagates after
// every array the call created has been freed, as a host discards them.
std::vector<Array> call(Gateway gateway, int nlhs, const std::vector<const mxArray*>& inputs);

}  // namespace substitute_host

#endif
