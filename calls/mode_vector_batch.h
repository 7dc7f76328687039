// The loop over many mode vectors of a mode-vector module, over its signature, that every path
// with more than one vector takes: the C library's lm_<module>_many, the Python package's gufunc
// loops, and the batched host functions, [outputs] = <module>_many(P).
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

// For k < count: entry i of vector k is modes[k * vector_stride + i * entry_stride], and value
// j of its output r goes to outputs[r][k * output_vector_stride + j * column_stride]; an output
// given as a null pointer (the constant one, which C is not given) is not written.
//
// One vector goes to the compute routine alone; more go a block at a time to the batched one,
// side by side in the vector lanes (Signature::compute_many on vector_lanes::chosen(lanes): the
// widest the processor has for 0, which every host passes). Every vector of a block is read
// before the first's outputs are written, and the outputs are written in the vectors' order:
// as the one-vector loop does it where each vector's outputs lie over its own entries or those
// of the vectors before it, never a later one's.
template <class Signature>
void mode_vectors(size_t count, const double* modes, ptrdiff_t vector_stride,
                  ptrdiff_t entry_stride, double* const outputs[Signature::output_count],
                  ptrdiff_t output_vector_stride, ptrdiff_t column_stride, int lanes = 0) {
  constexpr int output_count = Signature::output_count, columns = Signature::output_columns;
  if (count == 1) {
    double entries[Signature::modes];
    for (int i = 0; i < Signature::modes; ++i) entries[i] = modes[i * entry_stride];
    double values[output_count][columns];
    double* rows[output_count];
    for (int r = 0; r < output_count; ++r) rows[r] = values[r];
    Signature::compute(rows, entries);
    for (int r = 0; r < output_count; ++r)
      if (outputs[r] != nullptr)
        for (int j = 0; j < columns; ++j) outputs[r][j * column_stride] = values[r][j];
    return;
  }
  constexpr int batch = Signature::batch;
  for (size_t start = 0; start < count; start += batch) {
    const int in_block = count - start < batch ? static_cast<int>(count - start) : batch;
    // The block's lanes past its last vector hold zeros: a whole group of lanes is computed.
    double entries[Signature::modes * batch] = {};
    for (int v = 0; v < in_block; ++v) {
      const double* vector = modes + static_cast<ptrdiff_t>(start + v) * vector_stride;
      for (int i = 0; i < Signature::modes; ++i) entries[i * batch + v] = vector[i * entry_stride];
    }
    double values[output_count][columns * batch];
    double* rows[output_count];
    for (int r = 0; r < output_count; ++r) rows[r] = values[r];
    Signature::compute_many(lanes, in_block, entries, rows);
    for (int v = 0; v < in_block; ++v) {
      const ptrdiff_t vector = static_cast<ptrdiff_t>(start + v);
      for (int r = 0; r < output_count; ++r)
        if (outputs[r] != nullptr)
          for (int j = 0; j < columns; ++j)
            outputs[r][vector * output_vector_stride + j * column_stride] =
                values[r][j * batch + v];
    }
  }
}

// The batched host functions' form: the n vectors are the rows of an n-row column-major matrix,
// each output an n-row matrix, the constant output one value.
template <class Signature>
void compute_rows_of(size_t n, const double* matrix, double* const outputs[]) {
  double* rows_of[Signature::output_count];
  for (int o = 0; o < Signature::output_count; ++o) rows_of[o] = outputs[o];
  // The constant output is the constant whatever n is, none included.
  if constexpr (Signature::constant_output >= 0) {
    if (outputs[Signature::constant_output] != nullptr)
      outputs[Signature::constant_output][0] = Signature::constant_value;
    rows_of[Signature::constant_output] = nullptr;
  }
  const ptrdiff_t rows = static_cast<ptrdiff_t>(n);
  mode_vectors<Signature>(n, matrix, 1, rows, rows_of, 1, rows);
}

}  // namespace calls

#endif
