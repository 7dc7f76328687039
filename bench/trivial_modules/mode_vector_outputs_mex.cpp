// A module shaped like a mode-vector module, [outputs] = module(first, p), that only creates the
// outputs its signature states (a row each, the constant output one value) and writes them: the
// host's own cost of such a call, to compare the module with. Built once for each such module,
// MODULE naming it and MODULE_SIGNATURE_HEADER its signature.
#include "mex.h"
#include MODULE_SIGNATURE_HEADER

namespace {
using signature = MODULE::signature;
}

void mexFunction(int nlhs, mxArray* plhs[], int, const mxArray*[]) {
  const int slots = nlhs > 1 ? nlhs : 1;
  for (int s = 0; s < slots && s < signature::output_count; ++s) {
    const int columns = s == signature::constant_output ? 1 : signature::output_columns;
    plhs[s] = mxCreateDoubleMatrix(signature::output_rows, columns, mxREAL);
    double* row = mxGetPr(plhs[s]);
    for (int k = 0; k < columns; ++k) row[k] = static_cast<double>(s * columns + k);
  }
}
