// The texts of the library's statuses, each saying what the refused argument was and what the
// function takes instead.
#include "legendremodes.h"

extern "C" const char* lm_status_text(int status) noexcept {
  switch (status) {
    case LM_SUCCESS:
      return "success";
    case LM_BAD_DEGREE:
      return "the degree must be at least -1 and at most 2^31 - 2 (2147483646): no table was "
             "written";
    case LM_COLUMNS_OVERLAP:
      return "the columns of a table of more than one column must be at least as many doubles "
             "apart as there are points: no table was written";
    default:
      return "not a status of the legendremodes library";
  }
}
