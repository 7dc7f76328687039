// Which calls P = legendre(x, N) every gateway must accept, and the shape of their table: stated
// apart from the checks (legendre/legendre_call.h), for the fuzzer's property over each gateway.
#ifndef LEGENDRE_TESTS_LEGENDRE_CALL_ORACLE_H
#define LEGENDRE_TESTS_LEGENDRE_CALL_ORACLE_H

#include <math.h>
#include <stddef.h>
#include <stdint.h>

#include "calls/input_checks.h"
#include "legendre/legendre_call.h"

namespace legendre {

// Two inputs and at most one output; points x real, full doubles, at most 2^31 - 1 columns and
// at least as many values as columns; a degree real, full, numeric and not empty, whose first
// value N is finite with -2 < N < 2^31 - 1. The table then has a row for each column of x and
// N + 1 columns, truncated toward zero. Its first parameter is the module's call shape, by which
// the fuzzer finds it (argument-dependent lookup) without naming this namespace.
inline bool accepted(CallShape, int nlhs, int nrhs, const calls::ArgumentView* inputs,
                     double degree, size_t& rows, size_t& columns) {
  if (nrhs != 2 || nlhs > CallShape::output_count) return false;
  const calls::ArgumentView &x = inputs[0], &n = inputs[1];
  if (!x.is_double || x.is_complex || x.is_sparse || x.columns > size_t{INT32_MAX} ||
      x.elements < x.columns)
    return false;
  if (!n.is_numeric || n.is_complex || n.is_sparse || n.elements == 0) return false;
  if (!isfinite(degree) || !(degree + 1.0 > -1.0) || !(degree + 1.0 < 2147483648.0)) return false;
  rows = x.columns;
  columns = static_cast<size_t>(static_cast<int32_t>(degree + 1.0));
  return true;
}

}  // namespace legendre

#endif
