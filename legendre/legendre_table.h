// Shifted Legendre polynomials P_0 ... P_N of t = 2x - 1 at a row of points.
#ifndef LEGENDRE_LEGENDRE_TABLE_H
#define LEGENDRE_LEGENDRE_TABLE_H

#include <cstdint>

// The table's column count for degree N: N + 1 as a double, truncated toward zero.
// Valid for -2 < N < 2^31 - 1; the gateway rejects every other degree.
inline std::int32_t legendre_column_count(double degree) {
  return static_cast<std::int32_t>(degree + 1.0);
}

// Fills table (n rows, legendre_column_count(degree) columns, column-major) with
// table[i + k*n] = P_k(2*points[i] - 1). The recurrence runs while degree > j, so a
// fractional degree stops it where the column count does.
void legendre_table(const double* points, std::int32_t n, double degree, double* table);

#endif
