// The checks of a call [A, B, C, D] = endseries(first, p), shared by every gateway: the same
// calls are accepted and refused, with the same identifiers and messages, in every host.
#ifndef ENDSERIES_ENDSERIES_CALL_H
#define ENDSERIES_ENDSERIES_CALL_H

#include "input_checks.h"
#include "rounded_series.h"

namespace endseries_call {

inline constexpr char module_name[] = "endseries";
inline constexpr int output_count = end_series_row_count;  // A, B, C and D

// A call reads `modes` values of its second input and returns output_count rows of
// output_columns values each (for the tests of every gateway).
struct CallShape {
  static constexpr int output_count = endseries_call::output_count, modes = end_series_modes;
  static constexpr int output_rows = 1, output_columns = end_series_coefficients;
};

// Checks a call's arguments as every host sees them (view_of(i) gives input i's ArgumentView):
// the counts of inputs and outputs, and the mode vector p; and that the build's arithmetic is
// unfused. True where the call may go on, false with the fault filled in otherwise.
template <class ViewOf>
bool check_arguments(int nlhs, int nrhs, ViewOf view_of, host_checks::Fault& fault) {
  return host_checks::mode_vector_call_is_valid(module_name, "endseries(first, p)", output_count,
                                                "mode vector p", end_series_modes, nlhs, nrhs,
                                                view_of, fault);
}

}  // namespace endseries_call

#endif
