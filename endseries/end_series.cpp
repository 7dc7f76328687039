// Straight-line evaluation of the end-point series: every coefficient is a fixed polynomial in
// the entries, generated exactly at build time. Each is one sum of integer multiples of shared
// products of entries, divided once by a positive integer; every integer is exact in a double.
#include "end_series.h"

void end_series(double* a, double* c, double* b, double* d, const double* p) {
#include "end_series_body.inc"
}
