// MEX gateway of the host function [A, B, C, D] = endseries(first, p): the end-point series of
// the mode vector p(1:14). The first input exists for the host's calling convention, which this
// family of functions shares; it is never read, and any value (for example 0) may be passed.
#include "endseries_call.h"
#include "mex_arguments.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using endseries_call::output_count;
  host_checks::Fault fault;
  if (!endseries_call::check_arguments(
          nlhs, nrhs, [&](int i) { return host_checks::mex_view(prhs[i]); }, fault)) {
    host_checks::raise_mex_error(fault);
    return;
  }
  // Only as many slots as the host gave are written; the other rows go to scratch space.
  const int slots = nlhs > 1 ? nlhs : 1;
  for (int i = 0; i < slots; ++i)
    plhs[i] = mxCreateDoubleMatrix(1, end_series_coefficients, mxREAL);
  const double* modes = mxGetPr(prhs[1]);
  EndSeriesValues scratch;
  double* rows[output_count];
  for (int i = 0; i < output_count; ++i) rows[i] = i < slots ? mxGetPr(plhs[i]) : scratch.row[i];
  end_series({.a = rows[0], .b = rows[1], .c = rows[2], .d = rows[3]}, modes);
}
