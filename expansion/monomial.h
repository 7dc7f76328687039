// A product of mode entries p_0 ... p_15: one exponent of 0 to 15 per entry, packed four bits an
// entry in one word, so that multiplying two monomials is adding their words.
#ifndef EXPANSION_MONOMIAL_H
#define EXPANSION_MONOMIAL_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace expansion {

constexpr int largest_mode_count = 16;

struct Monomial {
  std::uint64_t packed = 0;  // exponent of entry k in bits 4k .. 4k+3

  // p_k^power; std::out_of_range unless 0 <= k < 16 and 0 <= power < 16, rather than a shift
  // past the word or into the neighbouring field.
  static Monomial entry(int k, int power = 1) {
    if (k < 0 || k >= largest_mode_count || power < 0 || power > 15)
      throw std::out_of_range("p" + std::to_string(k) + "^" + std::to_string(power) +
                              " is outside the 16 entries with exponents 0 to 15");
    return Monomial{static_cast<std::uint64_t>(power) << (4 * k)};
  }
  // From (entry, power) pairs, e.g. {{0, 2}, {3, 1}} for p_0^2 p_3.
  static Monomial of(const std::vector<std::pair<int, int>>& factors) {
    Monomial m;
    for (auto [k, power] : factors) m = m * entry(k, power);
    return m;
  }

  int exponent(int k) const { return static_cast<int>((packed >> (4 * k)) & 0xF); }
  int degree() const {
    int d = 0;
    for (int k = 0; k < largest_mode_count; ++k) d += exponent(k);
    return d;
  }
  // Order weight: entry k weighs k + 3, a product the sum over its factors.
  int weight() const {
    int w = 0;
    for (int k = 0; k < largest_mode_count; ++k) w += exponent(k) * (k + 3);
    return w;
  }
  // The number of factors with an even index (odd-degree modes): mirroring the mode function
  // negates exactly these.
  int even_index_factors() const {
    int n = 0;
    for (int k = 0; k < largest_mode_count; k += 2) n += exponent(k);
    return n;
  }
  bool is_constant() const { return packed == 0; }

  // Adding the words adds every exponent at once. An exponent of 16 or more would carry into its
  // neighbour's field (or out of the word), and throws std::overflow_error instead: the carries
  // into bits 4, 8, ..., 60 are where a + b differs from the bitwise sum a ^ b there.
  friend Monomial operator*(Monomial a, Monomial b) {
    const std::uint64_t sum = a.packed + b.packed;
    const std::uint64_t field_carries = (a.packed ^ b.packed ^ sum) & 0x1111111111111110ULL;
    if (field_carries != 0 || sum < a.packed)
      throw std::overflow_error("an exponent of a product of entries exceeds 15");
    return Monomial{sum};
  }
  friend bool operator==(Monomial a, Monomial b) { return a.packed == b.packed; }
  friend bool operator<(Monomial a, Monomial b) { return a.packed < b.packed; }

  // "p0^2*p3", or "1" for the constant; `name` is the entry letter.
  std::string to_string(char name = 'p', const char* times = "*") const {
    if (is_constant()) return "1";
    std::string text;
    for (int k = 0; k < largest_mode_count; ++k) {
      const int e = exponent(k);
      if (e == 0) continue;
      if (!text.empty()) text.append(times);
      text.push_back(name);
      text.append(std::to_string(k));
      if (e > 1) text.append("^").append(std::to_string(e));
    }
    return text;
  }
};

}  // namespace expansion

#endif
