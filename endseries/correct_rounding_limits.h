// The limits that a correctly rounded series evaluation is built for, and the types of its
// tables (which the generator fills in generated/end_series_tables.h). Every size and check of
// the double-double sums and of the exact fallback derives from the constants here; the
// generator refuses a table outside them.
#ifndef ENDSERIES_CORRECT_ROUNDING_LIMITS_H
#define ENDSERIES_CORRECT_ROUNDING_LIMITS_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "calls/floating_point.h"

#include <bit>
#include <cstdint>

namespace correct_rounding {

// Domain: every entry is 0 or has a magnitude from 2^smallest_entry_exponent to
// 2^largest_entry_exponent.
inline constexpr int smallest_entry_exponent = -150, largest_entry_exponent = 150;
// Significand bits of a double; every integer multiple and denominator of a table lies below
// 2^significand_bits, so it is exact in a double.
inline constexpr int significand_bits = 53;
// The most factors of a product of entries, and the most terms of one coefficient.
inline constexpr int largest_degree = 5;
inline constexpr int most_terms = 512;
// A sum of most_terms terms has at most this many bits more than its largest term.
inline constexpr int carry_bits = std::bit_width(static_cast<unsigned>(most_terms - 1));

constexpr double power_of_two(int exponent) {
  double value = 1.0;
  for (; exponent > 0; --exponent) value *= 2.0;
  for (; exponent < 0; ++exponent) value *= 0.5;
  return value;
}
inline constexpr double smallest_entry = power_of_two(smallest_entry_exponent),
                        largest_entry = power_of_two(largest_entry_exponent);

// products[k] for k < modes is entry k itself; every later product is an earlier one (or an
// entry) times one entry, formed once in the order of the steps.
struct ProductStep {
  std::uint16_t left;  // index of the left factor in the products
  std::uint8_t entry;  // the entry multiplied in
};

// One term of a coefficient, for the exact fallback: an integer multiple of a product of
// entries, and the product's factors.
struct ProductTerm {
  double multiple;  // an integer below 2^significand_bits in magnitude
  std::uint8_t degree;
  std::uint8_t factors[largest_degree];
};

// A coefficient: (sum of its terms) / denominator.
struct Coefficient {
  std::uint16_t first, count;  // its terms; a count of 0 is the constant 0
  double denominator;          // a positive integer below 2^significand_bits
  double bound_per_weight;     // the generator's error bound constant for this sum
};

// The evaluation side by side: the coefficients in blocks of block_lanes, one a lane, so that
// each vector operation takes one term of each. Row r of a block holds term r of each lane's
// coefficient; past a coefficient's last term its lane adds zero (a zero multiple), which is
// exact and changes neither its sum nor its error. The product steps come in chunks of
// block_lanes too, no step using a product of its own chunk.
inline constexpr int block_lanes = 4;

// One double a lane, aligned for vector loads.
struct alignas(8 * block_lanes) LaneDoubles {
  double lane[block_lanes];
};

// Each lane's multiple as halves of at most 26 significant bits (multiple = high + low), for
// Veltkamp/Dekker products.
struct LaneHalves {
  LaneDoubles high, low;
};

// Each lane's product, as 2 * its index in the products: where its hi lies in the products
// stored as pairs (hi, lo).
struct LaneProducts {
  std::uint16_t pair[block_lanes];
};

// A block: its rows from first_row on, as many as its longest coefficient has terms.
struct LaneBlock {
  std::uint16_t first_row;
  std::uint16_t terms[block_lanes];  // of each lane's coefficient; 0 for an empty lane
  // Of those, the first so many have multiples of at most 26 significant bits (low half 0).
  std::uint16_t short_terms[block_lanes];
  // Each lane's index in the coefficients, whose denominator and bound constant it takes (0 in
  // an empty lane, whose sum is 0 and is not written).
  std::uint8_t coefficient[block_lanes];
};

}  // namespace correct_rounding

#endif
