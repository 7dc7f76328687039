/*
 * Exact arithmetic on sparse polynomials, each held as one vector of terms sorted by monomial,
 * with no monomial twice and no zero coefficient. Every operation keeps that form: the filters
 * copy terms in order, add_scaled merges two sorted lists, and multiply sorts its raw products
 * before joining equal ones. Lookups rely on it for their binary search, and equality relies on it
 * because equal polynomials then have identical term lists.
 */
#include "expansion/polynomial.h"

#include <algorithm>

namespace expansion {

Polynomial Polynomial::constant(const mpq_class& value) {
  return term(Monomial{}, value);
}

// A zero coefficient gives the empty polynomial, so constant(0) is the zero polynomial too.
Polynomial Polynomial::term(Monomial monomial, const mpq_class& coefficient) {
  Polynomial p;
  if (coefficient != 0) p.terms_.push_back({monomial, coefficient});
  return p;
}

mpq_class Polynomial::value_at(const std::vector<mpq_class>& entries) const {
  mpq_class sum = 0;
  for (const auto& term : terms_) {
    mpq_class product = term.coefficient;
    // An entry is read only where its exponent is positive, so entries may be short; at() throws
    // std::out_of_range if one that occurs is absent.
    for (int k = 0; k < largest_mode_count; ++k)
      for (int e = 0; e < term.monomial.exponent(k); ++e) product *= entries.at(k);
    sum += product;
  }
  return sum;
}

mpq_class Polynomial::coefficient(Monomial monomial) const {
  auto at = std::lower_bound(terms_.begin(), terms_.end(), monomial,
                             [](const Term& t, Monomial m) { return t.monomial < m; });
  return at != terms_.end() && at->monomial == monomial ? at->coefficient : mpq_class(0);
}

// A linear merge of two sorted lists. other may be *this: the monomials then match at every step,
// so no term is moved away before it is read.
void Polynomial::add_scaled(const Polynomial& other, const mpq_class& factor) {
  if (other.terms_.empty() || factor == 0) return;
  std::vector<Term> sum;
  sum.reserve(terms_.size() + other.terms_.size());
  auto a = terms_.begin();
  auto b = other.terms_.begin();
  while (a != terms_.end() || b != other.terms_.end()) {
    // The end of b is tested before b is dereferenced; past this branch b is known to be valid,
    // and only a can have run out.
    if (b == other.terms_.end() || (a != terms_.end() && a->monomial < b->monomial)) {
      sum.push_back(std::move(*a++));
    } else if (a == terms_.end() || b->monomial < a->monomial) {
      sum.push_back({b->monomial, factor * b->coefficient});
      ++b;
    } else {
      // Terms that cancel are dropped here, so p -= p leaves no terms.
      mpq_class c = a->coefficient + factor * b->coefficient;
      if (c != 0) sum.push_back({a->monomial, std::move(c)});
      ++a, ++b;
    }
  }
  terms_ = std::move(sum);
}

Polynomial Polynomial::scaled(const mpq_class& factor) const {
  Polynomial p;
  // Multiplying the terms by 0 would leave zero coefficients in the list, so this case returns
  // early.
  if (factor == 0) return p;
  p.terms_ = terms_;
  for (Term& t : p.terms_) t.coefficient *= factor;
  return p;
}

Polynomial Polynomial::weights_between(int lightest, int heaviest) const {
  Polynomial p;
  for (const Term& t : terms_) {
    const int w = t.monomial.weight();
    if (w >= lightest && w <= heaviest) p.terms_.push_back(t);
  }
  return p;
}

Polynomial Polynomial::of_degree(int degree) const {
  Polynomial p;
  for (const Term& t : terms_)
    if (t.monomial.degree() == degree) p.terms_.push_back(t);
  return p;
}

void Polynomial::set_coefficient(Monomial monomial, const mpq_class& coefficient) {
  auto at = std::lower_bound(terms_.begin(), terms_.end(), monomial,
                             [](const Term& t, Monomial m) { return t.monomial < m; });
  const bool present = at != terms_.end() && at->monomial == monomial;
  // Zero means removal, and removing an absent monomial changes nothing.
  if (coefficient == 0) {
    if (present) terms_.erase(at);
  } else if (present) {
    at->coefficient = coefficient;
  } else {
    // The lower bound is the place that keeps the list sorted.
    terms_.insert(at, {monomial, coefficient});
  }
}

bool operator==(const Polynomial& a, const Polynomial& b) {
  // The form of std::equal with both ends also compares the lengths.
  return std::equal(a.terms_.begin(), a.terms_.end(), b.terms_.begin(), b.terms_.end(),
                    [](const Term& x, const Term& y) {
                      return x.monomial == y.monomial && x.coefficient == y.coefficient;
                    });
}

std::string Polynomial::to_string(char name) const {
  if (terms_.empty()) return "0";
  std::string text;
  for (const Term& t : terms_) {
    if (!text.empty()) text.append("; ");
    text.append(t.coefficient.get_str());
    text.append(" ");
    text.append(t.monomial.to_string(name));
  }
  return text;
}

Polynomial multiply(const Polynomial& a, const Polynomial& b, int weight_limit) {
  Polynomial product;
  if (a.terms_.empty() || b.terms_.empty()) return product;
  // b's terms by increasing weight, so each row of products stops at the first one too heavy.
  std::vector<std::pair<int, const Term*>> lighter_first;
  lighter_first.reserve(b.terms_.size());
  for (const Term& t : b.terms_) lighter_first.push_back({t.monomial.weight(), &t});
  std::sort(lighter_first.begin(), lighter_first.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<Term> raw;
  for (const Term& x : a.terms_) {
    // With a limit of 16 and x = p_0 of weight 3, room is 13: p_10 of weight 13 is kept and p_11
    // stops the row. A negative room admits nothing.
    const int room = weight_limit - x.monomial.weight();
    for (const auto& [w, y] : lighter_first) {
      if (w > room) break;
      raw.push_back({x.monomial * y->monomial, x.coefficient * y->coefficient});
    }
  }
  std::sort(raw.begin(), raw.end(),
            [](const Term& x, const Term& y) { return x.monomial < y.monomial; });
  // A coefficient is complete only when a different monomial follows, so the zero check waits
  // until then; the last term gets its check after the loop.
  for (Term& t : raw) {
    if (!product.terms_.empty() && product.terms_.back().monomial == t.monomial) {
      product.terms_.back().coefficient += t.coefficient;
    } else {
      if (!product.terms_.empty() && product.terms_.back().coefficient == 0)
        product.terms_.pop_back();
      product.terms_.push_back(std::move(t));
    }
  }
  if (!product.terms_.empty() && product.terms_.back().coefficient == 0) product.terms_.pop_back();
  return product;
}

}  // namespace expansion
