#include "expansion/tables.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace expansion {

const TableDefinition end_series_definition = {14, 8, {{{1, 16}, {1, 16}, {1, 14}, {1, 16}}}};
const TableDefinition residual_definition = {16, 9, {{{17, 18}, {17, 18}, {15, 16}, {17, 18}}}};

// w_k = 1/(2k+1)!!, k = 0 ... 8. w_0 to w_2 are the nearest doubles of the fractions; w_3 to w_8
// are the nearest doubles of these rounded decimals, not of the fractions, and the results depend
// on it: a lone q_15 leaves about -2.06e-8 in r_B, which exact weights would cancel to 0
// (pinned by ResidualEstimate.KnownSumsAndMeasures, case "q15 = 1").
const std::vector<ResidualWeight>& residual_weights() {
  static const std::vector<ResidualWeight> weights = {
      {"1"},                    // w_0 = 1
      {"1/3"},                  // w_1 = 1/3!!
      {"1/15"},                 // w_2 = 1/5!!
      {"0.00952380952380952"},  // w_3 ~ 1/105, a 15-digit decimal
      {"0.00105820105820106"},  // w_4 ~ 1/945, a 15-digit decimal
      {"9.62000962001e-05"},    // w_5 ~ 1/10395, a 12-digit decimal
      {"7.40000740001e-06"},    // w_6 ~ 1/135135, a 12-digit decimal
      {"4.9333382667e-07"},     // w_7 ~ 1/2027025, an 11-digit decimal
      {"2.9019636863e-08"},     // w_8 ~ 1/34459425, an 11-digit decimal
  };
  return weights;
}

int TableDefinition::weight_limit() const {
  int heaviest = 0;
  for (const WeightCut& c : cut) heaviest = std::max(heaviest, c.heaviest);
  return heaviest;
}

const std::vector<Deviation>& end_series_deviations() {
  // D_5 holds two quartic terms that the mirror image of A_5 does not give: deliberate values in
  // place of the rule's 1/1152 p_0^4 and 1/3200 p_1^4 (pinned by
  // EndSeriesTable.DIsTheMirrorOfAButForTwoTermsOfD5 and the row D of p_0 = 1).
  static const std::vector<Deviation> deviations = {
      {Series::D, 5, Monomial::of({{0, 4}}), Edit::Replace, "139/160160"},
      {Series::D, 5, Monomial::of({{1, 4}}), Edit::Replace, "5/16016"},
  };
  return deviations;
}

const std::vector<Deviation>& residual_deviations() {
  static const std::vector<Deviation> deviations = {
      // Each pinned by ResidualTable.TheFiveDeviations; all are deliberate values, not corrections.
      // c_{D,5}: two window terms traded for one far above the window.
      {Series::D, 5, Monomial::of({{1, 1}, {2, 1}, {5, 1}}), Edit::Remove, nullptr},
      {Series::D, 5, Monomial::of({{1, 2}, {6, 1}}), Edit::Remove, nullptr},
      {Series::D, 5, Monomial::of({{1, 3}, {2, 1}, {5, 1}}), Edit::Add, "29/40"},
      // c_{D,6}: the opposite sign of the mirror rule's +1/56.
      {Series::D, 6, Monomial::of({{0, 1}, {1, 2}, {3, 1}}), Edit::Replace, "-1/56"},
      // c_{A,7} and c_{B,4} also carry terms of weight 15 and 16 from within the budget.
      {Series::A, 7, Monomial::of({{1, 1}, {2, 1}, {3, 1}}), Edit::TakeFromEndSeries, nullptr},
      {Series::A, 7, Monomial::of({{1, 1}, {2, 1}, {4, 1}}), Edit::TakeFromEndSeries, nullptr},
      {Series::A, 7, Monomial::of({{1, 1}, {3, 2}}), Edit::TakeFromEndSeries, nullptr},
      {Series::B, 4, Monomial::of({{4, 1}, {6, 1}}), Edit::TakeFromEndSeries, nullptr},
      // c_{C,6}: a window term left out.
      {Series::C, 6, Monomial::of({{0, 1}, {1, 1}, {6, 1}}), Edit::Remove, nullptr},
  };
  return deviations;
}

SeriesSet rule_table(const TableDefinition& definition) {
  SeriesSet table = transfer_matrix_expansion(definition.modes, definition.largest_index(),
                                              definition.weight_limit());
  for (Series s : all_series) {
    const WeightCut cut = definition.cut[static_cast<int>(s)];
    for (Polynomial& coefficient : table[s])
      coefficient = coefficient.weights_between(cut.lightest, cut.heaviest);
  }
  return table;
}

void apply_deviations(SeriesSet& table, const std::vector<Deviation>& deviations,
                      const SeriesSet* end_series) {
  for (const Deviation& d : deviations) {
    Polynomial& coefficient = table[d.series].at(d.index);
    const bool present = coefficient.coefficient(d.monomial) != 0;
    const std::string where = std::string(1, series_letter(d.series)) + "_" +
                              std::to_string(d.index) + " " + d.monomial.to_string();
    const bool expects_present = d.edit == Edit::Replace || d.edit == Edit::Remove;
    if (present != expects_present)
      throw std::logic_error("deviation in " + where + " does not fit the rule's table");
    switch (d.edit) {
      case Edit::Replace:
      case Edit::Add: {
        mpq_class value(d.value);
        value.canonicalize();
        coefficient.set_coefficient(d.monomial, value);
        break;
      }
      case Edit::Remove:
        coefficient.set_coefficient(d.monomial, 0);
        break;
      case Edit::TakeFromEndSeries: {
        if (end_series == nullptr) throw std::logic_error("no endseries table for " + where);
        const mpq_class value = (*end_series)[d.series].at(d.index).coefficient(d.monomial);
        if (value == 0) throw std::logic_error("endseries has no term for " + where);
        coefficient.set_coefficient(d.monomial, value);
        break;
      }
    }
  }
}

SeriesSet end_series_table() {
  SeriesSet table = rule_table(end_series_definition);
  apply_deviations(table, end_series_deviations(), nullptr);
  return table;
}

SeriesSet residual_table() {
  return residual_table(end_series_table());
}

SeriesSet residual_table(const SeriesSet& end_series) {
  SeriesSet table = rule_table(residual_definition);
  apply_deviations(table, residual_deviations(), &end_series);
  return table;
}

}  // namespace expansion
