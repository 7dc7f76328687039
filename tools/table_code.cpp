#include "table_code.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

namespace table_code {

using expansion::Monomial;
using expansion::Polynomial;
using expansion::Series;
using expansion::SeriesSet;

namespace {

// Every product of entries that the tables use, each formed once as an earlier product (or an
// entry) times one entry, lighter products first so that later ones reuse them.
class ProductPlan {
 public:
  ProductPlan(const SeriesSet& table, char letter) : letter_(letter) {
    std::set<std::pair<int, std::uint64_t>> by_degree;
    for (const auto& row : table.coefficients)
      for (const Polynomial& coefficient : row)
        for (const auto& term : coefficient.terms())
          by_degree.insert({term.monomial.degree(), term.monomial.packed});
    for (const auto& [degree, packed] : by_degree) define(Monomial{packed});
  }

  std::string name(Monomial m) const {
    std::string text;
    for (int k = 0; k < expansion::largest_mode_count; ++k)
      for (int e = 0; e < m.exponent(k); ++e)
        text += (text.empty() ? "" : "_") + std::string(1, letter_) + std::to_string(k);
    return text;
  }
  const std::string& statements() const { return statements_; }
  int multiplications() const { return multiplications_; }

 private:
  void define(Monomial m) {
    if (m.degree() <= 1 || defined_.count(m.packed)) return;
    // Prefer a factor whose cofactor is already formed; otherwise split off the last entry.
    int split = -1;
    for (int k = 0; k < expansion::largest_mode_count; ++k) {
      if (m.exponent(k) == 0) continue;
      const Monomial rest{m.packed - Monomial::entry(k).packed};
      if (split < 0 || rest.degree() == 1 || defined_.count(rest.packed)) split = k;
      if (rest.degree() == 1 || defined_.count(rest.packed)) break;
    }
    const Monomial rest{m.packed - Monomial::entry(split).packed};
    define(rest);
    statements_ += "  const double " + name(m) + " = " + name(rest) + " * " +
                   name(Monomial::entry(split)) + ";\n";
    ++multiplications_;
    defined_.insert(m.packed);
  }

  char letter_;
  std::set<std::uint64_t> defined_;
  std::string statements_;
  int multiplications_ = 0;
};

// Reads the entries (from the array named like them) once, then forms every shared product.
Code preamble(const ProductPlan& products, int modes, char letter) {
  Code code;
  const std::string name(1, letter);
  for (int k = 0; k < modes; ++k)
    code.text += "  const double " + name + std::to_string(k) + " = " + name + "[" +
                 std::to_string(k) + "];\n";
  code.text += products.statements();
  code.multiplications = products.multiplications();
  return code;
}

std::string integer_literal(const mpz_class& value) {
  return value.get_str() + ".0";
}

std::string double_literal(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  std::string literal = text;
  if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
  return literal;
}

const mpz_class exact_double_limit = mpz_class(1) << 53;

// One coefficient as a sum of integer multiples of products over one positive denominator;
// terms with the same integer share one multiplication.
std::string integer_form(const Polynomial& coefficient, const ProductPlan& products, Code& code) {
  if (coefficient.is_zero()) return "0.0";
  mpz_class denominator = 1;
  for (const auto& term : coefficient.terms())
    mpz_lcm(denominator.get_mpz_t(), denominator.get_mpz_t(), term.coefficient.get_den_mpz_t());
  // |integer| -> the products it multiplies, each with its sign (true for minus).
  std::map<mpz_class, std::vector<std::pair<bool, std::string>>> groups;
  for (const auto& term : coefficient.terms()) {
    const mpz_class integer =
        term.coefficient.get_num() * (denominator / term.coefficient.get_den());
    if (abs(integer) >= exact_double_limit)
      throw std::logic_error("integer multiple " + integer.get_str() + " of " +
                             term.monomial.to_string() + " is not exact in a double");
    groups[abs(integer)].push_back({integer < 0, products.name(term.monomial)});
    ++code.terms;
  }
  if (denominator >= exact_double_limit) throw std::logic_error("denominator not exact");
  std::string sum;
  auto append = [&sum](bool minus, const std::string& operand) {
    if (sum.empty())
      sum = minus ? "-" + operand : operand;
    else
      sum += (minus ? " - " : " + ") + operand;
  };
  for (const auto& [integer, group] : groups) {
    if (integer == 1) {
      // Unit multiples join the sum directly.
      for (const auto& [minus, product] : group) append(minus, product);
      continue;
    }
    // n * (x + y - z), or - n * (x + y - z) when the first product is negative: the sign of an
    // exact multiple moves out of the parenthesis without changing a bit.
    const bool minus = group.front().first;
    std::string inner;
    for (const auto& [sign, product] : group)
      inner += (inner.empty() ? "" : sign != minus ? " - " : " + ") + product;
    append(minus,
           integer_literal(integer) + " * " + (group.size() == 1 ? inner : "(" + inner + ")"));
    ++code.multiplications;
  }
  if (denominator == 1) return sum;
  ++code.divisions;
  return "(" + sum + ") / " + integer_literal(denominator);
}

}  // namespace

double nearest_double(const mpq_class& value) {
  if (value == 0) return 0.0;
  const mpz_class numerator = abs(value.get_num());
  const mpz_class& denominator = value.get_den();
  // Scale by 2^shift so that the integer quotient has exactly 53 bits, then round the rest.
  long shift = 53 - static_cast<long>(mpz_sizeinbase(numerator.get_mpz_t(), 2)) +
               static_cast<long>(mpz_sizeinbase(denominator.get_mpz_t(), 2));
  mpz_class quotient, remainder, divisor;
  for (;;) {
    mpz_class scaled = numerator, scaled_denominator = denominator;
    if (shift >= 0)
      scaled <<= shift;
    else
      scaled_denominator <<= -shift;
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), scaled.get_mpz_t(),
                scaled_denominator.get_mpz_t());
    divisor = scaled_denominator;
    const std::size_t bits = mpz_sizeinbase(quotient.get_mpz_t(), 2);
    if (bits == 53) break;
    shift += bits < 53 ? 1 : -1;
  }
  const int against_half = cmp(2 * remainder, divisor);
  if (against_half > 0 || (against_half == 0 && mpz_odd_p(quotient.get_mpz_t()))) quotient += 1;
  const double magnitude = std::ldexp(quotient.get_d(), static_cast<int>(-shift));
  return value < 0 ? -magnitude : magnitude;
}

Code end_series_body(const SeriesSet& table, int modes) {
  const ProductPlan products(table, 'p');
  Code code = preamble(products, modes, 'p');
  for (Series s : expansion::all_series) {
    const char row = static_cast<char>('a' + static_cast<int>(s));
    for (std::size_t j = 0; j < table[s].size(); ++j)
      code.text += "  " + std::string(1, row) + "[" + std::to_string(j) +
                   "] = " + integer_form(table[s][j], products, code) + ";\n";
  }
  return code;
}

Code residual_coefficients_body(const SeriesSet& table, int modes) {
  const ProductPlan products(table, 'q');
  Code code = preamble(products, modes, 'q');
  for (Series s : expansion::all_series) {
    for (std::size_t k = 0; k < table[s].size(); ++k) {
      std::string sum;
      for (const auto& term : table[s][k].terms()) {
        const double factor = nearest_double(term.coefficient);
        const std::string product = products.name(term.monomial);
        const std::string magnitude = std::fabs(factor) == 1.0
                                          ? product
                                          : double_literal(std::fabs(factor)) + " * " + product;
        if (std::fabs(factor) != 1.0) ++code.multiplications;
        sum += factor < 0 ? (sum.empty() ? "-" : " - ") : (sum.empty() ? "" : " + ");
        sum += magnitude;
        ++code.terms;
      }
      code.text += "  const double c_" + std::string(1, expansion::series_letter(s)) + "_" +
                   std::to_string(k) + " = " + (sum.empty() ? "0.0" : sum) + ";\n";
    }
  }
  return code;
}

std::string generated_banner(const std::string& what, const std::string& option, const Code& code) {
  std::string counts = std::to_string(code.terms) + " terms, " +
                       std::to_string(code.multiplications) + " multiplications";
  if (code.divisions > 0) counts += ", " + std::to_string(code.divisions) + " divisions";
  return "// GENERATED FILE: DO NOT EDIT.\n// " + what +
         ", written by the table generator from the exact\n// transfer-matrix rule and its "
         "listed deviations:\n//   generate_tables " +
         option + "\n// " + counts + ".\n";
}

}  // namespace table_code
