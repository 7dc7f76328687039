// The checks of a call P = legendre(x, N), shared by every gateway: the same calls are accepted
// and refused, with the same identifiers and messages, in every host.
#ifndef LEGENDRE_LEGENDRE_CALL_H
#define LEGENDRE_LEGENDRE_CALL_H

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "calls/input_checks.h"
#include "legendre/legendre_table.h"

namespace legendre {

inline constexpr char module_name[] = "legendre";
inline constexpr char usage[] = "P = legendre(x, N)";

// A call returns one table, whose shape its inputs give.
struct CallShape {
  static constexpr int output_count = 1;
};
// The hosts have a legendre of their own, legendre(n, x, normalization), that this one takes
// the place of: a call of that form should say so rather than tabulate its inputs.
inline constexpr char shadowing_note[] =
    "This legendre tabulates shifted Legendre polynomials and takes the place of the host's own "
    "legendre(n, x, normalization) while its folder is on the path (in Octave: pkg unload "
    "legendremodes, or rmpath the folder, to get that back)";

// Checks a call's arguments as every host sees them (view_of(i) gives input i's ArgumentView,
// asked only for inputs that exist): the build's arithmetic is unfused, the counts of inputs and
// outputs, the points x, and the array of the degree N (its value is check_degree's, read once
// these pass). True where the call may go on, `points` then the number of points (the first
// `points` stored values of input 1); false with the fault filled in otherwise.
template <class ViewOf>
bool check_arguments(int nlhs, int nrhs, ViewOf view_of, int32_t& points, calls::Fault& fault) {
  using namespace calls;
  if (!arithmetic_is_unfused(fault, module_name) ||
      !has_inputs(fault, module_name, nrhs, 2, usage) ||
      !has_at_most_inputs(fault, module_name, nrhs, 2, usage, shadowing_note) ||
      !has_outputs(fault, module_name, nlhs, 1))
    return false;
  const ArgumentView x = view_of(0);
  if (!is_real_double(fault, module_name, x, 1, "points x") ||
      !is_nonempty_real_numeric(fault, module_name, view_of(1), 2, "degree N"))
    return false;
  // The points are the first n stored values, n being the column count.
  if (x.columns > static_cast<size_t>(INT32_MAX))
    return fail(fault, module_name, "tooManyPoints",
                "input 1 (points x) may have at most %ld columns; it has %lu",
                static_cast<long>(INT32_MAX), static_cast<unsigned long>(x.columns));
  if (x.elements < x.columns)
    return fail(fault, module_name, "tooFewValues",
                "input 1 (points x) must hold at least as many values as it has columns "
                "(at least one row); it has %lu columns and no rows",
                static_cast<unsigned long>(x.columns));
  points = static_cast<int32_t>(x.columns);
  return true;
}

// Checks the value of the degree N, the first element of input 2 as a double: the table has
// N + 1 columns truncated toward zero, a count of 0 to 2^31 - 1. True where it is such a count,
// false with the fault filled in otherwise. The message ends with the value: `shown`, where the
// caller gives the text its host writes the value in ("" leaves it to the caller to append, as
// Python does for an integer of any size); else NaN and infinities as the hosts print them (C's
// printf would say nan and inf), and other values with the fewest digits that read back as the
// same double.
inline bool check_degree(double degree, calls::Fault& fault, const char* shown = nullptr) {
  const double columns = degree + 1.0;
  if (isfinite(degree) && columns > -1.0 && columns < 2147483648.0) return true;
  char written[32];
  if (shown == nullptr) {
    if (isnan(degree))
      snprintf(written, sizeof written, "NaN");
    else if (isinf(degree))
      snprintf(written, sizeof written, "%sInf", degree < 0 ? "-" : "");
    else
      for (int digits = 15; digits <= 17; ++digits) {
        snprintf(written, sizeof written, "%.*g", digits, degree);
        if (strtod(written, nullptr) == degree) break;
      }
    shown = written;
  }
  return calls::fail(fault, module_name, "badDegree",
                     "input 2 (degree N) must be finite with -2 < N < 2^31 - 1; got %s", shown);
}

}  // namespace legendre

#endif
