// A MEX function that only returns four 1-by-8 rows of zeros: the host's own cost of a call
// shaped like endseries, to compare endseries with.
#include "mex.h"

void mexFunction(int nlhs, mxArray* plhs[], int, const mxArray*[]) {
  const int slots = nlhs > 1 ? nlhs : 1;
  for (int i = 0; i < slots && i < 4; ++i) plhs[i] = mxCreateDoubleMatrix(1, 8, mxREAL);
}
