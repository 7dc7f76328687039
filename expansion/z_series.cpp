/*
 * Series arithmetic in z in which a result keeps the order of its first operand and higher powers
 * are dropped. The reciprocal and the exponential find their coefficients in ascending order, each
 * from those already found, and neither checks the constant term it requires of its argument.
 */
#include "expansion/z_series.h"

namespace expansion {

ZSeries ZSeries::one(int order) {
  ZSeries s(order);
  s[0] = Polynomial::constant(1);
  return s;
}

ZSeries& ZSeries::add_scaled(const ZSeries& other, const mpq_class& factor) {
  for (int n = 0; n <= order() && n <= other.order(); ++n)
    coefficients_[n].add_scaled(other[n], factor);
  return *this;
}

ZSeries ZSeries::times_z() const {
  ZSeries s(order());
  for (int n = 1; n <= order(); ++n) s[n] = coefficients_[n - 1];
  return s;
}

ZSeries multiply(const ZSeries& a, const ZSeries& b, int weight_limit) {
  ZSeries product(a.order());
  for (int i = 0; i <= a.order(); ++i) {
    if (a[i].is_zero()) continue;
    for (int j = 0; i + j <= a.order() && j <= b.order(); ++j) {
      if (!b[j].is_zero()) product[i + j] += multiply(a[i], b[j], weight_limit);
    }
  }
  return product;
}

ZSeries reciprocal(const ZSeries& a, int weight_limit) {
  // r_0 = 1, r_n = -sum_{k=1..n} a_k r_{n-k}
  ZSeries r = ZSeries::one(a.order());
  for (int n = 1; n <= a.order(); ++n) {
    // Each r[n - k] is final by now, since k starts at 1.
    for (int k = 1; k <= n; ++k) r[n] -= multiply(a[k], r[n - k], weight_limit);
  }
  return r;
}

ZSeries exponential(const ZSeries& a, int weight_limit) {
  // E' = a' E: n E_n = sum_{k=1..n} k a_k E_{n-k}
  ZSeries e = ZSeries::one(a.order());
  for (int n = 1; n <= a.order(); ++n) {
    // a[0] is never read. For n = 2 the sum is a_1 e_1 / 2 + a_2, which is a_1^2 / 2 + a_2.
    for (int k = 1; k <= n; ++k) {
      mpq_class factor(k, n);
      factor.canonicalize();  // GMP's rational operations expect lowest terms
      e[n].add_scaled(multiply(a[k], e[n - k], weight_limit), factor);
    }
  }
  return e;
}

}  // namespace expansion
