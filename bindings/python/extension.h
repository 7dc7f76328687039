// The one extension module of the Python package, _legendremodes: NumPy's C API shared by every
// module's glue (mode_vector.cpp.in written for a mode-vector module, or a file of the module's
// own form here, legendre.cpp), and the checks that give the hosts' words to a Python exception.
//
// CPython's headers must come before every standard header (they set macros that change what
// the system's headers declare), so every unit of the extension includes this header first,
// and this header includes Python.h before anything else (.clang-format keeps it first).
#ifndef BINDINGS_PYTHON_EXTENSION_H
#define BINDINGS_PYTHON_EXTENSION_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <fenv.h>
#include <stdint.h>

#include "calls/input_checks.h"

// One table of NumPy's functions for the whole extension, filled by its init. Built against
// NumPy 2's headers, the extension asks for no more of NumPy's C API than NumPy 1.23 has (the
// macro names a value of those headers, read where they test it; NumPy 1.x's headers ignore
// it): it then imports under NumPy 1.23 and later, 1.x and 2.x alike, and NumPy's init refuses
// an older one with its own message. NumPy 1.x's headers make an extension for 1.x alone.
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#define NPY_TARGET_VERSION NPY_1_23_API_VERSION
#define PY_ARRAY_UNIQUE_SYMBOL legendremodes_array_api
#define PY_UFUNC_UNIQUE_SYMBOL legendremodes_ufunc_api
#if !defined(PYTHON_EXTENSION_INIT)
#define NO_IMPORT_ARRAY
#define NO_IMPORT_UFUNC
#endif
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

namespace python_binding {

// Raises `type` with "<module>: <the fault's message><suffix>"; returns false.
bool raise_fault(PyObject* type, const char* module, const calls::Fault& fault,
                 const char* suffix = "");

// The object as an array of its own type, without a copy where it is one already; nullptr
// with the exception set where NumPy cannot make one.
PyArrayObject* as_array(PyObject* object);

// Input `position` (role as the hosts name it) is real and numeric, and so cast to double as
// NumPy casts it: a TypeError in the hosts' words otherwise (complex, objects, strings, ...).
bool is_real_numeric(PyArrayObject* input, const char* module, int position, const char* role);

// The same, and where `axis` names one of the input's axes, at least `modes` values along it (a
// ValueError otherwise, which names the axis); an input without axes holds one value, whatever
// `axis` says. axis < 0: the kind of values alone.
bool holds_mode_vectors(PyArrayObject* input, const char* module, int position, const char* role,
                        npy_intp modes, int axis);

// The hosts and the C library report no floating-point exceptions (a NaN entry meets ordered
// comparisons, and the exact fallback may overflow on its way to a finite result): a loop
// clears what it raised, so that NumPy warns of nothing the hosts keep quiet about.
inline void clear_floating_point_flags() {
  feclearexcept(FE_ALL_EXCEPT);
}

// In a gufunc's loop, over vectors of `entries` values: whether they hold the `modes` a module
// of a mode vector reads, and a ValueError set in the hosts' words where not (the vector input 1,
// as the module's function counts it). Only a caller of the bare ufunc gets a short vector here:
// the module's function checks first.
inline bool loop_has_mode_vectors(npy_intp entries, int modes, const char* module,
                                  const char* role) {
  if (entries >= modes) return true;
  calls::ArgumentView view{};
  view.is_double = view.is_numeric = true;
  view.elements = view.columns = static_cast<size_t>(entries);
  calls::Fault fault;
  calls::has_real_doubles(fault, module, view, 1, role, static_cast<size_t>(modes));
  NPY_ALLOW_C_API_DEF
  NPY_ALLOW_C_API
  raise_fault(PyExc_ValueError, module, fault);
  NPY_DISABLE_C_API
  return false;
}

// A generalized ufunc over doubles alone, named after its module, with one inner loop.
PyObject* double_gufunc(PyUFuncGenericFunction* loop, int inputs, int outputs, const char* name,
                        const char* doc, const char* signature);

// The most axes an array may have under the NumPy that the extension runs with: 32 before
// NumPy 2 and 64 from it. NumPy 2's headers say 64 in NPY_MAXDIMS whichever NumPy they target,
// so that it bounds a list of axes under either, but not what NumPy 1.x allows.
inline int largest_axis_count() {
#if NPY_ABI_VERSION >= 0x02000000
  return PyArray_RUNTIME_VERSION >= NPY_2_0_API_VERSION ? 64 : 32;
#else
  return NPY_MAXDIMS;
#endif
}

// Adds `value` to the module as `name`, taking the reference (also on failure); false on error.
bool add_object(PyObject* module, const char* name, PyObject* value);

// Whether values `stride` bytes apart from `data` can be passed to the C library, whose strides
// are counted in doubles (NumPy's may be any number of bytes).
inline bool strides_in_doubles(const char* data, npy_intp stride) {
  return reinterpret_cast<uintptr_t>(data) % alignof(double) == 0 &&
         stride % static_cast<npy_intp>(sizeof(double)) == 0;
}

}  // namespace python_binding

#endif
