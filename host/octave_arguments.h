// The input checks' view of a GNU Octave argument, and a fault raised as an Octave error, for
// the gateways in Octave's own extension interface.
#ifndef HOST_OCTAVE_ARGUMENTS_H
#define HOST_OCTAVE_ARGUMENTS_H

#include <octave/oct.h>

#include "input_checks.h"

namespace host_checks {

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
          columns};
}

// The same identifier and message as the MEX gateway's error, whose message the host prefixes
// with the function's name.
[[noreturn]] inline void raise_octave_error(const char* module, const Fault& fault) {
  error_with_id(fault.identifier, "%s: %s", module, fault.message);
}

}  // namespace host_checks

#endif
