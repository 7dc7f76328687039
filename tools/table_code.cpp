#include "tools/table_code.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

#include "endseries/correct_rounding_limits.h"

namespace table_code {

using expansion::Monomial;
using expansion::Polynomial;
using expansion::Series;
using expansion::SeriesSet;

const char* const write_units_command = "generate_tables --write-units .";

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
  // The same plan as data: step i forms product modes + i as the product `left` (an entry or
  // the product of an earlier step) times entry `entry`.
  struct Step {
    Monomial product;
    Monomial left;
    int entry;
  };
  const std::vector<Step>& steps() const { return steps_; }
  int multiplications() const { return multiplications_; }

 private:
  void define(Monomial m) {
    if (m.degree() <= 1 || defined_.count(m.packed)) return;
    // Split off the first entry whose cofactor is a single entry or already formed; failing
    // that, the first entry of all, and form its cofactor first.
    int split = -1;
    for (int k = 0; k < expansion::largest_mode_count; ++k) {
      if (m.exponent(k) == 0) continue;
      const Monomial rest{m.packed - Monomial::entry(k).packed};
      const bool formed = rest.degree() == 1 || defined_.count(rest.packed) > 0;
      if (split < 0 || formed) split = k;
      if (formed) break;
    }
    const Monomial rest{m.packed - Monomial::entry(split).packed};
    define(rest);
    statements_ += "  const double " + name(m) + " = " + name(rest) + " * " +
                   name(Monomial::entry(split)) + ";\n";
    steps_.push_back({m, rest, split});
    ++multiplications_;
    defined_.insert(m.packed);
  }

  char letter_;
  std::set<std::uint64_t> defined_;
  std::string statements_;
  std::vector<Step> steps_;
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

const mpz_class exact_double_limit = mpz_class(1) << correct_rounding::significand_bits;

// A coefficient over its one positive denominator: the integer multiple of each product,
// each exact in a double (std::logic_error otherwise).
struct IntegerTerms {
  mpz_class denominator = 1;
  std::vector<std::pair<mpz_class, Monomial>> terms;
};

IntegerTerms integer_terms(const Polynomial& coefficient) {
  IntegerTerms form;
  for (const auto& term : coefficient.terms())
    mpz_lcm(form.denominator.get_mpz_t(), form.denominator.get_mpz_t(),
            term.coefficient.get_den_mpz_t());
  for (const auto& term : coefficient.terms()) {
    const mpz_class integer =
        term.coefficient.get_num() * (form.denominator / term.coefficient.get_den());
    if (abs(integer) >= exact_double_limit)
      throw std::logic_error("integer multiple " + integer.get_str() + " of " +
                             term.monomial.to_string() + " is not exact in a double");
    form.terms.push_back({integer, term.monomial});
  }
  if (form.denominator >= exact_double_limit) throw std::logic_error("denominator not exact");
  return form;
}

// One coefficient as a sum of integer multiples of products over one positive denominator;
// terms with the same integer share one multiplication.
std::string integer_form(const Polynomial& coefficient, const ProductPlan& products, Code& code) {
  if (coefficient.is_zero()) return "0.0";
  const IntegerTerms form = integer_terms(coefficient);
  const mpz_class& denominator = form.denominator;
  // |integer| -> the products it multiplies, each with its sign (true for minus).
  std::map<mpz_class, std::vector<std::pair<bool, std::string>>> groups;
  for (const auto& [integer, monomial] : form.terms) {
    groups[abs(integer)].push_back({integer < 0, products.name(monomial)});
    ++code.terms;
  }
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

std::string lower_letter(Series s) {
  return std::string(1, static_cast<char>('a' + static_cast<int>(s)));
}

// "A_0, C_0, C_1 and D_0": the coefficients that are identically zero.
std::string zero_coefficients(const SeriesSet& table) {
  std::vector<std::string> names;
  for (Series s : expansion::all_series)
    for (std::size_t j = 0; j < table[s].size(); ++j)
      if (table[s][j].is_zero())
        names.push_back(std::string(1, expansion::series_letter(s)) + "_" + std::to_string(j));
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text.empty() ? "none" : text;
}

// "16, 16, 14, 16": the heaviest weight each series keeps.
std::string weight_budgets(const expansion::TableDefinition& definition) {
  std::string text;
  for (const expansion::WeightCut& cut : definition.cut)
    text += (text.empty() ? "" : ", ") + std::to_string(cut.heaviest);
  return text;
}

std::string banner(const std::string& what, const Code& code) {
  std::string counts = std::to_string(code.terms) + " terms, " +
                       std::to_string(code.multiplications) + " multiplications";
  if (code.divisions > 0) counts += ", " + std::to_string(code.divisions) + " divisions";
  return "// GENERATED FILE: DO NOT EDIT.\n//\n// " + what +
         ", written by the table generator from the exact\n// transfer-matrix rule, the table "
         "definitions and their listed deviations:\n//   " +
         write_units_command + "\n// " + counts + ".\n";
}

// Breaks each statement longer than 100 columns before a + or - (whitespace only: the
// arithmetic is unchanged), continuing four columns deeper.
std::string wrapped(const std::string& text) {
  constexpr std::size_t width = 100;
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    const std::string indent(line.find_first_not_of(' ') + 4, ' ');
    while (line.size() > width) {
      std::size_t cut = std::string::npos;
      for (std::size_t i = line.find_first_not_of(' '); i < width; ++i)
        if (line[i] == ' ' && (line[i + 1] == '+' || line[i + 1] == '-') && line[i + 2] == ' ')
          cut = i;
      if (cut == std::string::npos || cut <= indent.size()) break;
      out += line.substr(0, cut) + "\n";
      line = indent + line.substr(cut + 1);
    }
    out += line + "\n";
    start = end + 1;
  }
  return out;
}

// A header's guard after its path from the source root (endresid/generated/residual_sums.h:
// ENDRESID_GENERATED_RESIDUAL_SUMS_H), so that a module copied under another name keeps its
// guards its own.
std::string include_guard(const std::string& module, const std::string& header_name) {
  std::string guard;
  for (char ch : module + "/generated/" + header_name)
    guard += ch == '.' || ch == '/' ? '_' : static_cast<char>(std::toupper(ch));
  return guard;
}

// Declarations or definitions in the module's own namespace, so that no other module's names
// meet them.
std::string in_module_namespace(const std::string& module, const std::string& code) {
  return "namespace " + module + " {\n\n" + code + "\n}  // namespace " + module + "\n";
}

// A unit's header: its includes, then its body in the module's namespace.
std::string wrap_header(const std::string& module, const std::string& name,
                        const std::string& banner_text, const std::string& includes,
                        const std::string& body) {
  const std::string guard = include_guard(module, name);
  return banner_text + "#ifndef " + guard + "\n#define " + guard + "\n\n" + includes + "\n" +
         in_module_namespace(module, body) + "\n#endif\n";
}

// A unit's header that its sources' arithmetic follows: the build's flags cannot contract it.
std::string wrap_arithmetic_header(const std::string& module, const std::string& name,
                                   const std::string& banner_text, const std::string& body) {
  return wrap_header(module, name, banner_text,
                     "// Before anything else: the one arithmetic of every source that includes "
                     "this header.\n#include \"calls/floating_point.h\"\n",
                     body);
}

// A unit's source: its header, then its definitions in the module's namespace.
std::string unit_source(const std::string& module, const std::string& header_name,
                        const std::string& banner_text, const std::string& definitions) {
  return banner_text + "#include \"" + module + "/generated/" + header_name + "\"\n\n" +
         in_module_namespace(module, definitions);
}

// The declaration of a shape constant, recorded in the unit's shape.
std::string shape_constant(std::vector<ShapeConstant>& shape, const std::string& name, int value) {
  shape.push_back({name, value});
  return "inline constexpr int " + name + " = " + std::to_string(value) + ";\n";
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
  // The result is quotient * 2^-shift with a 53-bit quotient (54 bits after rounding up to a
  // power of two): its binary exponent must lie in the normal range.
  const long exponent = 52 - shift + (mpz_sizeinbase(quotient.get_mpz_t(), 2) > 53 ? 1 : 0);
  if (exponent < -1022 || exponent > 1023)
    throw std::domain_error("nearest_double: " + value.get_str() + " is outside the normal range");
  const double magnitude = std::ldexp(quotient.get_d(), static_cast<int>(-shift));
  return value < 0 ? -magnitude : magnitude;
}

mpq_class exact_literal(const std::string& literal) {
  const auto e = literal.find_first_of("eE");
  const std::string mantissa = literal.substr(0, e);
  const auto dot = mantissa.find('.');
  if (e == std::string::npos && dot == std::string::npos) {
    mpq_class fraction(literal, 10);
    fraction.canonicalize();
    return fraction;
  }
  const std::string digits =
      dot == std::string::npos ? mantissa : mantissa.substr(0, dot) + mantissa.substr(dot + 1);
  const long fraction_digits =
      dot == std::string::npos ? 0 : static_cast<long>(mantissa.size() - dot - 1);
  const long scale =
      (e == std::string::npos ? 0 : std::stol(literal.substr(e + 1))) - fraction_digits;
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(scale)));
  mpq_class value = scale >= 0 ? mpq_class(mpz_class(digits, 10) * power)
                               : mpq_class(mpz_class(digits, 10), power);
  value.canonicalize();
  return value;
}

namespace {

Code end_series_body(const SeriesSet& table, const ProductPlan& products, int modes) {
  Code code = preamble(products, modes, 'p');
  for (Series s : expansion::all_series) {
    const std::string row = lower_letter(s);
    for (std::size_t j = 0; j < table[s].size(); ++j)
      code.text += "  " + row + "[" + std::to_string(j) +
                   "] = " + integer_form(table[s][j], products, code) + ";\n";
  }
  return code;
}

}  // namespace

Code end_series_body(const SeriesSet& table, int modes) {
  return end_series_body(table, ProductPlan(table, 'p'), modes);
}

Code residual_sums_body(const SeriesSet& table, int modes, const std::vector<double>& weights) {
  const ProductPlan products(table, 'q');
  Code code = preamble(products, modes, 'q');
  for (Series s : expansion::all_series) {
    if (table[s].size() != weights.size())
      throw std::logic_error("one residual weight per coefficient is needed");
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
  // The weighted sums, from left to right, k = 0 ... last.
  code.text += "  ResidualSums sums;\n";
  for (Series s : expansion::all_series) {
    std::string sum;
    for (std::size_t k = 0; k < weights.size(); ++k) {
      const std::string c =
          "c_" + std::string(1, expansion::series_letter(s)) + "_" + std::to_string(k);
      sum += (sum.empty() ? "" : " + ") +
             (weights[k] == 1.0 ? c : "residual_weights[" + std::to_string(k) + "] * " + c);
      if (weights[k] != 1.0) ++code.multiplications;
    }
    code.text += "  sums." + lower_letter(s) + " = " + sum + ";\n";
  }
  code.text += "  return sums;\n";
  return code;
}

// The error bound of a correctly rounded sum of n = `terms` double-double terms, per unit of
// the weight W (the computed sum of the terms' |high parts|) and of u^2 (u = 2^-53), after the
// division by `denominator` d: F(n) / d, F(n) = 3 N^2 + 10 N + 30 with N = n + 4, rounded up.
// It holds for the evaluation in correct_rounding.h with fused multiply-adds or with
// Veltkamp/Dekker products alike. Below, each (1 + eta) is a factor below 1 + 2^-40 (products
// of at most 2 most_terms factors 1 + u); no step underflows or overflows within the domain
// (the static_asserts there).
//   Terms. A term of k entries is formed in k steps from its first entry, the multiple being
// the last factor. A step times b, from hi + lo with |lo| <= c u |hi|, has hi b = p + pi
// exactly and the new lo = pi + fl(lo b), rounded once (fused) or twice: it adds at most
// (1 + 2 c) u^2 |p| of error (none when lo = 0) and leaves |lo| <= (c + 1) u |p|. The first
// step has lo = 0, the j-th c = j - 1: in all each term t_i = h_i + l_i of k <= D entries
// (D = largest_degree = 5) has |t_i - m_i P_i| <= (D^2 - 1) u^2 |h_i| (1 + eta) and
// |l_i| <= D u |h_i| (1 + eta). A zero multiple (a padded row) gives an exact zero term.
//   One chain of sums, A = sum |h_i|. The high parts go through error-free sums,
// S_{k-1} + h_k = S_k + e_k with |e_k| <= u |S_k| <= u A (1 + eta); e_k + l_k, and that into E,
// are rounded once each. As |e_k + l_k| <= u (A + D |h_k|) (1 + eta) and
// |E_{k-1} + f_k| <= u (k + D) A (1 + eta), the roundings of term k are at most
// u^2 ((k + D + 1) A + D |h_k|) (1 + eta): over n terms u^2 A (n^2 / 2 + (D + 3/2) n + D).
//   Two chains over alternate terms, the odd one's (S, E) then added to the even one as a
// term: their own roundings are at most those of one chain of n terms, and the merge adds two,
// at most u^2 A (2 n + 3 D + 2) (1 + eta). S + E splits exactly (two-sum), and
// |S + E - sum m_i P_i| <= u^2 A G(n) (1 + eta), G(n) = n^2 / 2 + (D + 7/2) n + D^2 + 4 D + 1.
//   The weight, magnitudes rounded once a term, is W >= A (1 - 2^-40).
//   Division. q1 = fl(s_hi / d); s_hi - q1 d is exact (two-product, Sterbenz, and the
// remainder of a correctly rounded quotient is a double); adding s_lo and dividing by d round
// once each: at most 4 u^2 |q| (1 + eta), which the kernel bounds by 6 u^2 |q_hi|.
//   F(n) >= 2.8 G(n) for D = 5 and every n >= 1 (2.8 at n = 1, towards 6), so F(n) W / d
// covers the sum's error over d with room for every (1 + eta) above and for the rounding of
// the bound's own evaluation, (F(n) / d * W + 6 |q_hi|) * 2^-106: three roundings, u each.
double bound_per_weight(std::size_t terms, const mpz_class& denominator) {
  static_assert(correct_rounding::largest_degree <= 5,
                "the bound's proof counts products of at most 5 entries");
  const double n = static_cast<double>(terms + 4);
  const double bound = (3 * n * n + 10 * n + 30) / denominator.get_d();
  return std::nextafter(std::nextafter(bound, 1e300), 1e300);
}

namespace {

// The factor list of a monomial, for the exact fallback's table: "{0, 0, 3}".
std::string factor_list(Monomial m) {
  std::string text;
  for (int k = 0; k < expansion::largest_mode_count; ++k)
    for (int e = 0; e < m.exponent(k); ++e) text += (text.empty() ? "" : ", ") + std::to_string(k);
  return "{" + text + "}";
}

struct CorrectlyRounded {
  std::string product_steps;  // rows of the table of products
  std::string terms;          // rows of the table of terms
  std::string coefficients;   // rows of the table of coefficients, A_0 first
  std::string blocks;         // rows of the table of blocks, and of its three tables of rows
  std::string lane_multiples, lane_halves, lane_products;
  std::size_t step_count = 0, block_count = 0, lane_rows = 0;
  int largest_degree = 0;
  std::size_t most_terms = 0;
};

// The evaluation's tables hold indices in 16 and 8 bits and sums of bounded size and degree
// (correct_rounding_limits.h): a table beyond them stops the generator rather than the build or
// a result.
void require(bool holds, const std::string& what) {
  if (!holds) throw std::logic_error("the correctly rounded evaluation cannot take " + what);
}

// m = high + low with each at most 26 significant bits, for Veltkamp/Dekker products: high is m
// rounded to 26 significant bits (ties away from zero), so |low| is at most half a unit of
// high's last bit, 2^(bits - 27), and has at most 26 bits too.
std::pair<mpz_class, mpz_class> halves(const mpz_class& m) {
  constexpr long half_bits = 26;
  const long bits = static_cast<long>(mpz_sizeinbase(m.get_mpz_t(), 2));
  if (m == 0 || bits <= half_bits) return {m, 0};
  const mpz_class unit = mpz_class(1) << static_cast<unsigned long>(bits - half_bits);
  mpz_class high = (abs(m) + unit / 2) / unit * unit;
  if (m < 0) high = -high;
  return {high, m - high};
}

// The significant bits of an integer: those from its highest set bit to its lowest.
long significant_bits(const mpz_class& m) {
  if (m == 0) return 0;
  return static_cast<long>(mpz_sizeinbase(m.get_mpz_t(), 2)) -
         static_cast<long>(mpz_scan1(m.get_mpz_t(), 0));
}

std::string lane_list(const std::vector<std::string>& lanes) {
  std::string text;
  for (const auto& lane : lanes) text += (text.empty() ? "" : ", ") + lane;
  return "{" + text + "}";
}

// A coefficient with terms, as the lanes take it.
struct Sum {
  int coefficient;  // index in the coefficient table
  std::string name;
  IntegerTerms form;
  // Its terms in the order of its lane's rows: those whose multiple is its own high half
  // (at most 26 significant bits) first, which take a shorter Veltkamp/Dekker product.
  std::vector<std::pair<mpz_class, Monomial>> rows;
  std::size_t short_terms = 0;
};

// The product steps in chunks of block_lanes, into code.product_steps; returns each product's
// index (the entries first, then one a step).
std::map<std::uint64_t, int> chunked_product_steps(const ProductPlan& products, int modes,
                                                   CorrectlyRounded& code) {
  constexpr int lanes = correct_rounding::block_lanes;
  // The steps by degree, each degree's steps filled up to whole chunks of block_lanes with
  // copies of its last (a product no term uses): every step's left factor, of a lower degree,
  // is then formed in an earlier chunk.
  std::vector<ProductPlan::Step> steps = products.steps();
  std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) {
    return a.product.degree() < b.product.degree();
  });
  std::vector<ProductPlan::Step> chunked;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    chunked.push_back(steps[i]);
    const bool last_of_degree =
        i + 1 == steps.size() || steps[i + 1].product.degree() != steps[i].product.degree();
    while (last_of_degree && chunked.size() % lanes != 0) chunked.push_back(steps[i]);
  }
  // Products by index: the entries first, then one per step.
  std::map<std::uint64_t, int> index;
  for (int k = 0; k < modes; ++k) index[Monomial::entry(k).packed] = k;
  for (const auto& step : chunked) {
    require(2 * (modes + code.step_count) <= std::numeric_limits<std::uint16_t>::max(),
            "more than 32767 products");
    const bool copy = index.count(step.product.packed) > 0;
    code.product_steps += "    {" + std::to_string(index.at(step.left.packed)) + ", " +
                          std::to_string(step.entry) + "},  // " + products.name(step.product) +
                          (copy ? " again, to fill the chunk" : "") + "\n";
    if (!copy) index[step.product.packed] = modes + static_cast<int>(code.step_count);
    ++code.step_count;
  }
  return index;
}

// Every coefficient's terms and its sum (first term, count, denominator and bound constant),
// into code.terms and code.coefficients; returns the coefficients with terms.
std::vector<Sum> coefficient_sums(const SeriesSet& table, CorrectlyRounded& code) {
  std::vector<Sum> sums;
  int first = 0, coefficient = 0;
  for (Series s : expansion::all_series) {
    for (std::size_t j = 0; j < table[s].size(); ++j, ++coefficient) {
      const std::string name =
          std::string(1, expansion::series_letter(s)) + "_" + std::to_string(j);
      if (table[s][j].is_zero()) {
        code.coefficients += "    {0, 0, 1.0, 0.0},  // " + name + " = 0\n";
        continue;
      }
      const IntegerTerms form = integer_terms(table[s][j]);
      require(form.terms.size() <= correct_rounding::most_terms,
              name + " with " + std::to_string(form.terms.size()) + " terms (at most " +
                  std::to_string(correct_rounding::most_terms) + ")");
      require(first + form.terms.size() <= std::numeric_limits<std::uint16_t>::max(),
              "more than 65535 terms");
      require(coefficient <= std::numeric_limits<std::uint8_t>::max(),
              "more than 256 coefficients");
      code.most_terms = std::max(code.most_terms, form.terms.size());
      for (const auto& [integer, monomial] : form.terms) {
        require(monomial.degree() <= correct_rounding::largest_degree,
                name + " term " + monomial.to_string() + " of degree " +
                    std::to_string(monomial.degree()) + " (at most " +
                    std::to_string(correct_rounding::largest_degree) + ")");
        code.largest_degree = std::max(code.largest_degree, monomial.degree());
        code.terms += "    {" + integer_literal(integer) + ", " +
                      std::to_string(monomial.degree()) + ", " + factor_list(monomial) + "},\n";
      }
      const double bound = bound_per_weight(form.terms.size(), form.denominator);
      code.coefficients += "    {" + std::to_string(first) + ", " +
                           std::to_string(form.terms.size()) + ", " +
                           integer_literal(form.denominator) + ", " + double_literal(bound) +
                           "},  // " + name + "\n";
      first += static_cast<int>(form.terms.size());
      Sum sum{coefficient, name, form, form.terms, 0};
      const auto long_terms =
          std::stable_partition(sum.rows.begin(), sum.rows.end(),
                                [](const auto& term) { return halves(term.first).second == 0; });
      sum.short_terms = static_cast<std::size_t>(long_terms - sum.rows.begin());
      sums.push_back(std::move(sum));
    }
  }
  return sums;
}

// The sums side by side, block_lanes to a block, into code's tables of blocks and of their
// rows: longest first, so that the lanes of a block have about as many terms each and few rows
// are filled with zeros.
void lane_blocks(std::vector<Sum> sums, const std::map<std::uint64_t, int>& index,
                 CorrectlyRounded& code) {
  constexpr int lanes = correct_rounding::block_lanes;
  std::stable_sort(sums.begin(), sums.end(), [](const Sum& a, const Sum& b) {
    return a.form.terms.size() > b.form.terms.size();
  });
  for (std::size_t b = 0; b < sums.size(); b += lanes) {
    std::vector<const Sum*> block;
    for (std::size_t k = b; k < b + lanes; ++k)
      block.push_back(k < sums.size() ? &sums[k] : nullptr);
    std::size_t rows = 0;
    std::vector<std::string> terms, short_terms, coefficients, names;
    for (const Sum* sum : block) {
      rows = std::max(rows, sum ? sum->form.terms.size() : 0);
      terms.push_back(std::to_string(sum ? sum->form.terms.size() : 0));
      short_terms.push_back(std::to_string(sum ? sum->short_terms : 0));
      coefficients.push_back(std::to_string(sum ? sum->coefficient : 0));
      names.push_back(sum ? sum->name : "none");
    }
    require(code.lane_rows + rows <= std::numeric_limits<std::uint16_t>::max(),
            "more than 65535 rows of blocks");
    code.blocks += "    {" + std::to_string(code.lane_rows) + ", " + lane_list(terms) + ", " +
                   lane_list(short_terms) + ", " + lane_list(coefficients) + "},  // " +
                   lane_list(names) + "\n";
    for (std::size_t r = 0; r < rows; ++r) {
      std::vector<std::string> multiples, highs, lows, indices;
      for (const Sum* sum : block) {
        const bool term = sum && r < sum->rows.size();
        const mpz_class multiple = term ? sum->rows[r].first : mpz_class(0);
        const auto [high, low] = halves(multiple);
        require(
            significant_bits(high) <= 26 && significant_bits(low) <= 26 && high + low == multiple,
            "a multiple that does not split in 26-bit halves");
        multiples.push_back(integer_literal(multiple));
        highs.push_back(integer_literal(high));
        lows.push_back(integer_literal(low));
        indices.push_back(std::to_string(term ? 2 * index.at(sum->rows[r].second.packed) : 0));
      }
      code.lane_multiples += "    {" + lane_list(multiples) + "},\n";
      code.lane_halves += "    {{" + lane_list(highs) + "}, {" + lane_list(lows) + "}},\n";
      code.lane_products += "    {" + lane_list(indices) + "},\n";
    }
    code.lane_rows += rows;
    ++code.block_count;
  }
}

CorrectlyRounded correctly_rounded_tables(const SeriesSet& table, const ProductPlan& products,
                                          int modes) {
  CorrectlyRounded code;
  const std::map<std::uint64_t, int> index = chunked_product_steps(products, modes, code);
  lane_blocks(coefficient_sums(table, code), index, code);
  return code;
}

// end_series.h after its banner: the shape constants (recorded in `shape` as they are
// declared), the rows' types and end_series_plain.
std::string end_series_header(const SeriesSet& table, const expansion::TableDefinition& definition,
                              std::vector<ShapeConstant>& shape) {
  std::string text = "// Entries read from the mode vector: p_0 ... p_" +
                     std::to_string(definition.modes - 1) + ".\n";
  text += shape_constant(shape, "end_series_modes", definition.modes);
  text +=
      "// Scaled coefficients per row: 0 ... " + std::to_string(definition.largest_index()) + ".\n";
  text += shape_constant(shape, "end_series_coefficients", definition.coefficients);
  text += "// The rows: A, B, C and D.\n";
  text +=
      shape_constant(shape, "end_series_row_count", static_cast<int>(expansion::all_series.size()));
  return text +
         "// The order-weight budget of each row, A, B, C and D: no term weighs "
         "more.\ninline constexpr int end_series_weight_budgets[end_series_row_count] = "
         "{" +
         weight_budgets(definition) +
         "};\n\n// The four rows, each end_series_coefficients doubles, named so "
         "that no call can swap them.\nstruct EndSeriesRows {\n  double* a;\n  "
         "double* b;\n  double* c;\n  double* d;\n};\n\n"
         "// The four rows' own storage, for a caller that holds them: row[0] is A.\n"
         "struct EndSeriesValues {\n  double row[end_series_row_count]"
         "[end_series_coefficients];\n  EndSeriesRows rows() { return {row[0], row[1], "
         "row[2], row[3]}; }\n};\n\n"
         "// Reads p[0 .. end_series_modes - 1] once and writes the rows a, b, c "
         "and d in that order,\n// each from coefficient 0 up: each coefficient "
         "as one sum of integer multiples of\n// products of entries, divided once "
         "by a positive integer, in doubles. Identically zero,\n// and written as "
         "+0 for every input: " +
         zero_coefficients(table) +
         ".\nvoid end_series_plain(EndSeriesRows rows, const double* p);\n";
}

// end_series_tables.h after its includes: the tables of the correctly rounded evaluation.
std::string end_series_tables_header(const CorrectlyRounded& rounded, int modes_count) {
  const std::string modes = std::to_string(modes_count);
  return "// The tables of the correctly rounded evaluation of the same coefficients.\n"
         "//\n// The most factors of a product and the most terms of a coefficient here.\n"
         "inline constexpr int end_series_largest_degree = " +
         std::to_string(rounded.largest_degree) +
         ";\ninline constexpr int end_series_most_terms = " + std::to_string(rounded.most_terms) +
         ";\n\n// The products of entries that the terms use: products[k] is entry k for "
         "k < " +
         modes + ", and\n// product " + modes +
         " + i is products[left] times p[entry] of step i. The steps come in chunks of " +
         std::to_string(correct_rounding::block_lanes) +
         ",\n// each using products of earlier chunks only.\n"
         "inline constexpr int end_series_product_count = " +
         modes + " + " + std::to_string(rounded.step_count) +
         ";\ninline constexpr correct_rounding::ProductStep end_series_product_steps[] = "
         "{\n" +
         rounded.product_steps +
         "};\n\n// Every term of every coefficient, for the exact fallback: its integer "
         "multiple and its\n// product's factors.\n"
         "inline constexpr correct_rounding::ProductTerm end_series_terms[] = {\n" +
         rounded.terms +
         "};\n\n// Each coefficient's terms (first, count), denominator and error bound "
         "constant: the\n// rows of A, B, C and D, each from coefficient 0 up.\n"
         "inline constexpr correct_rounding::Coefficient\n"
         "    end_series_coefficient_sums[end_series_row_count * end_series_coefficients] = "
         "{\n" +
         rounded.coefficients +
         "};\n\n// The same sums side by side: blocks of coefficients, one a lane (its "
         "terms, those with\n// multiples of at most 26 bits, and its coefficient), and "
         "the rows of every block: each\n// lane's multiple, the multiple's 26-bit halves, "
         "and "
         "where its product lies among the products as\n// pairs (hi, lo).\ninline constexpr "
         "int end_series_block_count = " +
         std::to_string(rounded.block_count) +
         ";\ninline constexpr correct_rounding::LaneBlock "
         "end_series_blocks[end_series_block_count] = {\n" +
         rounded.blocks +
         "};\ninline constexpr int end_series_lane_rows = " + std::to_string(rounded.lane_rows) +
         ";\ninline constexpr correct_rounding::LaneDoubles "
         "end_series_lane_multiples[end_series_lane_rows] = {\n" +
         rounded.lane_multiples +
         "};\ninline constexpr correct_rounding::LaneHalves "
         "end_series_lane_halves[end_series_lane_rows] = {\n" +
         rounded.lane_halves +
         "};\ninline constexpr correct_rounding::LaneProducts "
         "end_series_lane_products[end_series_lane_rows] = {\n" +
         rounded.lane_products + "};\n";
}

}  // namespace

Unit end_series_unit(const SeriesSet& table, const expansion::TableDefinition& definition) {
  // One plan of products for both evaluations.
  const ProductPlan products(table, 'p');
  const Code code = end_series_body(table, products, definition.modes);
  const CorrectlyRounded rounded = correctly_rounded_tables(table, products, definition.modes);
  const std::string banner_text = banner("The end-point series A, B, C and D", code);
  Unit unit;
  unit.module = "endseries";
  unit.files.push_back(
      {"end_series.h", wrap_arithmetic_header(unit.module, "end_series.h", banner_text,
                                              end_series_header(table, definition, unit.shape))});
  unit.files.push_back({"end_series.cpp",
                        unit_source(unit.module, "end_series.h", banner_text,
                                    "void end_series_plain(EndSeriesRows rows, const double* p) {\n"
                                    "  double* const a = rows.a;\n  double* const b = rows.b;\n"
                                    "  double* const c = rows.c;\n  double* const d = rows.d;\n" +
                                        wrapped(code.text) + "}\n")});
  unit.files.push_back(
      {"end_series_tables.h", wrap_header(unit.module, "end_series_tables.h", banner_text,
                                          "#include \"endseries/generated/end_series.h\"\n#include "
                                          "\"endseries/correct_rounding_limits.h\"\n",
                                          end_series_tables_header(rounded, definition.modes))});
  return unit;
}

Unit residual_sums_unit(const SeriesSet& table, const expansion::TableDefinition& definition,
                        const std::vector<expansion::ResidualWeight>& weights) {
  std::vector<double> weight_values;
  std::string weight_list;
  for (const auto& w : weights) {
    const std::string literal = w.literal;
    const mpq_class exact = exact_literal(literal);
    weight_values.push_back(nearest_double(exact));
    weight_list += "    " + double_literal(weight_values.back()) + ",  // " + literal + "\n";
  }
  const Code code = residual_sums_body(table, definition.modes, weight_values);
  const std::string banner_text = banner("The residual sums of the end-point series", code);
  Unit unit;
  unit.module = "endresid";
  std::string shape = "// Entries read from the mode vector: q_0 ... q_" +
                      std::to_string(definition.modes - 1) + ".\n";
  shape += shape_constant(unit.shape, "residual_modes", definition.modes);
  shape += "// Residual coefficients per series: 0 ... " +
           std::to_string(definition.largest_index()) + ".\n";
  shape += shape_constant(unit.shape, "residual_coefficients", definition.coefficients);
  unit.files.push_back(
      {"residual_sums.h",
       wrap_arithmetic_header(
           unit.module, "residual_sums.h", banner_text,
           shape +
               "\n// The weight of each residual coefficient in its sum: the nearest double of "
               "the literal\n// beside it.\ninline constexpr double residual_weights[" +
               std::to_string(weights.size()) + "] = {\n" + weight_list +
               "};\n\n// r_A, r_B, r_C and r_D, named so that no caller can swap them.\n"
               "struct ResidualSums {\n  double a;\n  double b;\n  double c;\n  double d;\n};\n\n"
               "// The four residual sums of q[0 .. " +
               std::to_string(definition.modes - 1) +
               "]: each coefficient c_k is a sum of terms (its rational\n// rounded to the nearest "
               "double) * (product of entries), and r = c_0 + w_1 c_1 + ... is added\n// from left "
               "to right.\nResidualSums residual_sums(const double* q);\n")});
  unit.files.push_back(
      {"residual_sums.cpp", unit_source(unit.module, "residual_sums.h", banner_text,
                                        "ResidualSums residual_sums(const double* q) {\n" +
                                            wrapped(code.text) + "}\n")});
  return unit;
}

Unit::File shape_constants_file(const Unit& unit) {
  std::string text =
      std::string(
          "# GENERATED FILE: DO NOT EDIT.\n#\n# The shape constants of the generated units, "
          "as CMake variables of the names and values\n# their headers declare (inline "
          "constexpr int), for the declarations of the C library's header,\n# written by "
          "the table generator with the units:\n#   ") +
      write_units_command + "\n";
  for (const ShapeConstant& constant : unit.shape)
    text += "set(" + constant.name + " " + std::to_string(constant.value) + ")  # " +
            unit.files.front().name + "\n";
  return {"shape_constants.cmake", text};
}

}  // namespace table_code
