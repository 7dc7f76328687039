// The Legendre table filled one point at a time, row by row: the literal order of operations,
// to compare the blocked fill against (bitwise and in speed).
#ifndef LEGENDRE_TESTS_LEGENDRE_POINTWISE_H
#define LEGENDRE_TESTS_LEGENDRE_POINTWISE_H

#include <cstdint>

void legendre_table_pointwise(const double* points, std::int32_t n, double degree, double* table);

#endif
