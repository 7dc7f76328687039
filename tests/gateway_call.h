// Helpers for calling gateways through the substitute host in tests.
#ifndef TESTS_GATEWAY_CALL_H
#define TESTS_GATEWAY_CALL_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "substitute_host.h"

extern "C" {
void legendre_gateway(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void endseries_gateway(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void endresid_gateway(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
}

// The identifier of the host error the call raises, or "" when it returns normally. Every
// error of a module carries the module's name first and a message saying what is allowed.
inline std::string error_identifier(substitute_host::Gateway gateway, const char* module, int nlhs,
                                    const std::vector<const mxArray*>& inputs) {
  try {
    substitute_host::call(gateway, nlhs, inputs);
  } catch (const substitute_host::HostError& error) {
    EXPECT_EQ(error.identifier.rfind(std::string(module) + ":", 0), 0u) << error.identifier;
    EXPECT_TRUE(std::string(error.what()).find("must") != std::string::npos ||
                std::string(error.what()).find("at most") != std::string::npos ||
                std::string(error.what()).find("needs") != std::string::npos)
        << error.what();
    return error.identifier;
  }
  return "";
}

#endif
