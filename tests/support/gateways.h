// The test flavour of each module's gateway: mexFunction renamed <module>_gateway, so that one
// program can hold all three, each called through the substitute host.
#ifndef TESTS_SUPPORT_GATEWAYS_H
#define TESTS_SUPPORT_GATEWAYS_H

#include <map>
#include <string>

#include "substitute_host.h"

extern "C" {
void legendre_gateway(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void endseries_gateway(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void endresid_gateway(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
}

// Every module's gateway by its host function's name.
inline const std::map<std::string, substitute_host::Gateway>& gateways_by_name() {
  static const std::map<std::string, substitute_host::Gateway> gateways = {
      {"legendre", legendre_gateway},
      {"endseries", endseries_gateway},
      {"endresid", endresid_gateway}};
  return gateways;
}

#endif
