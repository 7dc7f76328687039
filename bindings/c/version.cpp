// The library's version, as the header it was built with states it.
#include "legendremodes.h"

extern "C" const char* lm_version() noexcept {
  return LM_VERSION;
}
