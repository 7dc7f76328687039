// A module shaped like [A, B, C, D] = endseries(first, p) that only creates its four 1-by-8
// rows and writes them: the host's own cost of such a call, to compare endseries with.
#include "mex.h"

void mexFunction(int nlhs, mxArray* plhs[], int, const mxArray*[]) {
  const int slots = nlhs > 1 ? nlhs : 1;
  for (int s = 0; s < slots && s < 4; ++s) {
    plhs[s] = mxCreateDoubleMatrix(1, 8, mxREAL);
    double* row = mxGetPr(plhs[s]);
    for (int k = 0; k < 8; ++k) row[k] = static_cast<double>(s * 8 + k);
  }
}
