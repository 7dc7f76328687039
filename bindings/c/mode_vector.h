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
template <class Signature>
void mode_vectors(size_t count, const double* modes, ptrdiff_t vector_stride,
                  ptrdiff_t entry_stride, double* const outputs[Signature::output_count],
                  ptrdiff_t output_vector_stride, ptrdiff_t column_stride) {
  constexpr int output_count = Signature::output_count, columns = Signature::output_columns;
  for (size_t k = 0; k < count; ++k) {
    const ptrdiff_t vector = static_cast<ptrdiff_t>(k);
    double entries[Signature::modes];
    for (int i = 0; i < Signature::modes; ++i)
      entries[i] = modes[vector * vector_stride + i * entry_stride];
    double values[output_count][columns];
    double* rows[output_count];
    for (int r = 0; r < output_count; ++r) rows[r] = values[r];
    Signature::compute(rows, entries);
    for (int r = 0; r < output_count; ++r)
      if (outputs[r] != nullptr)
        for (int j = 0; j < columns; ++j)
          outputs[r][vector * output_vector_stride + j * column_stride] = values[r][j];
  }
}

}  // namespace c_binding

#endif
