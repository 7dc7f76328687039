// The batched form of a mode-vector module, [outputs] = <module>_many(P): the one loop over the
// vectors that every binding's batched function calls, over the module's signature.
//
// The hosts store a matrix column-major, so entry k of vector i (row i of an n-row matrix) is
// matrix[i + k*n]: entry k of consecutive vectors lies side by side. Each output is an n-row
// matrix of Signature::output_columns columns, row i being that output of vector i, at
// outputs[o][i + j*n]; the constant output is one value, outputs[o][0], as the one-vector
// function returns it. An output the caller does not want is a null pointer and is not
// written. Every value is the bits of Signature::compute on that vector alone.
#ifndef CALLS_MODE_VECTOR_BATCH_H
#define CALLS_MODE_VECTOR_BATCH_H

#include "calls/floating_point.h"

#include <stddef.h>

namespace calls {

template <class Signature>
void compute_rows_of(size_t n, const double* matrix, double* const outputs[]) {
  constexpr int count = Signature::output_count, columns = Signature::output_columns;
  // The constant output is the constant whatever n is, none included.
  if constexpr (Signature::constant_output >= 0) {
    if (outputs[Signature::constant_output] != nullptr)
      outputs[Signature::constant_output][0] = Signature::constant_value;
  }
  double entries[Signature::modes];
  double rows[count][columns];
  double* row_of[count];
  for (int o = 0; o < count; ++o) row_of[o] = rows[o];
  for (size_t i = 0; i < n; ++i) {
    for (size_t k = 0; k < static_cast<size_t>(Signature::modes); ++k)
      entries[k] = matrix[i + k * n];
    Signature::compute(row_of, entries);
    for (int o = 0; o < count; ++o) {
      if (o == Signature::constant_output || outputs[o] == nullptr) continue;
      for (size_t j = 0; j < static_cast<size_t>(columns); ++j) outputs[o][i + j * n] = rows[o][j];
    }
  }
}

}  // namespace calls

#endif
