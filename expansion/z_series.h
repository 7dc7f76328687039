// Power series in z = 1/(2s) with polynomial coefficients, cut after a fixed order.
#ifndef EXPANSION_Z_SERIES_H
#define EXPANSION_Z_SERIES_H

#include <vector>

#include "expansion/polynomial.h"

namespace expansion {

class ZSeries {
 public:
  // Coefficients of z^0 ... z^order, all zero.
  explicit ZSeries(int order) : coefficients_(order + 1) {}
  static ZSeries one(int order);

  int order() const { return static_cast<int>(coefficients_.size()) - 1; }
  Polynomial& operator[](int n) { return coefficients_[n]; }
  const Polynomial& operator[](int n) const { return coefficients_[n]; }

  ZSeries& add_scaled(const ZSeries& other, const mpq_class& factor);
  // This series times z (the top coefficient falls off).
  ZSeries times_z() const;

 private:
  std::vector<Polynomial> coefficients_;
};

ZSeries multiply(const ZSeries& a, const ZSeries& b, int weight_limit);
// 1/a for a series whose constant term is 1.
ZSeries reciprocal(const ZSeries& a, int weight_limit);
// exp(a) for a series whose constant term is 0.
ZSeries exponential(const ZSeries& a, int weight_limit);

}  // namespace expansion

#endif
