// The input checks' view of a MEX argument, and a fault raised as a MEX host error.
#ifndef HOST_MEX_ARGUMENTS_H
#define HOST_MEX_ARGUMENTS_H

#include "input_checks.h"
#include "mex.h"

namespace host_checks {

inline ArgumentView mex_view(const mxArray* input) {
  return {mxIsDouble(input), mxIsNumeric(input),           mxIsComplex(input),
          mxIsSparse(input), mxGetNumberOfElements(input), mxGetN(input)};
}

// The host puts the function's name in front of the message. The message goes through "%s" so
// that nothing in it is read as a format. mexErrMsgIdAndTxt does not return to a gateway.
inline void raise_mex_error(const Fault& fault) {
  mexErrMsgIdAndTxt(fault.identifier, "%s", fault.message);
}

}  // namespace host_checks

#endif
