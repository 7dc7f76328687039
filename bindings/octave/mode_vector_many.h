// The gateway in GNU Octave's own extension interface of the batched function of a mode-vector
// module, [outputs] = <module>_many(P), over its signature: the same checks and results as the
// MEX gateway (bindings/mex/mode_vector_many.h), written straight into Octave's own arrays. Each
// such module's batched DEFUN_DLD is one call of this, written by the build from
// mode_vector_many.cpp.in.
#ifndef BINDINGS_OCTAVE_MODE_VECTOR_MANY_H
#define BINDINGS_OCTAVE_MODE_VECTOR_MANY_H

#include <algorithm>

#include "bindings/octave/octave_arguments.h"
#include "calls/mode_vector_batch.h"
#include "calls/mode_vector_call.h"

namespace octave_binding {

template <class Signature>
octave_value_list mode_vector_many_native(const octave_value_list& args, int nargout) {
  constexpr int outputs = Signature::output_count;
  calls::Fault fault;
  if (!calls::check_mode_vector_batch_call<Signature>(
          nargout, args.length(), [&](int i) { return octave_view(args(i)); }, fault))
    raise_octave_error(Signature::batched_name, fault);
  const NDArray vectors = args(0).array_value();
  const octave_idx_type n = vectors.rows();
  // Only as many results as requested, at least one; the compute skips the others.
  const int results = std::max(nargout, 1);
  Matrix values[outputs];
  double* written[outputs];
  for (int i = 0; i < outputs; ++i) {
    written[i] = nullptr;
    if (i >= results) continue;
    const bool constant = i == Signature::constant_output;
    values[i] = Matrix(constant ? 1 : n, constant ? 1 : Signature::output_columns);
    written[i] = values[i].fortran_vec();
  }
  calls::compute_rows_of<Signature>(static_cast<size_t>(n), vectors.data(), written);
  octave_value_list out(results);
  for (int i = 0; i < results; ++i) out(i) = values[i];
  return out;
}

}  // namespace octave_binding

#endif
