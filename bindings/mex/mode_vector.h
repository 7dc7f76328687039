// The MEX gateway of a module of the mode-vector form, [outputs] = module(first, p), over its
// signature: each output a 1-by-output_columns row. The first input exists for the host's
// calling convention, which this family of functions shares; it is never read, and any value
// (for example 0) may be passed. Each such module's mexFunction is one call of this, written by
// the build from mode_vector.cpp.in.
#ifndef BINDINGS_MEX_MODE_VECTOR_H
#define BINDINGS_MEX_MODE_VECTOR_H

#include "bindings/mex/mex_arguments.h"
#include "calls/mode_vector_call.h"

namespace mex_binding {

// Holds only a Fault, pointers and plain doubles: a host error does not return (the rule of
// bindings/mex/mex_arguments.h).
template <class Signature>
void mode_vector_gateway(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  constexpr int outputs = Signature::output_count;
  calls::Fault fault;
  if (!calls::check_mode_vector_call<Signature>(
          nlhs, nrhs, [&](int i) { return mex_view(prhs[i]); }, fault)) {
    raise_mex_error(fault);
    return;
  }
  // Only as many slots as the host gave are written; the other outputs go to scratch space.
  const int slots = nlhs > 1 ? nlhs : 1;
  for (int i = 0; i < slots; ++i)
    plhs[i] = mxCreateDoubleMatrix(Signature::output_rows, Signature::output_columns, mxREAL);
  double scratch[outputs][Signature::output_columns];
  double* rows[outputs];
  for (int i = 0; i < outputs; ++i) rows[i] = i < slots ? mxGetPr(plhs[i]) : scratch[i];
  Signature::compute(rows, mxGetPr(prhs[1]));
}

}  // namespace mex_binding

#endif
