// MEX gateway of the host function legendre(x, N): the table of P_0 ... P_N of t = 2x - 1.
//
// The table is the bits of the written order of operations in every build that answers. The
// fill's source switches floating-point contraction off itself (calls/floating_point.h, included
// first), which holds whatever the flags but for clang's -ffp-contract=fast; the project's own
// builds add -ffp-contract=off; and a build that contracts all the same refuses every call with
// legendre:contractedBuild (the first check of legendre::check_arguments). The zip's source
// kit is tested under other compilers and flags for exactly that: the same bits, or that refusal.
#include "bindings/mex/mex_arguments.h"
#include "legendre/legendre_call.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  calls::Fault fault;
  int32_t n = 0;
  if (!legendre::check_arguments(
          nlhs, nrhs, [&](int i) { return mex_binding::mex_view(prhs[i]); }, n, fault)) {
    mex_binding::raise_mex_error(fault);
    return;
  }
  const double* points = mxGetPr(prhs[0]);
  const double degree = mxGetScalar(prhs[1]);
  if (!legendre::check_degree(degree, fault)) {
    mex_binding::raise_mex_error(fault);
    return;
  }
  plhs[0] = mxCreateDoubleMatrix(n, legendre::legendre_column_count(degree), mxREAL);
  double* table = mxGetPr(plhs[0]);
  legendre::legendre_table(points, n, degree, table);
}
