// The checks of a call [E, k] = endresid(first, q), shared by every gateway: the same calls are
// accepted and refused, with the same identifiers and messages, in every host.
#ifndef ENDRESID_ENDRESID_CALL_H
#define ENDRESID_ENDRESID_CALL_H

#include "input_checks.h"
#include "residual_sums.h"

namespace endresid_call {

inline constexpr char module_name[] = "endresid";
inline constexpr int output_count = 2;

template <class ViewOf>
bool is_valid(int nlhs, int nrhs, ViewOf view_of, host_checks::Fault& fault) {
  return host_checks::mode_vector_call_is_valid(module_name, "endresid(first, q)", output_count,
                                                "mode vector q", residual_modes, nlhs, nrhs,
                                                view_of, fault);
}

}  // namespace endresid_call

#endif
