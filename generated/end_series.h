// GENERATED FILE: DO NOT EDIT.
//
// The end-point series A, B, C and D, written by the table generator from the exact
// transfer-matrix rule, the table definitions and their listed deviations:
//   generate_tables --write-units generated
// 845 terms, 784 multiplications, 28 divisions.
#ifndef GENERATED_END_SERIES_H
#define GENERATED_END_SERIES_H

// Entries read from the mode vector: p_0 ... p_13.
inline constexpr int end_series_modes = 14;
// Scaled coefficients per row: 0 ... 7.
inline constexpr int end_series_coefficients = 8;

// The four rows, each end_series_coefficients doubles, named so that no call can swap them.
struct EndSeriesRows {
  double* a;
  double* b;
  double* c;
  double* d;
};

// Reads p[0 .. 13] once and writes the rows a, b, c and d in that order, each from
// coefficient 0 up. Identically zero, and written as +0 for every input: A_0, C_0, C_1 and D_0.
// Where every entry is 0 or from 2^-150 to 2^150 in magnitude, every coefficient is its exact
// value at the given doubles rounded to nearest (ties to even), +0 where that is 0; elsewhere
// (NaN, infinities, very small or large entries) it is end_series_plain's.
void end_series(EndSeriesRows rows, const double* p);

// The ways end_series chooses from, for tests and benchmarks:
// whether every entry lies in the domain of the correctly rounded evaluation;
bool end_series_within_domain(const double* p);
// each coefficient as one sum of integer multiples of products, divided once, in doubles;
void end_series_plain(EndSeriesRows rows, const double* p);
// correctly rounded (within the domain) with Veltkamp/Dekker products, or with fused
// multiply-adds (-1, and nothing written, where the processor has none): both return how
// many coefficients the exact fallback decided, and give the same bits;
int end_series_rounded_unfused(EndSeriesRows rows, const double* p);
int end_series_rounded_fused(EndSeriesRows rows, const double* p);
// every coefficient by the exact fallback alone (within the domain).
void end_series_exact(EndSeriesRows rows, const double* p);

#endif
