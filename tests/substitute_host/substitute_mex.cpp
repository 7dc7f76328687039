// The substitute host's error call, kept apart from the array functions because the host keeps
// them in separate libraries (libmex and libmx).
#include <cstdarg>
#include <cstdio>

#include "tests/substitute_host/substitute_host.h"

extern "C" void mexErrMsgIdAndTxt(const char* id, const char* format, ...) {
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  substitute_host::raise_host_error(id, message);
}
