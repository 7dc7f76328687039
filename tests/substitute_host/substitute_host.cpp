/*
 * Keeps arrays in heap storage, ends failing calls and runs gateways for tests. While call() runs
 * a gateway, mxCreateDoubleMatrix enters each new array in a set kept per thread; call() then
 * gives its caller the arrays found in the output slots and deletes the others. Values enter an
 * array through store and leave through load, which convert between double and the element class.
 * Failures pass through raise_host_error, to the installed handler or as a HostError. The handler,
 * the fill pattern and the size limit are process-wide globals without locking.
 */
#include "tests/substitute_host/substitute_host.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <type_traits>

// element_size has to agree with array_class, because store and load step through the bytes by it;
// make_array sets both together.
struct mxArray_tag {
  substitute_host::ArrayClass array_class = substitute_host::ArrayClass::Double;
  std::size_t rows = 0;
  std::size_t cols = 0;
  bool complex = false;
  bool sparse = false;
  std::size_t element_size = sizeof(double);
  // Exactly rows * cols elements, or nullptr when there are none.
  substitute_host::Storage real;
  // Null for real arrays, and also for a complex array without elements.
  substitute_host::Storage imag;
};

namespace substitute_host {
namespace {

// Arrays created by mxCreateDoubleMatrix during the current gateway call.
thread_local std::set<mxArray*>* created_in_call = nullptr;

// A host refuses arrays larger than this instead of exhausting the test machine (4 GiB; 1 GiB in
// a 32-bit process).
std::size_t largest_array_bytes = std::size_t{1} << (sizeof(std::size_t) > 4 ? 32 : 30);

// A character takes two bytes, and a cell or struct element is one pointer-sized handle.
std::size_t element_size_of(ArrayClass array_class) {
  switch (array_class) {
    case ArrayClass::Double:
      return sizeof(double);
    case ArrayClass::Single:
      return sizeof(float);
    case ArrayClass::Int32:
      return sizeof(std::int32_t);
    case ArrayClass::Char:
      return sizeof(std::uint16_t);
    case ArrayClass::Logical:
      return 1;
    case ArrayClass::Cell:
    case ArrayClass::Struct:
      return sizeof(void*);
  }
  return 1;
}

// Zeroed storage as a host's allocator gives it: calloc, whose large blocks are fresh pages the
// kernel zeroes on their first touch.
Storage zeroed(std::size_t bytes) {
  // calloc may answer a request for zero bytes with null, which the check below would take for
  // exhausted memory.
  if (bytes == 0) return nullptr;
  Storage data(static_cast<unsigned char*>(std::calloc(bytes, 1)));
  if (!data) throw std::bad_alloc();
  return data;
}

// Whether mxCreateDoubleMatrix overwrites new data with a pattern nobody may rely on.
bool pattern_new_data = true;
unsigned char new_data_byte = default_new_data_byte;

// Converts to the array's class and copies the bytes in, since the storage is untyped. The index
// is not checked: it must be below rows * cols.
void store(const mxArray* array, std::size_t index, double value) {
  unsigned char* at = array->real.get() + index * array->element_size;
  switch (array->array_class) {
    case ArrayClass::Double:
      std::memcpy(at, &value, sizeof value);
      break;
    case ArrayClass::Single: {
      const float narrowed = static_cast<float>(value);
      std::memcpy(at, &narrowed, sizeof narrowed);
      break;
    }
    case ArrayClass::Int32: {
      // NaN, the one value unequal to itself, becomes 0, and values beyond the range go to the
      // nearest limit, because casting them would be undefined. The cast drops the fraction: -3.7
      // gives -3, while 3e9 gives 2147483647.
      const std::int32_t whole = value != value           ? 0
                                 : value >= 2147483647.0  ? INT32_MAX
                                 : value <= -2147483648.0 ? INT32_MIN
                                                          : static_cast<std::int32_t>(value);
      std::memcpy(at, &whole, sizeof whole);
      break;
    }
    case ArrayClass::Char: {
      // NaN fails both comparisons and so becomes 0, like negative values and those from 65536 up;
      // 65.9 becomes 65.
      const std::uint16_t code =
          value >= 0 && value < 65536 ? static_cast<std::uint16_t>(value) : 0;
      std::memcpy(at, &code, sizeof code);
      break;
    }
    case ArrayClass::Logical:
      *at = value != 0;
      break;
    case ArrayClass::Cell:
    case ArrayClass::Struct:
      break;  // element handles stay null
  }
}

// The counterpart of store. Each stored number fits a double exactly, so reading adds no rounding;
// cells and structs read as 0.
double load(const mxArray* array, std::size_t index) {
  const unsigned char* at = array->real.get() + index * array->element_size;
  switch (array->array_class) {
    case ArrayClass::Double: {
      double value;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    case ArrayClass::Single: {
      float value;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    case ArrayClass::Int32: {
      std::int32_t value;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    case ArrayClass::Char: {
      std::uint16_t value;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    case ArrayClass::Logical:
      return *at;
    case ArrayClass::Cell:
    case ArrayClass::Struct:
      return 0;
  }
  return 0;
}

// The 32-bit interface counts in signed ints, the 64-bit one in size_t.
template <class Size>
bool is_negative(Size size) {
  // Decided at compile time, so that no comparison with zero is compiled for an unsigned type,
  // where it could not be true.
  if constexpr (std::is_signed_v<Size>)
    return size < 0;
  else
    return false;
}

// Null means that errors are thrown as HostError.
ErrorHandler error_handler = nullptr;

[[noreturn]] void host_failure(const char* identifier, const std::string& message) {
  raise_host_error(identifier, message.c_str());
}

}  // namespace

void set_error_handler(ErrorHandler handler) {
  error_handler = handler;
}
void set_pattern_new_data(bool pattern) {
  pattern_new_data = pattern;
}
void set_new_data_byte(unsigned char byte) {
  new_data_byte = byte;
}
void set_largest_array_bytes(std::size_t bytes) {
  largest_array_bytes = bytes;
}

void raise_host_error(const char* identifier, const char* message) {
  if (error_handler != nullptr) {
    error_handler(identifier, message);
    std::abort();  // a handler must not return: the caller cannot go on
  }
  // HostError copies both strings, so the caller's message buffer may go out of scope while the
  // exception unwinds.
  throw HostError(identifier, message);
}

// Defined here because deleting needs the complete mxArray_tag, which users of the header do not
// see.
void ArrayDeleter::operator()(mxArray* array) const {
  delete array;
}

Array make_array(ArrayClass array_class, std::size_t rows, std::size_t cols, bool complex,
                 bool sparse, const std::vector<double>& values) {
  Array array(new mxArray_tag);
  array->array_class = array_class;
  array->rows = rows;
  array->cols = cols;
  array->complex = complex;
  array->sparse = sparse;
  array->element_size = element_size_of(array_class);
  // The product is not checked for overflow, so the caller must pass a shape whose element count
  // and byte size fit size_t. mxCreateDoubleMatrix tests its shape before coming here.
  const std::size_t count = rows * cols;
  // This is the bound that store relies on. Fewer values are fine: the remaining elements keep
  // their zeros, as does the whole imaginary part.
  if (values.size() > count) throw std::invalid_argument("more values than elements");
  array->real = zeroed(count * array->element_size);
  if (complex) array->imag = zeroed(count * array->element_size);
  for (std::size_t i = 0; i < values.size(); ++i) store(array.get(), i, values[i]);
  return array;
}

// Stricter than make_array: a short list is refused too, so a test cannot leave elements zero by
// mistake.
Array real_matrix(std::size_t rows, std::size_t cols, const std::vector<double>& values) {
  if (values.size() != rows * cols) throw std::invalid_argument("values do not fill the shape");
  return make_array(ArrayClass::Double, rows, cols, false, false, values);
}

std::size_t rows_of(const mxArray* array) {
  return array->rows;
}
std::size_t cols_of(const mxArray* array) {
  return array->cols;
}

// Copies the real part only; an empty array gives an empty vector.
std::vector<double> values_of(const mxArray* array) {
  if (array->array_class != ArrayClass::Double) throw std::invalid_argument("not a double array");
  std::vector<double> values(array->rows * array->cols);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = load(array, i);
  return values;
}

std::vector<Array> call(Gateway gateway, int nlhs, const std::vector<const mxArray*>& inputs) {
  const std::size_t slot_count = nlhs > 1 ? static_cast<std::size_t>(nlhs) : 1;
  // Exactly as many slots as the host gives, so that a write past them is caught.
  std::unique_ptr<mxArray*[]> slots(new mxArray*[slot_count]());
  std::unique_ptr<const mxArray*[]> input_slots(new const mxArray*[inputs.size() + 1]());
  for (std::size_t i = 0; i < inputs.size(); ++i) input_slots[i] = inputs[i];

  std::set<mxArray*> created;
  // Points at a local set, so it must be cleared on each way out of this function; discard_created
  // does that before it deletes.
  created_in_call = &created;
  auto discard_created = [&] {
    created_in_call = nullptr;
    for (mxArray* array : created) delete array;
  };
  try {
    gateway(nlhs, slots.get(), static_cast<int>(inputs.size()),
            inputs.empty() ? nullptr : input_slots.get());
  } catch (...) {
    // Frees what the gateway made whatever the type of the exception, then passes the same
    // exception on.
    discard_created();
    throw;
  }
  std::vector<Array> outputs(slot_count);
  for (std::size_t i = 0; i < slot_count; ++i) {
    // Only arrays created during this call are handed over, each once. If a gateway puts one new
    // array in slots 0 and 1, erase returns 1 and then 0, so output 1 stays empty instead of
    // owning it twice. An input array placed in a slot is not in the set and stays with its owner.
    if (slots[i] != nullptr && created.erase(slots[i]) == 1) outputs[i].reset(slots[i]);
  }
  // What is left in the set was created but not returned.
  discard_created();
  return outputs;
}

}  // namespace substitute_host

using substitute_host::ArrayClass;

extern "C" {

mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag) {
  // Tested before the casts below, which would turn -1 into the largest size_t.
  if (substitute_host::is_negative(m) || substitute_host::is_negative(n))
    substitute_host::host_failure("substitute:negativeSize", "negative size");
  const std::size_t rows = static_cast<std::size_t>(m), cols = static_cast<std::size_t>(n);
  // Divides rather than multiplies, so the test itself cannot overflow. With a limit of 4 GiB
  // there is room for 536870912 doubles, so 3 columns allow at most 178956970 rows. Zero columns
  // skip the division and pass with any number of rows. Only the real part counts towards the
  // limit.
  if (cols != 0 && rows > substitute_host::largest_array_bytes / sizeof(double) / cols)
    substitute_host::host_failure("substitute:outOfMemory", "out of memory or dimension too large");
  // The pattern below covers the real part; the imaginary part of a complex matrix stays zero.
  auto array = substitute_host::make_array(ArrayClass::Double, rows, cols, flag == mxCOMPLEX);
  // Fresh data is not zero in a real host; fill it with a pattern nobody may rely on.
  if (array->real && substitute_host::pattern_new_data)
    std::memset(array->real.get(), substitute_host::new_data_byte, rows * cols * sizeof(double));
  // From here the set of the running call owns the array, or, outside call(), whoever called this
  // function.
  mxArray* raw = array.release();
  if (substitute_host::created_in_call != nullptr) substitute_host::created_in_call->insert(raw);
  return raw;
}

// Null for an empty array. The class is not checked, so the pointer is meaningful only for double
// arrays.
double* mxGetPr(const mxArray* array) {
  return reinterpret_cast<double*>(array->real.get());
}

double mxGetScalar(const mxArray* array) {
  // An empty array has no storage for load to read.
  if (array->rows * array->cols == 0) return 0.0;
  return substitute_host::load(array, 0);
}

size_t mxGetN(const mxArray* array) {
  return array->cols;
}
size_t mxGetNumberOfElements(const mxArray* array) {
  return array->rows * array->cols;
}
bool mxIsDouble(const mxArray* array) {
  return array->array_class == ArrayClass::Double;
}
// Answers from the flag, not the storage: an empty complex array has no imaginary data and is
// still complex.
bool mxIsComplex(const mxArray* array) {
  return array->complex;
}
bool mxIsSparse(const mxArray* array) {
  return array->sparse;
}
// Characters and logicals do not count as numeric, although load turns them into numbers.
bool mxIsNumeric(const mxArray* array) {
  return array->array_class == ArrayClass::Double || array->array_class == ArrayClass::Single ||
         array->array_class == ArrayClass::Int32;
}

}  // extern "C"
