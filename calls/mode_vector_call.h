// The checks of a call of the mode-vector form, [outputs] = module(first, p), for the signature
// of any such module (<module>::signature, written from its signature.json): the same calls are
// accepted and refused, with the same identifiers and messages, in every host.
#ifndef CALLS_MODE_VECTOR_CALL_H
#define CALLS_MODE_VECTOR_CALL_H

#include "calls/input_checks.h"

namespace calls {

// Checks a call's arguments as every host sees them (view_of(i) gives input i's ArgumentView,
// asked only for inputs that exist; the first input is never looked at): that the build's
// arithmetic is unfused, the counts of inputs and outputs, and that the mode vector holds at
// least Signature::modes real doubles. True where the call may go on, false with the fault
// filled in otherwise.
template <class Signature, class ViewOf>
bool check_mode_vector_call(int nlhs, int nrhs, ViewOf view_of, Fault& fault) {
  const char* module = Signature::name;
  return arithmetic_is_unfused(fault, module) &&
         has_inputs(fault, module, nrhs, 2, Signature::usage) &&
         has_at_most_inputs(fault, module, nrhs, 2, Signature::usage) &&
         has_outputs(fault, module, nlhs, Signature::output_count) &&
         has_real_doubles(fault, module, view_of(1), 2, Signature::input_role, Signature::modes);
}

// The same for the batched form, [outputs] = <module>_many(P), Signature::batched_name: one
// input, a real double matrix of one mode vector a row, with at least Signature::modes columns
// (further columns are ignored, as further values of a single vector are). Any number of rows,
// none too.
template <class Signature, class ViewOf>
bool check_mode_vector_batch_call(int nlhs, int nrhs, ViewOf view_of, Fault& fault) {
  const char* function = Signature::batched_name;
  const char* role = Signature::batched_input_role;
  return arithmetic_is_unfused(fault, function) &&
         has_inputs(fault, function, nrhs, 1, Signature::batched_usage) &&
         has_at_most_inputs(fault, function, nrhs, 1, Signature::batched_usage) &&
         has_outputs(fault, function, nlhs, Signature::output_count) &&
         is_real_double(fault, function, view_of(0), 1, role) &&
         is_matrix(fault, function, view_of(0), 1, role) &&
         has_columns(fault, function, view_of(0), 1, role, Signature::modes);
}

}  // namespace calls

#endif
