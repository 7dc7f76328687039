// MEX gateway of the host function [E, k] = endresid(first, q): the truncation-error measure of
// the end-point series of the mode vector q(1:16), and the constant 15. The first input exists
// for the host's calling convention, which this family of functions shares; it is never read,
// and any value (for example 0) may be passed.
#include "endresid_call.h"
#include "mex_arguments.h"
#include "residual_estimate.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  host_checks::Fault fault;
  if (!endresid_call::check_arguments(
          nlhs, nrhs, [&](int i) { return host_checks::mex_view(prhs[i]); }, fault)) {
    host_checks::raise_mex_error(fault);
    return;
  }
  // Only as many slots as the host gave are written; the constant goes to scratch otherwise.
  const int slots = nlhs > 1 ? nlhs : 1;
  for (int i = 0; i < slots; ++i) plhs[i] = mxCreateDoubleMatrix(1, 1, mxREAL);
  const double* modes = mxGetPr(prhs[1]);
  double scratch = 0.0;
  double* error_measure = mxGetPr(plhs[0]);
  double* constant = slots > 1 ? mxGetPr(plhs[1]) : &scratch;
  residual_estimate(error_measure, constant, modes);
}
