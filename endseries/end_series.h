// End-point series A, B, C and D of a 14-entry Legendre mode vector.
#ifndef ENDSERIES_END_SERIES_H
#define ENDSERIES_END_SERIES_H

constexpr int end_series_modes = 14;
constexpr int end_series_length = 8;

// Writes the scaled coefficients 0..7 of the four series from p[0..13]. The rows come in the
// order A, C, B, D; each holds 8 doubles. A_0, C_0, C_1 and D_0 are exactly 0.
void end_series(double* a, double* c, double* b, double* d, const double* p);

#endif
