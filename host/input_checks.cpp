/*
 * Tests a gateway's argument counts and arrays, and words the host error for a test that fails.
 * The array checks share one helper that finds the reason for a refusal, and the check for a
 * minimum number of values first runs the one for real doubles. All errors leave through
 * raise_error, which formats the text before handing it to the host.
 */
#include "input_checks.h"

#include <stdarg.h>
#include <stdio.h>

namespace host_checks {

void raise_error(const char* module, const char* mnemonic, const char* format, ...) {
  char identifier[96];
  snprintf(identifier, sizeof identifier, "%s:%s", module, mnemonic);
  // Longer text is cut to 399 characters and still terminated. Fixed arrays leave nothing to free
  // when the host does not return.
  char detail[400];
  va_list args;
  va_start(args, format);
  vsnprintf(detail, sizeof detail, format, args);
  // This must come before the host call, which does not return here.
  va_end(args);
  // The host puts the function's name in front of the message. The message goes through "%s"
  // so that nothing in it is read as a format.
  mexErrMsgIdAndTxt(identifier, "%s", detail);
}

bool has_inputs(const char* module, int nrhs, int needed, const char* usage) {
  if (nrhs >= needed) return true;
  raise_error(module, "notEnoughInputs", "needs %d inputs, as in %s; got %d", needed, usage, nrhs);
  return false;
}

bool has_outputs(const char* module, int nlhs, int available) {
  if (nlhs <= available) return true;
  raise_error(module, "tooManyOutputs", "returns at most %d output%s; %d requested", available,
              available == 1 ? "" : "s", nlhs);
  return false;
}

// Gives the first reason found, in the order class, complex, sparse, or nullptr when there is
// none. The reasons are string literals, so the pointer stays valid for the caller's message.
static const char* real_full_fault(const mxArray* input, bool need_double) {
  if (need_double ? !mxIsDouble(input) : !mxIsNumeric(input))
    return need_double ? "it is not of class double" : "it is not numeric";
  if (mxIsComplex(input)) return "it is complex";
  if (mxIsSparse(input)) return "it is sparse";
  return nullptr;
}

bool is_real_double(const char* module, const mxArray* input, int position, const char* role) {
  const char* fault = real_full_fault(input, true);
  if (fault == nullptr) return true;
  raise_error(module, "notRealDouble", "input %d (%s) must be a real, full double array; %s",
              position, role, fault);
  return false;
}

bool is_nonempty_real_numeric(const char* module, const mxArray* input, int position,
                              const char* role) {
  const char* fault = real_full_fault(input, false);
  if (fault != nullptr) {
    raise_error(module, "notRealNumeric", "input %d (%s) must be a real, full numeric array; %s",
                position, role, fault);
    return false;
  }
  // An empty array can pass the class test above, yet it has no first element for mxGetScalar to
  // read.
  if (mxGetNumberOfElements(input) == 0) {
    raise_error(module, "emptyInput", "input %d (%s) must not be empty", position, role);
    return false;
  }
  return true;
}

bool has_real_doubles(const char* module, const mxArray* input, int position, const char* role,
                      size_t needed) {
  // The error is already raised at this point, so returning keeps a second one from following it.
  if (!is_real_double(module, input, position, role)) return false;
  const size_t held = mxGetNumberOfElements(input);
  if (held < needed) {
    raise_error(module, "tooFewValues", "input %d (%s) must hold at least %lu values; it holds %lu",
                position, role, (unsigned long)needed, (unsigned long)held);
    return false;
  }
  return true;
}

}  // namespace host_checks
