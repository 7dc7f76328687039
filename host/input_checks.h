// Input checks shared by the gateways.
//
// Every check raises a host error "<module>:<mnemonic>" whose message names the argument and
// what is allowed (the host puts the function's name in front), and then returns false, so that
// the gateway can return at once should a host ever come back from its error call.
#ifndef HOST_INPUT_CHECKS_H
#define HOST_INPUT_CHECKS_H

#include <stddef.h>

#include "mex.h"

namespace host_checks {

// Raises the host error "<module>:<mnemonic>" with a printf-style message.
void raise_error(const char* module, const char* mnemonic, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// At least `needed` inputs; `usage` shows the call, e.g. "endseries(first, p)".
bool has_inputs(const char* module, int nrhs, int needed, const char* usage);

// No more outputs requested than the function has.
bool has_outputs(const char* module, int nlhs, int available);

// Input `position` (1-based) is a real, full array of class double.
bool is_real_double(const char* module, const mxArray* input, int position, const char* role);

// Input `position` is a real, full numeric array of any class, not empty.
bool is_nonempty_real_numeric(const char* module, const mxArray* input, int position,
                              const char* role);

// Input `position` is a real, full double array holding at least `needed` values.
bool has_real_doubles(const char* module, const mxArray* input, int position, const char* role,
                      size_t needed);

}  // namespace host_checks

#endif
