// Gateway of [E, k] = endresid(first, q) in GNU Octave's own extension interface: the same
// checks and results as the MEX gateway.
#include "endresid_call.h"
#include "endresid_help.h"
#include "octave_arguments.h"
#include "residual_estimate.h"

DEFUN_DLD(endresid, args, nargout, endresid_help) {
  host_checks::Fault fault;
  if (!endresid_call::check_arguments(
          nargout, args.length(), [&](int i) { return host_checks::octave_view(args(i)); }, fault))
    host_checks::raise_octave_error(endresid_call::module_name, fault);
  const NDArray modes = args(1).array_value();
  double error_measure = 0.0, constant = 0.0;
  residual_estimate(&error_measure, &constant, modes.data());
  // Only as many results as requested, at least one.
  if (nargout < 2) return ovl(error_measure);
  return ovl(error_measure, constant);
}
