// Gateway of legendre(x, N) in GNU Octave's own extension interface: the same checks and table
// as the MEX gateway, written straight into Octave's own result array (a MEX result is filled
// with zeros and then copied by the host).
#include "legendre_call.h"
#include "legendre_help.h"
#include "octave_arguments.h"

DEFUN_DLD(legendre, args, nargout, legendre_help) {
  using legendre_call::module_name;
  host_checks::Fault fault;
  int32_t n = 0;
  if (!legendre_call::inputs_are_valid(
          nargout, args.length(), [&](int i) { return host_checks::octave_view(args(i)); }, n,
          fault))
    host_checks::raise_octave_error(module_name, fault);
  const NDArray points = args(0).array_value();
  const double degree = args(1).array_value()(0);
  if (!legendre_call::degree_is_valid(degree, fault))
    host_checks::raise_octave_error(module_name, fault);
  Matrix table(n, legendre_column_count(degree));  // not initialised: every element is written
  legendre_table(points.data(), n, degree, table.fortran_vec());
  return ovl(table);
}
