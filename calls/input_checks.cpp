/*
 * Each check turns one condition on a call into true, or into false with a filled-in Fault,
 * through the pattern "condition || fail(...)": the message is formatted only when the condition
 * does not hold. Callers join checks with &&, so the first failure ends the chain and its fault is
 * the one reported. Nothing here raises an error or keeps state between calls.
 */
#include "calls/input_checks.h"

#include <stdarg.h>
#include <stdio.h>

namespace calls {

// Both texts are cut to their buffers and stay terminated, so an overlong role or usage shortens
// the message instead of overrunning it. The result is false so that a check can return this call
// directly.
bool fail(Fault& fault, const char* module, const char* mnemonic, const char* format, ...) {
  snprintf(fault.identifier, sizeof fault.identifier, "%s:%s", module, mnemonic);
  va_list args;
  va_start(args, format);
  vsnprintf(fault.message, sizeof fault.message, format, args);
  va_end(args);
  return false;
}

bool arithmetic_is_unfused(Fault& fault, const char* module) {
  return !floating_point::arithmetic_is_contracted() ||
         fail(fault, module, "contractedBuild",
              "was compiled with floating-point contraction (fused multiply-adds), which changes "
              "its results: it must be rebuilt without (-ffp-contract=off, as build_modules does)");
}

bool has_inputs(Fault& fault, const char* module, int nrhs, int needed, const char* usage) {
  return nrhs >= needed || fail(fault, module, "notEnoughInputs",
                                "needs %d inputs, as in %s; got %d", needed, usage, nrhs);
}

bool has_at_most_inputs(Fault& fault, const char* module, int nrhs, int most, const char* usage,
                        const char* note) {
  // A null note becomes two empty strings, since %s must not be given a null pointer: the text
  // ends in "got 3", or in "got 3. " and the note.
  return nrhs <= most ||
         fail(fault, module, "tooManyInputs", "takes at most %d inputs, as in %s; got %d%s%s", most,
              usage, nrhs, note != nullptr ? ". " : "", note != nullptr ? note : "");
}

bool has_outputs(Fault& fault, const char* module, int nlhs, int available) {
  return nlhs <= available ||
         fail(fault, module, "tooManyOutputs", "returns at most %d output%s; %d requested",
              available, available == 1 ? "" : "s", nlhs);
}

// Returns the reason for refusal as a string literal, which the caller need not free, or null when
// the input passes. Class is tested first, so a complex single array is reported as not double
// rather than as complex.
static const char* real_full_fault(const ArgumentView& input, bool need_double) {
  if (need_double ? !input.is_double : !input.is_numeric)
    return need_double ? "it is not of class double" : "it is not numeric";
  // is_double and is_numeric can hold for complex and sparse arrays too, so both need tests of
  // their own.
  if (input.is_complex) return "it is complex";
  if (input.is_sparse) return "it is sparse";
  return nullptr;
}

bool is_real_double(Fault& fault, const char* module, const ArgumentView& input, int position,
                    const char* role) {
  const char* problem = real_full_fault(input, true);
  return problem == nullptr ||
         fail(fault, module, "notRealDouble", "input %d (%s) must be a real, full double array; %s",
              position, role, problem);
}

bool is_nonempty_real_numeric(Fault& fault, const char* module, const ArgumentView& input,
                              int position, const char* role) {
  const char* problem = real_full_fault(input, false);
  if (problem != nullptr)
    return fail(fault, module, "notRealNumeric",
                "input %d (%s) must be a real, full numeric array; %s", position, role, problem);
  return input.elements > 0 ||
         fail(fault, module, "emptyInput", "input %d (%s) must not be empty", position, role);
}

bool has_real_doubles(Fault& fault, const char* module, const ArgumentView& input, int position,
                      const char* role, size_t needed) {
  // The type comes first, and its fault is kept: a sparse input is reported as such, whatever its
  // count.
  if (!is_real_double(fault, module, input, position, role)) return false;
  // The comparison is made in size_t; the casts only match %lu, as size_t may be another type.
  return input.elements >= needed ||
         fail(fault, module, "tooFewValues",
              "input %d (%s) must hold at least %lu values; it holds %lu", position, role,
              (unsigned long)needed, (unsigned long)input.elements);
}

// Belongs before has_columns: a 5-by-4-by-4 array counts 16 columns and would pass there as a
// matrix of 16.
bool is_matrix(Fault& fault, const char* module, const ArgumentView& input, int position,
               const char* role) {
  return input.dimensions <= 2 ||
         fail(fault, module, "notMatrix", "input %d (%s) must be a matrix; it has %lu dimensions",
              position, role, (unsigned long)input.dimensions);
}

bool has_columns(Fault& fault, const char* module, const ArgumentView& input, int position,
                 const char* role, size_t needed) {
  // Rows are not looked at, so a 0-by-16 matrix passes when 16 columns are needed.
  return input.columns >= needed ||
         fail(fault, module, "tooFewColumns",
              "input %d (%s) must have at least %lu columns; it has %lu", position, role,
              (unsigned long)needed, (unsigned long)input.columns);
}

}  // namespace calls
