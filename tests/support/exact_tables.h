// The exact tables as the tests take them: made once for a test program, and the search for
// mode vectors on which a coefficient almost cancels.
#ifndef TESTS_EXACT_TABLES_H
#define TESTS_EXACT_TABLES_H

#include <cmath>
#include <vector>

#include "expansion/tables.h"

namespace exact_tables {

// endseries's tables, as the rule gives them and with their listed deviations; endresid's.
inline const expansion::SeriesSet& end_series() {
  static const expansion::SeriesSet table = expansion::end_series_table();
  return table;
}
inline const expansion::SeriesSet& end_series_rule() {
  static const expansion::SeriesSet table = expansion::rule_table(expansion::end_series_definition);
  return table;
}
inline const expansion::SeriesSet& residual() {
  static const expansion::SeriesSet table = expansion::residual_table();
  return table;
}

// The entries of the linear terms of a coefficient, in order.
inline std::vector<int> linear_entries(const expansion::Polynomial& coefficient) {
  std::vector<int> entries;
  for (const auto& term : coefficient.terms())
    if (term.monomial.degree() == 1)
      for (int e = 0; e < expansion::largest_mode_count; ++e)
        if (term.monomial.exponent(e) == 1) entries.push_back(e);
  return entries;
}

// Moves p[k], an entry of a linear term of `coefficient`, so that the coefficient almost
// cancels: Newton steps on its exact value, each slope from a move of p[k] by 2^-30 of its size.
inline void cancel(const expansion::Polynomial& coefficient, std::vector<double>& p, int k,
                   int steps) {
  for (int step = 0; step < steps; ++step) {
    const mpq_class value = coefficient.value_at({p.begin(), p.end()});
    if (value == 0) return;
    std::vector<double> moved = p;
    moved[k] += std::ldexp(std::fabs(p[k]) + 1, -30);
    const mpq_class slope = (coefficient.value_at({moved.begin(), moved.end()}) - value) /
                            (mpq_class(moved[k]) - mpq_class(p[k]));
    if (slope == 0) return;
    p[k] -= mpq_class(value / slope).get_d();
  }
}

}  // namespace exact_tables

#endif
