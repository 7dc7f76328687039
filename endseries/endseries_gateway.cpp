// Gateway of the host function [A, B, C, D] = endseries(first, p): the end-point series of the
// mode vector p(1:14). The first input exists for the host's calling convention, which this
// family of functions shares; it is never read, and any value (for example 0) may be passed.
#include "end_series.h"
#include "input_checks.h"
#include "mex.h"

namespace {
const char module_name[] = "endseries";
constexpr int output_count = 4;
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace host_checks;
  if (!has_inputs(module_name, nrhs, 2, "endseries(first, p)") ||
      !has_outputs(module_name, nlhs, output_count) ||
      !has_real_doubles(module_name, prhs[1], 2, "mode vector p", end_series_modes))
    return;
  // Only as many slots as the host gave are written; the other rows go to scratch space.
  const int slots = nlhs > 1 ? nlhs : 1;
  for (int i = 0; i < slots; ++i)
    plhs[i] = mxCreateDoubleMatrix(1, end_series_coefficients, mxREAL);
  const double* modes = mxGetPr(prhs[1]);
  double scratch[output_count][end_series_coefficients];
  double* rows[output_count];
  for (int i = 0; i < output_count; ++i) rows[i] = i < slots ? mxGetPr(plhs[i]) : scratch[i];
  end_series({.a = rows[0], .b = rows[1], .c = rows[2], .d = rows[3]}, modes);
}
