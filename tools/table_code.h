// Turns exact coefficient tables into straight-line C++ over doubles.
#ifndef TOOLS_TABLE_CODE_H
#define TOOLS_TABLE_CODE_H

#include <string>

#include "tables.h"

namespace table_code {

struct Code {
  std::string text;  // statements, to be included inside a function body
  int multiplications = 0;
  int divisions = 0;
  int terms = 0;
};

// The body of end_series: reads p[0 .. modes-1] once, forms every shared product once, and writes
// rows a, b, c and d (coefficients 0 .. largest_index). Each coefficient is one sum of integer
// multiples of products divided once by a positive integer; throws std::logic_error when an
// integer is not exact in a double (2^53 or more).
Code end_series_body(const expansion::SeriesSet& table, int modes);

// Statements defining const doubles c_A_0 ... c_D_<largest> from q[0 .. modes-1]: each term is
// its coefficient rounded to the nearest double times its product of entries.
Code residual_coefficients_body(const expansion::SeriesSet& table, int modes);

// The double nearest an exact rational (ties to even).
double nearest_double(const mpq_class& value);

// The banner of a generated file: what it holds, the generator option that wrote it, and the
// code's size.
std::string generated_banner(const std::string& what, const std::string& option, const Code& code);

}  // namespace table_code

#endif
