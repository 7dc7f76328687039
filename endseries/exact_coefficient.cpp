#include "exact_coefficient.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace correct_rounding {

namespace {

// Every entry in the domain is M * 2^E with an integer 0 <= M < 2^53 and
// E >= smallest_entry_exponent - 53, so every product of up to largest_degree entries is an
// integer multiple of 2^lowest_exponent.
constexpr int lowest_exponent = largest_degree * (smallest_entry_exponent - significand_bits);
// Largest term: below 2^53 (the multiple) times the largest entry to the largest degree; a sum
// of most_terms of them adds carry_bits, and one limb more takes the last carry.
constexpr int highest_bit = significand_bits + largest_degree * largest_entry_exponent;
constexpr int sum_bits = highest_bit - lowest_exponent + carry_bits + 32;
constexpr int limb_count = (sum_bits + 31) / 32;
// A term's integer: the multiple and largest_degree significands.
constexpr int term_limbs = ((largest_degree + 1) * significand_bits + 31) / 32 + 1;

// x (count limbs, least significant first) *= factor; returns the new count.
int multiply(std::uint32_t* x, int count, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint64_t t = static_cast<std::uint64_t>(x[i]) * factor + carry;
    x[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) x[count++] = static_cast<std::uint32_t>(carry);
  return count;
}

// x *= m for m below 2^64, as x * low + (x * high) * 2^32.
int multiply(std::uint32_t* x, int count, std::uint64_t m) {
  std::uint32_t high_part[term_limbs + 2] = {};
  std::memcpy(high_part, x, sizeof(std::uint32_t) * count);
  int high_count = multiply(high_part, count, static_cast<std::uint32_t>(m >> 32));
  count = multiply(x, count, static_cast<std::uint32_t>(m));
  std::uint64_t carry = 0;
  const int result_count = (high_count + 1 > count ? high_count + 1 : count) + 1;
  for (int i = count; i < result_count; ++i) x[i] = 0;
  for (int i = 1; i < result_count; ++i) {
    const std::uint64_t t =
        static_cast<std::uint64_t>(x[i]) + (i - 1 < high_count ? high_part[i - 1] : 0) + carry;
    x[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  int n = result_count;
  while (n > 1 && x[n - 1] == 0) --n;
  return n;
}

// A fixed-point number of limb_count limbs, its lowest bit worth 2^lowest_exponent, kept as the
// sums of its positive and of its negative terms (carries stop early; no borrows), with the
// range of limbs either has touched.
class FixedPointSum {
 public:
  // += or -= magnitude * 2^shift.
  void add(bool negative, const std::uint32_t* magnitude, int count, int shift) {
    std::uint32_t* limbs = negative ? negative_ : positive_;
    const int limb_shift = shift / 32, bit_shift = shift % 32;
    std::uint64_t carry = 0;
    int i = limb_shift;
    for (int j = 0; j <= count; ++j, ++i) {
      const std::uint64_t word = j < count ? static_cast<std::uint64_t>(magnitude[j]) : 0;
      const std::uint64_t below = j > 0 ? magnitude[j - 1] : 0;
      const std::uint64_t shifted =
          bit_shift == 0 ? word : ((word << bit_shift) | (below >> (32 - bit_shift))) & 0xFFFFFFFFu;
      const std::uint64_t t = limbs[i] + shifted + carry;
      limbs[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    for (; carry != 0; ++i) {
      const std::uint64_t t = limbs[i] + carry;
      limbs[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (limb_shift < low_) low_ = limb_shift;
    if (i - 1 > high_) high_ = i - 1;  // the last limb written
  }

  // The nearest double to this sum / denominator (denominator below 2^53), +0 for 0.
  double divided_by(double denominator) {
    if (high_ < 0) return 0.0;
    // |positive - negative|, and its sign.
    bool negative = false;
    for (int i = high_; i >= low_; --i) {
      if (positive_[i] != negative_[i]) {
        negative = negative_[i] > positive_[i];
        break;
      }
    }
    const std::uint32_t* larger = negative ? negative_ : positive_;
    const std::uint32_t* smaller = negative ? positive_ : negative_;
    std::uint64_t borrow = 0;
    for (int i = low_; i <= high_; ++i) {
      const std::uint64_t t = static_cast<std::uint64_t>(larger[i]) - smaller[i] - borrow;
      difference_[i] = static_cast<std::uint32_t>(t);
      borrow = (t >> 32) & 1;
    }
    int top = high_;
    while (top >= low_ && difference_[top] == 0) --top;
    if (top < low_) return 0.0;
    int bit = top * 32 + 31;
    while (((difference_[bit / 32] >> (bit % 32)) & 1) == 0) --bit;
    const std::uint64_t divisor = static_cast<std::uint64_t>(denominator);
    // The quotient's 64 leading bits: quotient * 2^scale <= |sum| / denominator <
    // (quotient + 1) * 2^scale, and sticky when it is not equal. By a power of two the bits
    // themselves; otherwise long division, bit by bit from the most significant.
    std::uint64_t quotient = 0, remainder = 0;
    int scale = bit + 1 + lowest_exponent;  // twice the weight of the next bit taken
    if ((divisor & (divisor - 1)) == 0) {
      for (; (quotient >> 63) == 0; --bit, --scale) quotient = quotient * 2 + bit_at(bit);
      scale -= std::countr_zero(divisor);
    } else {
      for (; (quotient >> 63) == 0; --bit, --scale) {
        remainder = remainder * 2 + bit_at(bit);
        quotient *= 2;
        if (remainder >= divisor) {
          remainder -= divisor;
          quotient |= 1;
        }
      }
    }
    bool sticky = remainder != 0;
    for (; bit >= low_ * 32 && !sticky; --bit) sticky = bit_at(bit) != 0;
    return rounded(quotient, scale, sticky, negative);
  }

 private:
  std::uint64_t bit_at(int bit) const {
    return bit >= low_ * 32 ? (difference_[bit / 32] >> (bit % 32)) & 1 : 0;
  }

  // The nearest double to (quotient + f) * 2^scale, 0 <= f < 1, f > 0 when sticky; quotient
  // has its top bit set. Subnormal results keep fewer bits.
  static double rounded(std::uint64_t quotient, int scale, bool sticky, bool negative) {
    const int top_exponent = 63 + scale;
    int dropped = 64 - significand_bits;
    if (top_exponent < -1022) dropped += -1022 - top_exponent;
    if (dropped > 63) return negative ? -0.0 : 0.0;  // below half the smallest subnormal
    std::uint64_t kept = quotient >> dropped;
    const std::uint64_t rest = quotient & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) ++kept;
    const double magnitude = std::ldexp(static_cast<double>(kept), scale + dropped);
    return negative ? -magnitude : magnitude;
  }

  std::uint32_t positive_[limb_count] = {}, negative_[limb_count] = {}, difference_[limb_count];
  int low_ = limb_count, high_ = -1;  // the limbs either sum has touched
};

}  // namespace

double exact_coefficient(const ProductTerm* terms, int count, double denominator, const double* p) {
  FixedPointSum sum;
  for (int t = 0; t < count; ++t) {
    const ProductTerm& term = terms[t];
    std::uint32_t magnitude[term_limbs + 2] = {};
    const auto multiple = static_cast<std::uint64_t>(std::fabs(term.multiple));
    magnitude[0] = static_cast<std::uint32_t>(multiple);
    magnitude[1] = static_cast<std::uint32_t>(multiple >> 32);
    int limbs = magnitude[1] != 0 ? 2 : 1;
    bool negative = term.multiple < 0;
    int exponent = 0;
    bool zero = false;
    for (int f = 0; f < term.degree; ++f) {
      const double x = p[term.factors[f]];
      if (x == 0.0) {
        zero = true;
        break;
      }
      int e;
      const double fraction = std::frexp(std::fabs(x), &e);  // in [1/2, 1)
      const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, significand_bits));
      limbs = multiply(magnitude, limbs, mantissa);
      exponent += e - significand_bits;
      negative = negative != (x < 0);
    }
    if (!zero) sum.add(negative, magnitude, limbs, exponent - lowest_exponent);
  }
  return sum.divided_by(denominator);
}

}  // namespace correct_rounding
