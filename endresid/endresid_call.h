// The checks of a call [E, k] = endresid(first, q), shared by every gateway: the same calls are
// accepted and refused, with the same identifiers and messages, in every host.
#ifndef ENDRESID_ENDRESID_CALL_H
#define ENDRESID_ENDRESID_CALL_H

#include "input_checks.h"
#include "residual_sums.h"

namespace endresid_call {

inline constexpr char module_name[] = "endresid";
inline constexpr int output_count = 2;

// view_of(i) gives input i's ArgumentView; it is asked only for inputs that exist. The first
// input is never looked at.
template <class ViewOf>
bool is_valid(int nlhs, int nrhs, ViewOf view_of, host_checks::Fault& fault) {
  using namespace host_checks;
  return has_inputs(fault, module_name, nrhs, 2, "endresid(first, q)") &&
         has_outputs(fault, module_name, nlhs, output_count) &&
         has_real_doubles(fault, module_name, view_of(1), 2, "mode vector q", residual_modes);
}

}  // namespace endresid_call

#endif
