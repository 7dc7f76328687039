// The library's entry points read their vectors with any stride: each vector is copied into a
// buffer of the compute routine's own first, so that outputs may overlap it.
#ifndef LIBRARY_STRIDED_H
#define LIBRARY_STRIDED_H

#include <stddef.h>

namespace library {

// out[i] = v[i * stride] for i < N.
template <int N>
void gather(const double* v, ptrdiff_t stride, double (&out)[N]) {
  for (int i = 0; i < N; ++i) out[i] = v[i * stride];
}

}  // namespace library

#endif
