// A module shaped like legendre(x, N) that only creates the n-by-(N+1) table and writes every
// entry once: the host's own cost of such a call (allocation, first touch, one pass of stores),
// to compare legendre with.
#include "mex.h"

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 2) mexErrMsgIdAndTxt("table_writer:notEnoughInputs", "needs 2 inputs");
  const mwSize rows = static_cast<mwSize>(mxGetN(prhs[0]));
  const mwSize columns = static_cast<mwSize>(mxGetScalar(prhs[1]) + 1.0);
  plhs[0] = mxCreateDoubleMatrix(rows, columns, mxREAL);
  double* table = mxGetPr(plhs[0]);
  // A value per column, not a byte pattern: plain stores, not a call to memset.
  for (mwSize k = 0; k < columns; ++k) {
    const double value = static_cast<double>(k) + 0.5;
    for (mwSize i = 0; i < rows; ++i) table[i + k * rows] = value;
  }
}
