// The host's extension-module interface, as far as these modules use it.
//
// Written from the host's documented behaviour. The gateways include "mex.h" and compile
// unchanged against this header (substitute host, Windows modules) or against GNU Octave's.
#ifndef HOST_MEX_H
#define HOST_MEX_H

#ifndef __cplusplus
#error "This mex.h declares the host interface for C++ gateways only (it uses bool)"
#endif

#include <stddef.h>

#if defined(_WIN32) && !defined(_WIN64)
typedef int mwSize;  // the 32-bit Windows host counts in signed 32-bit ints
#else
typedef ptrdiff_t mwSize;  // 64-bit signed, as in GNU Octave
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
size_t mxGetN(const mxArray* array);
size_t mxGetNumberOfElements(const mxArray* array);
bool mxIsDouble(const mxArray* array);
bool mxIsComplex(const mxArray* array);
bool mxIsSparse(const mxArray* array);
bool mxIsNumeric(const mxArray* array);

// Raises a host error with identifier id ("module:mnemonic") and a printf-style message.
// It does not return to the caller.
void mexErrMsgIdAndTxt(const char* id, const char* format, ...);

// The gateway every module exports.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
}

#endif
