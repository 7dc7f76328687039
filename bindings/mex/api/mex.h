// The host's extension-module interface, as far as these modules use it.
//
// Written from the host's documented behaviour. The gateways include "mex.h" and compile
// unchanged against this header (substitute host, the other host's modules) or against a
// host's own.
//
// Two interfaces, chosen by the target: the 32-bit host's (Windows, signed 32-bit sizes) and
// every 64-bit host's "large array dimensions" interface 7.3 (sizes in size_t), in which the
// functions that take or return sizes carry the suffix _730; the gateways keep the plain names
// and this header maps them.
#ifndef BINDINGS_MEX_API_MEX_H
#define BINDINGS_MEX_API_MEX_H

#ifndef __cplusplus
#error "This mex.h declares the host interface for C++ gateways only (it uses bool)"
#endif

#include <stddef.h>

#if defined(_WIN32) && !defined(_WIN64)
#define HOST_INTERFACE_730 0
typedef int mwSize;  // the 32-bit Windows host counts in signed 32-bit ints
#else
#define HOST_INTERFACE_730 1
typedef size_t mwSize;
#define mxCreateDoubleMatrix mxCreateDoubleMatrix_730
#define mxGetNumberOfDimensions mxGetNumberOfDimensions_730
#endif

typedef struct mxArray_tag mxArray;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

extern "C" {

// A new real or complex double matrix of m rows and n columns, owned by the host.
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag);
// The real double data, column-major.
double* mxGetPr(const mxArray* array);
// First element converted to double, whatever the numeric class.
double mxGetScalar(const mxArray* array);
size_t mxGetM(const mxArray* array);
size_t mxGetN(const mxArray* array);
// How many dimensions the array has: 2 for a matrix, never fewer.
mwSize mxGetNumberOfDimensions(const mxArray* array);
size_t mxGetNumberOfElements(const mxArray* array);
bool mxIsDouble(const mxArray* array);
bool mxIsComplex(const mxArray* array);
bool mxIsSparse(const mxArray* array);
bool mxIsNumeric(const mxArray* array);

// Raises a host error with identifier id ("module:mnemonic") and a printf-style message.
// It does not return to the caller: a host may take the call back by a long jump (MATLAB does),
// past the gateway's frames without running their destructors. So a gateway holds no object with a
// non-trivial destructor, nor anything it must free or unlock, wherever it may raise one (or
// create an array: mxCreateDoubleMatrix raises one when the host has no memory for it); the
// rule in full is in bindings/mex/mex_arguments.h.
void mexErrMsgIdAndTxt(const char* id, const char* format, ...);

// The gateway every module exports.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

#if HOST_INTERFACE_730
// The stamp a 64-bit host reads from a module: the release that built it and the interface it
// needs, as hexadecimal digits (0x2017b for R2017b, 0x07300000 for interface 7.3).
void mexfilerequiredapiversion(unsigned int* built_by_release, unsigned int* target_api_version);
#endif
}

#if HOST_INTERFACE_730
inline constexpr unsigned int mex_built_by_release = 0x2017b, mex_target_api_version = 0x07300000;
#endif

#endif
