// The checks of a call [A, B, C, D] = endseries(first, p), shared by every gateway: the same
// calls are accepted and refused, with the same identifiers and messages, in every host.
#ifndef ENDSERIES_ENDSERIES_CALL_H
#define ENDSERIES_ENDSERIES_CALL_H

#include "end_series.h"
#include "input_checks.h"

namespace endseries_call {

inline constexpr char module_name[] = "endseries";
inline constexpr int output_count = 4;

// view_of(i) gives input i's ArgumentView; it is asked only for inputs that exist. The first
// input is never looked at.
template <class ViewOf>
bool is_valid(int nlhs, int nrhs, ViewOf view_of, host_checks::Fault& fault) {
  using namespace host_checks;
  return has_inputs(fault, module_name, nrhs, 2, "endseries(first, p)") &&
         has_outputs(fault, module_name, nlhs, output_count) &&
         has_real_doubles(fault, module_name, view_of(1), 2, "mode vector p", end_series_modes);
}

}  // namespace endseries_call

#endif
