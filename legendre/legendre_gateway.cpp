// MEX gateway of the host function legendre(x, N): the table of P_0 ... P_N of t = 2x - 1.
//
// Built by the project's CMake for each host (legendre_octave for GNU Octave), always with
// -ffp-contract=off so that the table is the bits of the written order of operations.
#include "legendre_call.h"
#include "mex_arguments.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  host_checks::Fault fault;
  int32_t n = 0;
  if (!legendre_call::inputs_are_valid(
          nlhs, nrhs, [&](int i) { return host_checks::mex_view(prhs[i]); }, n, fault)) {
    host_checks::raise_mex_error(fault);
    return;
  }
  const double* points = mxGetPr(prhs[0]);
  const double degree = mxGetScalar(prhs[1]);
  if (!legendre_call::degree_is_valid(degree, fault)) {
    host_checks::raise_mex_error(fault);
    return;
  }
  plhs[0] = mxCreateDoubleMatrix(n, legendre_column_count(degree), mxREAL);
  double* table = mxGetPr(plhs[0]);
  legendre_table(points, n, degree, table);
}
