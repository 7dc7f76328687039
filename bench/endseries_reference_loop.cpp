// The references that bench/python_bench.py measures the Python package's endseries against: a C
// loop calling the C library's lm_endseries once a vector, and one call of lm_endseries_many for
// every vector (side by side in the vector lanes), loaded by the benchmark with ctypes.
// Built with the benchmarks (build/bench), against the static C library, so that lm_endseries is
// called directly, as the extension's own code calls it; not part of any package.
#include <stddef.h>

#include "legendremodes.h"

// p: count vectors of `entries` values each (at least LM_ENDSERIES_MODES), in C order; a, b, c
// and d: count rows of LM_ENDSERIES_COEFFICIENTS values each, in C order.
extern "C" void endseries_reference_loop(size_t count, const double* p, size_t entries, double* a,
                                         double* b, double* c, double* d) {
  for (size_t k = 0; k < count; ++k) {
    const size_t row = k * LM_ENDSERIES_COEFFICIENTS;
    lm_endseries(p + k * entries, a + row, b + row, c + row, d + row);
  }
}

// The same by one call of lm_endseries_many.
extern "C" void endseries_reference_many(size_t count, const double* p, size_t entries, double* a,
                                         double* b, double* c, double* d) {
  lm_endseries_many(count, p, static_cast<ptrdiff_t>(entries), 1, a, b, c, d,
                    LM_ENDSERIES_COEFFICIENTS, 1);
}
