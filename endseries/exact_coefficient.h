// The exact value of a coefficient, (sum of integer multiples of products of entries) /
// (positive integer), rounded to the nearest double (ties to even), with no floating-point
// rounding on the way: an exact fixed-point sum of the products, or for sums of entries over a
// power of two error-free sums in doubles where they leave no rounding error.
#ifndef ENDSERIES_EXACT_COEFFICIENT_H
#define ENDSERIES_EXACT_COEFFICIENT_H

#include "endseries/correct_rounding_limits.h"

namespace correct_rounding {

// The sum of each term's multiple times the product of its entries p[factors[0]] ...
// p[factors[degree - 1]], over the denominator. Valid where every entry is 0 or within the
// domain of correct_rounding_limits.h, for at most most_terms terms of degree 1 to
// largest_degree and a denominator below 2^53. +0 for an exact 0.
double exact_coefficient(const ProductTerm* terms, int count, double denominator, const double* p);

}  // namespace correct_rounding

#endif
