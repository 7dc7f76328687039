// The C entry points of a module of the mode-vector form, over its signature: each vector read
// with any strides and copied into a buffer of the compute routine's own first, so that the
// outputs may overlap it, then its outputs written with any strides. Each such module's
// lm_<module> and lm_<module>_many are calls of this, written by the build (CMakeLists.txt).
#ifndef BINDINGS_C_MODE_VECTOR_H
#define BINDINGS_C_MODE_VECTOR_H

#include <stddef.h>

namespace c_binding {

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

}  // namespace c_binding

#endif
