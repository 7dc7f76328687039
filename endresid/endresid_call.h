// The checks of a call [E, k] = endresid(first, q), shared by every gateway: the same calls are
// accepted and refused, with the same identifiers and messages, in every host.
#ifndef ENDRESID_ENDRESID_CALL_H
#define ENDRESID_ENDRESID_CALL_H

#include "input_checks.h"
#include "residual_estimate.h"

namespace endresid_call {

inline constexpr char module_name[] = "endresid";
inline constexpr int output_count = 2;

// A call reads `modes` values of its second input and returns output_count 1-by-1 results, the
// second always residual_constant (for the tests of every gateway).
struct CallShape {
  static constexpr int output_count = endresid_call::output_count, modes = residual_modes;
  static constexpr int output_rows = 1, output_columns = 1;
  static constexpr int constant_output = 1;
  static constexpr double constant_value = residual_constant;
};

// Checks a call's arguments as every host sees them (view_of(i) gives input i's ArgumentView):
// the counts of inputs and outputs, and the mode vector q; and that the build's arithmetic is
// unfused. True where the call may go on, false with the fault filled in otherwise.
template <class ViewOf>
bool check_arguments(int nlhs, int nrhs, ViewOf view_of, host_checks::Fault& fault) {
  return host_checks::mode_vector_call_is_valid(module_name, "endresid(first, q)", output_count,
                                                "mode vector q", residual_modes, nlhs, nrhs,
                                                view_of, fault);
}

}  // namespace endresid_call

#endif
