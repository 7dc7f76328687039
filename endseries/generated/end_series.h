// GENERATED FILE: DO NOT EDIT.
//
// The end-point series A, B, C and D, written by the table generator from the exact
// transfer-matrix rule, the table definitions and their listed deviations:
//   generate_tables --write-units .
// 845 terms, 784 multiplications, 28 divisions.
#ifndef ENDSERIES_GENERATED_END_SERIES_H
#define ENDSERIES_GENERATED_END_SERIES_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "calls/floating_point.h"

namespace endseries {

// Entries read from the mode vector: p_0 ... p_13.
inline constexpr int end_series_modes = 14;
// Scaled coefficients per row: 0 ... 7.
inline constexpr int end_series_coefficients = 8;
// The rows: A, B, C and D.
inline constexpr int end_series_row_count = 4;
// The order-weight budget of each row, A, B, C and D: no term weighs more.
inline constexpr int end_series_weight_budgets[end_series_row_count] = {16, 16, 14, 16};

// The four rows, each end_series_coefficients doubles, named so that no call can swap them.
struct EndSeriesRows {
  double* a;
  double* b;
  double* c;
  double* d;
};

// The four rows' own storage, for a caller that holds them: row[0] is A.
struct EndSeriesValues {
  double row[end_series_row_count][end_series_coefficients];
  EndSeriesRows rows() { return {row[0], row[1], row[2], row[3]}; }
};

// Reads p[0 .. end_series_modes - 1] once and writes the rows a, b, c and d in that order,
// each from coefficient 0 up: each coefficient as one sum of integer multiples of
// products of entries, divided once by a positive integer, in doubles. Identically zero,
// and written as +0 for every input: A_0, C_0, C_1 and D_0.
void end_series_plain(EndSeriesRows rows, const double* p);

}  // namespace endseries

#endif
