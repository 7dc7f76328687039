// Turns exact coefficient tables into complete C++ compute units over doubles.
#ifndef TOOLS_TABLE_CODE_H
#define TOOLS_TABLE_CODE_H

#include <string>
#include <vector>

#include "expansion/tables.h"

namespace table_code {

struct Code {
  std::string text;  // statements of a function body
  int multiplications = 0;
  int divisions = 0;
  int terms = 0;
};

// A shape constant of a generated unit: an int that its header declares as inline constexpr,
// and that the bindings outside C++ state too (the C header's sizes).
struct ShapeConstant {
  std::string name;
  int value;
};

// A generated compute unit: its files (banner, shape constants, typed signatures, tables as
// data, and the straight-line body with named intermediates), each a file's whole text, and its
// shape constants as its header declares them, in their order. The unit is its module's own,
// written into that module's folder (<module>/generated/), its code in the module's namespace
// and its headers' guards after their paths.
struct Unit {
  struct File {
    std::string name, text;
  };
  std::string module;
  std::vector<File> files;
  std::vector<ShapeConstant> shape;
};

// The command line that writes every unit, as each banner names it.
extern const char* const write_units_command;

// The body of end_series: reads p[0 .. modes-1] once, forms every shared product once, and writes
// rows a, b, c and d in that order, each from coefficient 0 up. Each coefficient is one sum of
// integer multiples of products divided once by a positive integer; throws std::logic_error when
// an integer is not exact in a double (2^53 or more).
Code end_series_body(const expansion::SeriesSet& table, int modes);

// The body of residual_sums: const doubles c_A_0 ... c_D_<last> from q[0 .. modes-1], each term
// its coefficient rounded to the nearest double times its product of entries, then the four
// weighted sums c_0 + w_1 c_1 + ... added from left to right.
Code residual_sums_body(const expansion::SeriesSet& table, int modes,
                        const std::vector<double>& weights);

// end_series.{h,cpp}: the shapes and end_series_plain; end_series_tables.h: the products,
// terms and coefficients with their error bound constants, for the correctly rounded
// evaluation. Throws std::logic_error for a table beyond what that evaluation takes.
Unit end_series_unit(const expansion::SeriesSet& table,
                     const expansion::TableDefinition& definition);
Unit residual_sums_unit(const expansion::SeriesSet& table,
                        const expansion::TableDefinition& definition,
                        const std::vector<expansion::ResidualWeight>& weights);

// shape_constants.cmake: a unit's shape constants as CMake variables of the same names, for the
// C header's declarations, which the build configures from each module's.
Unit::File shape_constants_file(const Unit& unit);

// The error bound constant of a correctly rounded sum of `terms` terms over `denominator`: its
// error is at most bound_per_weight * W * 2^-106 after the division, W the sum of the terms'
// |high parts| (the derivation is beside the definition).
double bound_per_weight(std::size_t terms, const mpz_class& denominator);

// The double nearest an exact rational (ties to even), +0 for 0. Defined for 0 and every value
// whose nearest double is normal (magnitude 2^-1022 to DBL_MAX); throws std::domain_error for any
// other, where rounding to a subnormal or past the largest double would need other rules.
double nearest_double(const mpq_class& value);

// The exact value of a fraction ("1/3") or of a decimal literal ("9.62000962001e-05", read as
// the compiler reads it).
mpq_class exact_literal(const std::string& literal);

}  // namespace table_code

#endif
