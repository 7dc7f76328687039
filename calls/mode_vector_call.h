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

}  // namespace calls

#endif
