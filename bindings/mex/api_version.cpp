// The version stamp of a module for a 64-bit host: built as by release R2017b, for the large
// array dimensions interface 7.3 that every 64-bit release loads.
#include "mex.h"

#if !HOST_INTERFACE_730
#error "the version stamp belongs to the 64-bit interface"
#endif

void mexfilerequiredapiversion(unsigned int* built_by_release, unsigned int* target_api_version) {
  *built_by_release = mex_built_by_release;
  *target_api_version = mex_target_api_version;
}
