// Input checks shared by every gateway of every host.
//
// A check looks at a host-neutral view of an argument, so that the MEX gateway and the
// Octave-native gateway accept and refuse exactly the same calls with the same words. A check
// that fails fills in a Fault, "<module>:<mnemonic>" and a message naming the argument and what
// is allowed, and returns false; the gateway then raises the fault in its host's way.
#ifndef CALLS_INPUT_CHECKS_H
#define CALLS_INPUT_CHECKS_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "calls/floating_point.h"

#include <stddef.h>

namespace calls {

// What the checks need to know of one argument.
struct ArgumentView {
  bool is_double;   // class double (real or complex, full or sparse)
  bool is_numeric;  // a numeric class: double, single or an integer class
  bool is_complex;
  bool is_sparse;
  size_t elements;
  size_t columns;  // the product of every dimension after the first, as mxGetN counts them
};

struct Fault {
  char identifier[96] = "";
  char message[400] = "";  // without the function's name, which the host puts in front
};

// Fills in the fault "<module>:<mnemonic>" with a printf-style message; returns false.
bool fail(Fault& fault, const char* module, const char* mnemonic, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

// The build's arithmetic is the unfused arithmetic the module is written in (floating_point.h);
// a module built with contraction refuses every call rather than give other bits.
bool arithmetic_is_unfused(Fault& fault, const char* module);

// At least `needed` inputs; `usage` shows the call, e.g. "endseries(first, p)".
bool has_inputs(Fault& fault, const char* module, int nrhs, int needed, const char* usage);

// At most `most` inputs: a call with more would have them silently ignored. `usage` shows the
// call; `note`, when given, is added to the message (for example what else the caller may have
// meant).
bool has_at_most_inputs(Fault& fault, const char* module, int nrhs, int most, const char* usage,
                        const char* note = nullptr);

// No more outputs requested than the function has.
bool has_outputs(Fault& fault, const char* module, int nlhs, int available);

// Input `position` (1-based) is a real, full array of class double.
bool is_real_double(Fault& fault, const char* module, const ArgumentView& input, int position,
                    const char* role);

// Input `position` is a real, full numeric array of any class, not empty.
bool is_nonempty_real_numeric(Fault& fault, const char* module, const ArgumentView& input,
                              int position, const char* role);

// Input `position` is a real, full double array holding at least `needed` values.
bool has_real_doubles(Fault& fault, const char* module, const ArgumentView& input, int position,
                      const char* role, size_t needed);

}  // namespace calls

#endif
