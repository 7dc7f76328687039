// The input checks' view of a MEX argument, and a fault raised as a MEX host error.
//
// The rule of every MEX gateway: a host error does not return. MATLAB's mexErrMsgIdAndTxt leaves
// the gateway by a long jump back into the host (so do the stand-in hosts of tests/module_host),
// past every frame in between without running a destructor, and its mxCreateDoubleMatrix ends
// the call the same way when it has no memory for the array. So wherever a gateway may raise a
// host error or create an array, it holds no object with a non-trivial destructor (no
// std::string, container, smart pointer or lock guard; a Fault and plain arrays of numbers are
// fine) and nothing it would have to give back: that would leak, or stay locked. Code after the
// raise is never reached. (Some hosts unwind instead, as the tests' substitute host does by
// throwing; a gateway is written for the ones that do not.) Every gateway of the project keeps
// to it: its objects are its Fault, pointers, counts and the rows' scratch doubles.
#ifndef BINDINGS_MEX_MEX_ARGUMENTS_H
#define BINDINGS_MEX_MEX_ARGUMENTS_H

#include <type_traits>

#include "calls/input_checks.h"
#include "mex.h"

namespace mex_binding {

using calls::ArgumentView;
using calls::Fault;

// The one object that every gateway holds when it raises its error.
static_assert(std::is_trivially_destructible_v<Fault>,
              "a MEX gateway raises its error holding its Fault, whose destructor never runs");

inline ArgumentView mex_view(const mxArray* input) {
  return {mxIsDouble(input),
          mxIsNumeric(input),
          mxIsComplex(input),
          mxIsSparse(input),
          mxGetNumberOfElements(input),
          mxGetN(input),
          static_cast<size_t>(mxGetNumberOfDimensions(input))};
}

// The host puts the function's name in front of the message. The message goes through "%s" so
// that nothing in it is read as a format. It does not return to the gateway, and no destructor
// of the gateway's objects runs (the rule above).
inline void raise_mex_error(const Fault& fault) {
  mexErrMsgIdAndTxt(fault.identifier, "%s", fault.message);
}

}  // namespace mex_binding

#endif
