#include "endseries/exact_coefficient.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "endseries/correct_rounding.h"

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

// x (count limbs, least significant first) *= m for m below 2^53; returns the new count. Each
// limb times m's low and high 32 bits; the carry stays below 2^55.
int multiply(std::uint32_t* x, int count, std::uint64_t m) {
  const auto m_low = static_cast<std::uint32_t>(m), m_high = static_cast<std::uint32_t>(m >> 32);
  std::uint64_t carry = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint64_t low = std::uint64_t{x[i]} * m_low, high = std::uint64_t{x[i]} * m_high;
    const std::uint64_t t = (low & 0xFFFFFFFFu) + (carry & 0xFFFFFFFFu);
    x[i] = static_cast<std::uint32_t>(t);
    carry = (carry >> 32) + (low >> 32) + high + (t >> 32);
  }
  for (; carry != 0; carry >>= 32) x[count++] = static_cast<std::uint32_t>(carry);
  return count;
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
    const int bit = top * 32 + 31 - std::countl_zero(difference_[top]);
    const std::uint64_t divisor = static_cast<std::uint64_t>(denominator);
    // The quotient's 64 leading bits: quotient * 2^scale <= |sum| / denominator <
    // (quotient + 1) * 2^scale, and sticky when it is not equal. By a power of two the bits
    // themselves; otherwise long division, bit by bit from the most significant.
    std::uint64_t quotient = 0;
    bool sticky;
    int scale;
    if ((divisor & (divisor - 1)) == 0) {
      quotient = bits_below(bit + 1);
      scale = bit + 1 - 64 + lowest_exponent - std::countr_zero(divisor);
      sticky = any_below(bit + 1 - 64);
    } else {
      // 64 bits at a time from the top; each step brings down one.
      std::uint64_t remainder = 0, window = bits_below(bit + 1);
      int next = bit - 64;                // the highest bit not yet in the window
      scale = bit + 1 + lowest_exponent;  // twice the weight of the next bit taken
      for (int taken = 0; (quotient >> 63) == 0; --scale) {
        if (taken == 64) {
          window = bits_below(next + 1);
          next -= 64;
          taken = 0;
        }
        remainder = remainder * 2 + (window >> 63);
        window <<= 1;
        ++taken;
        quotient *= 2;
        if (remainder >= divisor) {
          remainder -= divisor;
          quotient |= 1;
        }
      }
      // The window's bits not taken, and every bit below it.
      sticky = remainder != 0 || window != 0 || any_below(next + 1);
    }
    return rounded(quotient, scale, sticky, negative);
  }

 private:
  // The 64 bits of the difference just below bit `end` (bits end - 64 ... end - 1), those below
  // the touched limbs 0.
  std::uint64_t bits_below(int end) const {
    std::uint64_t bits = 0;
    for (int k = 0; k < 3; ++k) {
      const int limb = floor_divided(end - 64, 32) + k;
      const int shift = limb * 32 - (end - 64);  // where the limb's bit 0 lands
      const std::uint64_t value = limb >= low_ && limb <= high_ ? difference_[limb] : 0;
      if (shift >= 0 && shift < 64)
        bits |= value << shift;
      else if (shift < 0 && shift > -32)
        bits |= value >> -shift;
    }
    return bits;
  }
  // Whether any bit of the difference below bit `end` is set.
  bool any_below(int end) const {
    if (end <= low_ * 32) return false;
    const int limb = floor_divided(end, 32), bits = end - limb * 32;
    if (limb <= high_ && bits > 0 && (difference_[limb] & ((std::uint32_t{1} << bits) - 1)) != 0)
      return true;
    for (int i = std::min(limb, high_ + 1) - 1; i >= low_; --i)
      if (difference_[i] != 0) return true;
    return false;
  }
  static int floor_divided(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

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

// A sum of entries times their multiples over a power of two, in doubles where that is exact.
// Each term m x is exactly p + e (Dekker); the p go into error-free sums, and the errors of
// those and the e into error-free sums too. When none of these leaves a rounding error, the sum
// is exactly sum + errors, and its nearest double is fl(sum + errors), ties to even as the
// processor rounds. Such sums often lie exactly at a rounding tie, since the exact sum of a few
// doubles has few more bits than one, and no error bound decides a tie: this settles them
// without the fixed-point sum. False (nothing settled) for other terms, another denominator or
// a rounding error.
bool exact_in_doubles(const ProductTerm* terms, int count, double denominator, const double* p,
                      double& result) {
  using L = ScalarLanes;
  if (std::bit_cast<std::uint64_t>(denominator) << 12 != 0) return false;  // not 2^k
  double sum = 0.0, errors = 0.0;
  for (int t = 0; t < count; ++t) {
    if (terms[t].degree != 1) return false;
    const double x = p[terms[t].factors[0]], m = terms[t].multiple;
    const double product = L::product(m, x), x_high = L::split_high(x), m_high = L::split_high(m);
    const double error = dekker_error<L>(x_high, x - x_high, m_high, m - m_high, product);
    const LaneDoubleDouble<L> s = lane_two_sum<L>(sum, product);
    const LaneDoubleDouble<L> e = lane_two_sum<L>(s.lo, error);
    const LaneDoubleDouble<L> gathered = lane_two_sum<L>(errors, e.hi);
    if (e.lo != 0.0 || gathered.lo != 0.0) return false;
    sum = s.hi;
    errors = gathered.hi;
  }
  // Within the domain no quotient by a power of two underflows, so it is exact.
  result = (sum + errors) / denominator + 0.0;  // + 0.0: never -0
  return true;
}

}  // namespace

double exact_coefficient(const ProductTerm* terms, int count, double denominator, const double* p) {
  if (double value; exact_in_doubles(terms, count, denominator, p, value)) return value;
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
      // |x| = mantissa * 2^(biased exponent - 1075), x being normal within the domain.
      const auto bits = std::bit_cast<std::uint64_t>(x);
      const std::uint64_t mantissa = (bits & 0xFFFFFFFFFFFFFULL) | (std::uint64_t{1} << 52);
      limbs = multiply(magnitude, limbs, mantissa);
      exponent += static_cast<int>((bits >> 52) & 0x7FF) - 1075;
      negative = negative != (x < 0);
    }
    if (!zero) sum.add(negative, magnitude, limbs, exponent - lowest_exponent);
  }
  return sum.divided_by(denominator);
}

}  // namespace correct_rounding
