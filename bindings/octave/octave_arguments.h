// The input checks' view of a GNU Octave argument, and a fault raised as an Octave error, for
// the gateways in Octave's own extension interface.
//
// A host error does not return here either, but it leaves differently from a MEX gateway's
// (bindings/mex/mex_arguments.h states that rule): Octave's error functions throw a C++ exception
// (octave::execution_exception), which unwinds the gateway and runs its destructors. So a
// gateway in this interface may hold Octave's arrays and other objects with destructors when it
// raises; they are freed as the error passes. Code after the raise is never reached.
#ifndef BINDINGS_OCTAVE_OCTAVE_ARGUMENTS_H
#define BINDINGS_OCTAVE_OCTAVE_ARGUMENTS_H

#include <octave/oct.h>

#include "calls/input_checks.h"

namespace octave_binding {

using calls::ArgumentView;
using calls::Fault;

inline ArgumentView octave_view(const octave_value& input) {
  const dim_vector dims = input.dims();
  // As mxGetN counts them: every dimension after the first.
  size_t columns = 1;
  for (int i = 1; i < dims.ndims(); ++i) columns *= static_cast<size_t>(dims(i));
  return {input.is_double_type(),
          input.isnumeric(),
          input.iscomplex(),
          input.issparse(),
          static_cast<size_t>(input.numel()),
          columns,
          static_cast<size_t>(dims.ndims())};
}

// The same identifier and message as the MEX gateway's error, whose message the host prefixes
// with the function's name. Throws (see above).
[[noreturn]] inline void raise_octave_error(const char* module, const Fault& fault) {
  error_with_id(fault.identifier, "%s: %s", module, fault.message);
}

}  // namespace octave_binding

#endif
