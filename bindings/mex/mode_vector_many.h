// The MEX gateway of the batched function of a mode-vector module, [outputs] = <module>_many(P),
// over its signature: P a real double matrix of one mode vector a row, each output a matrix of
// one row a vector, the constant output one value (calls/mode_vector_batch.h). Each such
// module's batched mexFunction is one call of this, written by the build from
// mode_vector_many.cpp.in.
#ifndef BINDINGS_MEX_MODE_VECTOR_MANY_H
#define BINDINGS_MEX_MODE_VECTOR_MANY_H

#include "bindings/mex/mex_arguments.h"
#include "calls/mode_vector_batch.h"
#include "calls/mode_vector_call.h"

namespace mex_binding {

// Holds only a Fault, pointers and counts: a host error does not return (the rule of
// bindings/mex/mex_arguments.h).
template <class Signature>
void mode_vector_many_gateway(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  constexpr int outputs = Signature::output_count;
  calls::Fault fault;
  if (!calls::check_mode_vector_batch_call<Signature>(
          nlhs, nrhs, [&](int i) { return mex_view(prhs[i]); }, fault)) {
    raise_mex_error(fault);
    return;
  }
  const size_t vectors = mxGetM(prhs[0]);
  // Only as many slots as the host gave are made and written; the compute skips the others.
  const int slots = nlhs > 1 ? nlhs : 1;
  double* results[outputs];
  for (int i = 0; i < outputs; ++i) {
    results[i] = nullptr;
    if (i >= slots) continue;
    const bool constant = i == Signature::constant_output;
    plhs[i] = mxCreateDoubleMatrix(constant ? 1 : static_cast<mwSize>(vectors),
                                   constant ? 1 : Signature::output_columns, mxREAL);
    results[i] = mxGetPr(plhs[i]);
  }
  calls::compute_rows_of<Signature>(vectors, mxGetPr(prhs[0]), results);
}

}  // namespace mex_binding

#endif
