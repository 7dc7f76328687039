// The gateway in GNU Octave's own extension interface of a module of the mode-vector form,
// [outputs] = module(first, p), over its signature: the same checks and results as the MEX
// gateway, written straight into Octave's own arrays. Each such module's DEFUN_DLD is one call
// of this, written by the build from mode_vector.cpp.in.
#ifndef BINDINGS_OCTAVE_MODE_VECTOR_H
#define BINDINGS_OCTAVE_MODE_VECTOR_H

#include <algorithm>

#include "bindings/octave/octave_arguments.h"
#include "calls/mode_vector_call.h"

namespace octave_binding {

template <class Signature>
octave_value_list mode_vector_native(const octave_value_list& args, int nargout) {
  constexpr int outputs = Signature::output_count;
  calls::Fault fault;
  if (!calls::check_mode_vector_call<Signature>(
          nargout, args.length(), [&](int i) { return octave_view(args(i)); }, fault))
    raise_octave_error(Signature::name, fault);
  const NDArray modes = args(1).array_value();
  // Only as many results as requested, at least one; the other outputs go to scratch space.
  const int results = std::max(nargout, 1);
  Matrix values[outputs];
  double scratch[outputs][Signature::output_columns];
  double* rows[outputs];
  for (int i = 0; i < outputs; ++i) {
    if (i < results) values[i] = Matrix(Signature::output_rows, Signature::output_columns);
    rows[i] = i < results ? values[i].fortran_vec() : scratch[i];
  }
  Signature::compute(rows, modes.data());
  octave_value_list out(results);
  for (int i = 0; i < results; ++i) out(i) = values[i];
  return out;
}

}  // namespace octave_binding

#endif
