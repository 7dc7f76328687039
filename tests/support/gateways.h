// The test flavour of each host function's gateway (each module's, and the batched function's
// of each module of a mode vector): mexFunction renamed <function>_gateway, so that one program
// can hold all of them, each called through the substitute host.
#ifndef TESTS_SUPPORT_GATEWAYS_H
#define TESTS_SUPPORT_GATEWAYS_H

#include <map>
#include <string>

#include "modules/module_list.h"
#include "tests/substitute_host/substitute_host.h"

#define DECLARE_TEST_GATEWAY(function) \
  void function##_gateway(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
extern "C" {
FOR_EACH_HOST_FUNCTION(DECLARE_TEST_GATEWAY)
}
#undef DECLARE_TEST_GATEWAY

// Every host function's gateway by its name.
inline const std::map<std::string, substitute_host::Gateway>& gateways_by_name() {
#define NAMED_TEST_GATEWAY(function) {#function, function##_gateway},
  static const std::map<std::string, substitute_host::Gateway> gateways = {
      FOR_EACH_HOST_FUNCTION(NAMED_TEST_GATEWAY)};
#undef NAMED_TEST_GATEWAY
  return gateways;
}

#endif
