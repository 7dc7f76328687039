// Gateway of the host function [E, k] = endresid(first, q): the truncation-error measure of the
// end-point series of the mode vector q(1:16), and the constant 15. The first input exists for
// the host's calling convention, which this family of functions shares; it is never read, and
// any value (for example 0) may be passed.
#include "input_checks.h"
#include "mex.h"
#include "residual_estimate.h"

namespace {
const char module_name[] = "endresid";
constexpr int output_count = 2;
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace host_checks;
  if (!has_inputs(module_name, nrhs, 2, "endresid(first, q)") ||
      !has_outputs(module_name, nlhs, output_count) ||
      !has_real_doubles(module_name, prhs[1], 2, "mode vector q", residual_modes))
    return;
  // Only as many slots as the host gave are written; the constant goes to scratch otherwise.
  const int slots = nlhs > 1 ? nlhs : 1;
  for (int i = 0; i < slots; ++i) plhs[i] = mxCreateDoubleMatrix(1, 1, mxREAL);
  const double* modes = mxGetPr(prhs[1]);
  double scratch = 0.0;
  double* error_measure = mxGetPr(plhs[0]);
  double* constant = slots > 1 ? mxGetPr(plhs[1]) : &scratch;
  residual_estimate(error_measure, constant, modes);
}
