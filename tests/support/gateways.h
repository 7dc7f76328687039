// The test flavour of each module's gateway: mexFunction renamed <module>_gateway, so that one
// program can hold all of them, each called through the substitute host.
#ifndef TESTS_SUPPORT_GATEWAYS_H
#define TESTS_SUPPORT_GATEWAYS_H

#include <map>
#include <string>

#include "modules/module_list.h"
#include "tests/substitute_host/substitute_host.h"

#define DECLARE_TEST_GATEWAY(module) \
  void module##_gateway(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
extern "C" {
FOR_EACH_MODULE(DECLARE_TEST_GATEWAY)
}
#undef DECLARE_TEST_GATEWAY

// Every module's gateway by its host function's name.
inline const std::map<std::string, substitute_host::Gateway>& gateways_by_name() {
#define NAMED_TEST_GATEWAY(module) {#module, module##_gateway},
  static const std::map<std::string, substitute_host::Gateway> gateways = {
      FOR_EACH_MODULE(NAMED_TEST_GATEWAY)};
#undef NAMED_TEST_GATEWAY
  return gateways;
}

#endif
