// Gateway of [A, B, C, D] = endseries(first, p) in GNU Octave's own extension interface: the
// same checks and rows as the MEX gateway, written straight into Octave's own arrays.
#include <algorithm>

#include "endseries_call.h"
#include "endseries_help.h"
#include "octave_arguments.h"

DEFUN_DLD(endseries, args, nargout, endseries_help) {
  using endseries_call::output_count;
  host_checks::Fault fault;
  if (!endseries_call::check_arguments(
          nargout, args.length(), [&](int i) { return host_checks::octave_view(args(i)); }, fault))
    host_checks::raise_octave_error(endseries_call::module_name, fault);
  const NDArray modes = args(1).array_value();
  // Only as many results as requested, at least one; the other rows go to scratch space.
  const int results = std::max(nargout, 1);
  Matrix rows[output_count];
  EndSeriesValues scratch;
  double* row_data[output_count];
  for (int i = 0; i < output_count; ++i) {
    if (i < results) rows[i] = Matrix(1, end_series_coefficients);
    row_data[i] = i < results ? rows[i].fortran_vec() : scratch.row[i];
  }
  end_series({.a = row_data[0], .b = row_data[1], .c = row_data[2], .d = row_data[3]},
             modes.data());
  octave_value_list out(results);
  for (int i = 0; i < results; ++i) out(i) = rows[i];
  return out;
}
