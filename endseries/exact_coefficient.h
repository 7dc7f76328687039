// The exact value of a coefficient, (sum of integer multiples of products of entries) /
// (positive integer), rounded to the nearest double (ties to even), with no floating-point
// rounding on the way: an exact fixed-point sum of the products.
#ifndef ENDSERIES_EXACT_COEFFICIENT_H
#define ENDSERIES_EXACT_COEFFICIENT_H

#include <cstdint>

namespace correct_rounding {

// One term: multiple (an integer below 2^53 in magnitude) times the product of the entries
// p[factors[0]] ... p[factors[degree - 1]].
struct ExactTerm {
  double multiple;
  std::uint8_t degree;
  std::uint8_t factors[5];
};

// Valid where every entry is 0 or from 2^-150 to 2^150 in magnitude (within_domain), for
// terms of degree 1 to 5 and a denominator below 2^53. +0 for an exact 0.
double exact_coefficient(const ExactTerm* terms, int count, double denominator, const double* p);

}  // namespace correct_rounding

#endif
