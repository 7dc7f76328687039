// Gateway of the host function legendre(x, N): the table of P_0 ... P_N of t = 2x - 1.
//
// Built by the project's CMake for each host (legendre_octave for GNU Octave), always with
// -ffp-contract=off so that the table is the bits of the written order of operations.
#include <math.h>
#include <stdint.h>

#include "input_checks.h"
#include "legendre_table.h"
#include "mex.h"

namespace {
const char module_name[] = "legendre";
}

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace host_checks;
  if (!has_inputs(module_name, nrhs, 2, "legendre(x, N)") || !has_outputs(module_name, nlhs, 1))
    return;
  if (!is_real_double(module_name, prhs[0], 1, "points x") ||
      !is_nonempty_real_numeric(module_name, prhs[1], 2, "degree N"))
    return;

  // The points are the first n stored values, n being the column count.
  const size_t columns_of_points = mxGetN(prhs[0]);
  if (columns_of_points > static_cast<size_t>(INT32_MAX)) {
    raise_error(module_name, "tooManyPoints",
                "input 1 (points x) may have at most %ld columns; it has %lu",
                static_cast<long>(INT32_MAX), static_cast<unsigned long>(columns_of_points));
    return;
  }
  if (mxGetNumberOfElements(prhs[0]) < columns_of_points) {
    raise_error(module_name, "tooFewValues",
                "input 1 (points x) must hold at least as many values as it has columns "
                "(at least one row); it has %lu columns and no rows",
                static_cast<unsigned long>(columns_of_points));
    return;
  }
  const int32_t n = static_cast<int32_t>(columns_of_points);
  const double* points = mxGetPr(prhs[0]);

  const double degree = mxGetScalar(prhs[1]);
  // The column count is N + 1 truncated toward zero; it must be a count of 0 to 2^31 - 1.
  const double columns = degree + 1.0;
  if (!isfinite(degree) || !(columns > -1.0) || !(columns < 2147483648.0)) {
    raise_error(module_name, "badDegree",
                "input 2 (degree N) must be finite with -2 < N < 2^31 - 1; got %.17g", degree);
    return;
  }

  plhs[0] = mxCreateDoubleMatrix(n, legendre_column_count(degree), mxREAL);
  double* table = mxGetPr(plhs[0]);
  legendre_table(points, n, degree, table);
}
