// The compute routine of endseries: the end-point series correctly rounded, and the ways it
// chooses from.
#ifndef ENDSERIES_ROUNDED_SERIES_H
#define ENDSERIES_ROUNDED_SERIES_H

#include "endseries/generated/end_series.h"

namespace endseries {

// Reads p[0 .. end_series_modes - 1] once and writes the rows a, b, c and d in that order, each
// from coefficient 0 up. Where every entry lies in the domain that correct_rounding_limits.h
// states (0, or a magnitude between two powers of two), every coefficient is its exact value at
// the given doubles rounded to nearest (ties to even), +0 where that is 0; elsewhere (NaN,
// infinities, very small or large entries) it is end_series_plain's.
void end_series(EndSeriesRows rows, const double* p);
// The same with the rows as an array in the order A, B, C, D: the form that every binding calls.
inline void end_series_into(double* const rows[end_series_row_count], const double* p) {
  end_series({.a = rows[0], .b = rows[1], .c = rows[2], .d = rows[3]}, p);
}

// The ways end_series chooses from, for tests and benchmarks:
// whether every entry lies in the domain of the correctly rounded evaluation;
bool end_series_within_domain(const double* p);
// correctly rounded (within the domain) with Veltkamp/Dekker products, or with fused
// multiply-adds (-1, and nothing written, where the processor has none): both return how many
// coefficients the exact fallback decided, and give the same bits;
int end_series_rounded_unfused(EndSeriesRows rows, const double* p);
int end_series_rounded_fused(EndSeriesRows rows, const double* p);
// every coefficient by the exact fallback alone (within the domain).
void end_series_exact(EndSeriesRows rows, const double* p);

// The kernel end_series takes within the domain on this processor: fused multiply-adds (four
// lanes with AVX and FMA on x86; every 64-bit ARM processor) where it has them, else
// Veltkamp/Dekker products (two SSE2 lanes on x86, one elsewhere).
enum class EndSeriesKernel { unfused, fused };
EndSeriesKernel end_series_kernel();
const char* end_series_kernel_name(EndSeriesKernel kernel);

// end_series's choice between the ways above, over the ways given (end_series passes these
// three; a test passes ways that count their calls): the plain doubles outside the domain,
// inside it the fused kernel, and the unfused one only where the fused one ran not at all.
template <class Plain, class Fused, class Unfused>
void end_series_choosing(EndSeriesRows rows, const double* p, Plain plain, Fused fused,
                         Unfused unfused) {
  if (!end_series_within_domain(p)) return plain(rows, p);
  if (fused(rows, p) < 0) unfused(rows, p);
}

// For tests of the certificate: each coefficient's quotient as a double-double, hi = fl(hi +
// lo), and the bound on its error that decides whether hi is proven its nearest double, as the
// correctly rounded evaluation with Dekker products (fused false) or fused multiply-adds
// computes them, into out[end_series_row_count * end_series_coefficients] (rows A, B, C, D); zeros
// for the coefficients without terms. False, and nothing written, where the processor has no fused
// multiply-adds.
struct EndSeriesCertificate {
  double hi, lo, bound;
};
bool end_series_certificates(bool fused, const double* p, EndSeriesCertificate* out);

}  // namespace endseries

#endif
