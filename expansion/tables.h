// The coefficient tables of the modules: which modes, coefficients and order weights each one
// takes from the transfer-matrix rule, and the listed places where a table departs from it.
#ifndef EXPANSION_TABLES_H
#define EXPANSION_TABLES_H

#include <array>
#include <vector>

#include "expansion/transfer_rule.h"

namespace expansion {

struct WeightCut {
  int lightest;
  int heaviest;
};

// The one place that states a table's shape: the generated units take their counts from here.
struct TableDefinition {
  int modes;                     // entries p_0 ... p_{modes-1} read from the mode vector
  int coefficients;              // scaled coefficients 0 ... coefficients-1 per series
  std::array<WeightCut, 4> cut;  // per series, in the order A, B, C, D
  int weight_limit() const;      // the heaviest weight any series keeps
  int largest_index() const { return coefficients - 1; }
};

// endseries: 14 modes, coefficients 0 to 7, budgets 16 (A, B, D) and 14 (C).
extern const TableDefinition end_series_definition;
// endresid: 16 modes, coefficients 0 to 8, the two weights just above each budget.
extern const TableDefinition residual_definition;

// The weight w_k of residual coefficient k in the residual sums r = sum_k w_k c_k, one per
// coefficient of residual_definition, as the decimal or fraction each is read from.
struct ResidualWeight {
  const char* literal;
};
const std::vector<ResidualWeight>& residual_weights();

enum class Edit {
  Replace,            // the rule's term takes another coefficient
  Remove,             // the rule's term is left out
  Add,                // a term the rule does not give
  TakeFromEndSeries,  // the term of the same product in the endseries table
};

struct Deviation {
  Series series;
  int index;
  Monomial monomial;
  Edit edit;
  const char* value;  // for Replace and Add, an exact fraction
};

const std::vector<Deviation>& end_series_deviations();
const std::vector<Deviation>& residual_deviations();

// What the rule gives for a table, each series cut to its weights.
SeriesSet rule_table(const TableDefinition& definition);

// Applies the deviations; throws std::logic_error when one no longer fits the rule's table (a
// term to change that is absent, or one to add that is present).
void apply_deviations(SeriesSet& table, const std::vector<Deviation>& deviations,
                      const SeriesSet* end_series);

// The finished tables: the rule's, with their deviations.
SeriesSet end_series_table();
SeriesSet residual_table();
// The same, from an endseries table already at hand (the source of the borrowed terms).
SeriesSet residual_table(const SeriesSet& end_series);

}  // namespace expansion

#endif
