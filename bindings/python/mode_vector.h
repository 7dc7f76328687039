// The Python glue of a module of the mode-vector form, over its signature: a generalized ufunc
// over mode vectors, (n)->(c),... with one core output a returned output (those but the constant
// one; an output of one value has none, "()"), whose loop reads each vector's first modes
// entries at any byte strides; <module>_check, the hosts' checks of an array of mode vectors
// along a given axis; and <module>_plain, the plain call (one vector or a matrix of them, of
// doubles) without the ufunc's own cost. The package's function over them, with every keyword of
// a generalized ufunc, is written once too (bindings/python/mode_vector.py). Each such module's
// registration is one call of register_in, written by the build from mode_vector.cpp.in.
#ifndef BINDINGS_PYTHON_MODE_VECTOR_H
#define BINDINGS_PYTHON_MODE_VECTOR_H

#include "bindings/python/extension.h"  // first: Python.h before any standard header

#include <stdio.h>
#include <string.h>

#include "bindings/c/mode_vector.h"

namespace python_binding {

template <class Signature>
struct ModeVectors {
  static constexpr int outputs = Signature::output_count, columns = Signature::output_columns;
  static constexpr int returned = outputs - (Signature::constant_output >= 0 ? 1 : 0);
  // Whether each returned output has a core axis of `columns` values.
  static constexpr bool rows = columns > 1;
  // The output that returned output r is.
  static constexpr int output_of(int r) {
    return Signature::constant_output >= 0 && r >= Signature::constant_output ? r + 1 : r;
  }

  static inline PyObject* ufunc = nullptr;
  static inline PyObject* result_type = nullptr;  // the named tuple, where returned > 1

  // args: p and the returned outputs; steps: the outer strides of each, then p's entry stride
  // and, for rows, each output's column stride, in bytes.
  static void loop(char** args, npy_intp const* dimensions, npy_intp const* steps, void*) {
    const npy_intp count = dimensions[0], entries = dimensions[1];
    if (!loop_has_mode_vectors(entries, Signature::modes, Signature::name, Signature::input_role))
      return;
    const npy_intp* outer_steps = steps + 1;
    const npy_intp entry_step = steps[returned + 1];
    npy_intp column_steps[returned];
    for (int r = 0; r < returned; ++r) column_steps[r] = rows ? steps[returned + 2 + r] : 0;
    bool as_doubles =
        strides_in_doubles(args[0], steps[0]) && strides_in_doubles(args[0], entry_step);
    for (int r = 0; r < returned; ++r)
      as_doubles = as_doubles && strides_in_doubles(args[r + 1], outer_steps[r]) &&
                   strides_in_doubles(args[r + 1], column_steps[r]) &&
                   outer_steps[r] == outer_steps[0] && column_steps[r] == column_steps[0];
    constexpr npy_intp size = sizeof(double);
    if (as_doubles) {
      double* out[outputs] = {};
      for (int r = 0; r < returned; ++r) out[output_of(r)] = reinterpret_cast<double*>(args[r + 1]);
      c_binding::mode_vectors<Signature>(
          static_cast<size_t>(count), reinterpret_cast<const double*>(args[0]), steps[0] / size,
          entry_step / size, out, outer_steps[0] / size, column_steps[0] / size);
      clear_floating_point_flags();
      return;
    }
    // Outputs of unlike strides (out= arrays of their own layouts): each vector gathered and
    // its outputs scattered.
    for (npy_intp k = 0; k < count; ++k) {
      double modes[Signature::modes];
      for (int i = 0; i < Signature::modes; ++i)
        memcpy(&modes[i], args[0] + k * steps[0] + i * entry_step, sizeof(double));
      double values[outputs][columns];
      double* out[outputs];
      for (int i = 0; i < outputs; ++i) out[i] = values[i];
      c_binding::mode_vectors<Signature>(1, modes, 0, 1, out, 0, 1);
      for (int r = 0; r < returned; ++r)
        for (int j = 0; j < columns; ++j)
          memcpy(args[r + 1] + k * outer_steps[r] + j * column_steps[r], &values[output_of(r)][j],
                 sizeof(double));
    }
    clear_floating_point_flags();
  }

  // The outputs as returned: one as it is, several as the named tuple (made as tuple.__new__
  // makes it, without a call into Python); takes the references.
  static PyObject* returned_outputs(PyObject* const* output) {
    if (returned == 1) return output[0];
    auto* type = reinterpret_cast<PyTypeObject*>(result_type);
    PyObject* named = type->tp_alloc(type, returned);
    for (int r = 0; r < returned; ++r) {
      if (named != nullptr)
        PyTuple_SET_ITEM(named, r, output[r]);
      else
        Py_DECREF(output[r]);
    }
    return named;
  }

  // One vector or a matrix of them, of doubles as they are, and no out: the outputs allocated
  // here and written by one call, without the ufunc's own cost on every call (most of the time
  // of a single vector's call).
  static PyObject* outputs_of_doubles(PyArrayObject* p) {
    const int axes = PyArray_NDIM(p);
    const npy_intp count = axes == 2 ? PyArray_DIM(p, 0) : 1;
    const npy_intp vector_step = axes == 2 ? PyArray_STRIDE(p, 0) : 0;
    const npy_intp entry_step = PyArray_STRIDE(p, axes - 1);
    // The leading axis, if any, then the row's.
    const npy_intp shape[] = {count, columns};
    const int output_axes = axes - 1 + (rows ? 1 : 0);
    const npy_intp* output_shape = axes == 2 ? shape : shape + 1;
    PyObject* output[returned];
    double* out[outputs] = {};
    for (int r = 0; r < returned; ++r) {
      output[r] = PyArray_SimpleNew(output_axes, output_shape, NPY_DOUBLE);
      if (output[r] == nullptr) {
        for (int i = 0; i < r; ++i) Py_DECREF(output[i]);
        return nullptr;
      }
      out[output_of(r)] =
          static_cast<double*>(PyArray_DATA(reinterpret_cast<PyArrayObject*>(output[r])));
    }
    constexpr npy_intp size = sizeof(double);
    NPY_BEGIN_THREADS_DEF;
    if (count > 1) NPY_BEGIN_THREADS;
    c_binding::mode_vectors<Signature>(
        static_cast<size_t>(count), static_cast<const double*>(PyArray_DATA(p)), vector_step / size,
        entry_step / size, out, rows ? columns : 1, 1);
    NPY_END_THREADS;
    // A single value as NumPy's scalar, as the ufunc gives it.
    if (output_axes == 0) output[0] = PyArray_Return(reinterpret_cast<PyArrayObject*>(output[0]));
    return returned_outputs(output);
  }

  // One vector or a matrix of them, of doubles of this machine's byte order at strides of whole
  // doubles (the plain call, which outputs_of_doubles takes as it is).
  static bool is_plain_matrix(PyArrayObject* p) {
    const int axes = PyArray_NDIM(p);
    return (axes == 1 || axes == 2) && PyArray_TYPE(p) == NPY_DOUBLE && PyArray_ISNOTSWAPPED(p) &&
           strides_in_doubles(PyArray_BYTES(p), PyArray_STRIDE(p, 0)) &&
           strides_in_doubles(PyArray_BYTES(p), PyArray_STRIDE(p, axes - 1));
  }

  // <module>_plain(p): the outputs of p where it is a plain matrix (checked as the hosts check
  // it); None for any other p, which the package's function gives to the ufunc.
  static PyObject* plain(PyObject*, PyObject* given) {
    if (!PyArray_Check(given)) Py_RETURN_NONE;
    auto* p = reinterpret_cast<PyArrayObject*>(given);
    if (!is_plain_matrix(p)) Py_RETURN_NONE;
    if (!holds_mode_vectors(p, Signature::name, 1, Signature::input_role, Signature::modes,
                            PyArray_NDIM(p) - 1))
      return nullptr;
    return outputs_of_doubles(p);
  }

  // <module>_check(p, axis): None where the array p (or an array of its kind and shape) holds
  // mode vectors along its axis `axis` (None: its kind of values alone), as the hosts check
  // them; the hosts' error otherwise.
  static PyObject* check(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs != 2 || !PyArray_Check(args[0]))
      return PyErr_Format(PyExc_TypeError, "%s_check takes an array and an axis", Signature::name);
    auto* p = reinterpret_cast<PyArrayObject*>(args[0]);
    int axis = -1;
    if (args[1] != Py_None) {
      const long given = PyLong_AsLong(args[1]);
      if (given == -1 && PyErr_Occurred()) return nullptr;
      if (given < 0 || given >= PyArray_NDIM(p))
        return PyErr_Format(PyExc_ValueError, "%s_check: no axis %ld", Signature::name, given);
      axis = static_cast<int>(given);
    }
    if (!holds_mode_vectors(p, Signature::name, 1, Signature::input_role, Signature::modes, axis))
      return nullptr;
    Py_RETURN_NONE;
  }

  // The named tuple of the outputs, named after them.
  static PyObject* make_result_type() {
    PyObject* collections = PyImport_ImportModule("collections");
    if (collections == nullptr) return nullptr;
    PyObject* names = PyList_New(0);
    for (int r = 0; r < returned && names != nullptr; ++r) {
      PyObject* name = PyUnicode_FromString(Signature::output_names[output_of(r)]);
      if (name == nullptr || PyList_Append(names, name) != 0) Py_CLEAR(names);
      Py_XDECREF(name);
    }
    PyObject* make = names ? PyObject_GetAttrString(collections, "namedtuple") : nullptr;
    Py_DECREF(collections);
    PyObject* call_args = make ? Py_BuildValue("(sO)", Signature::result_type, names) : nullptr;
    PyObject* keywords = call_args ? Py_BuildValue("{ss}", "module", PACKAGE_NAME) : nullptr;
    PyObject* type = keywords ? PyObject_Call(make, call_args, keywords) : nullptr;
    Py_XDECREF(names);
    Py_XDECREF(make);
    Py_XDECREF(call_args);
    Py_XDECREF(keywords);
    return type;
  }

  static inline PyUFuncGenericFunction loops[] = {loop};
  static inline char doc[160];
  static inline char signature[160];
  static inline char plain_name[96], check_name[96];
  static inline PyMethodDef methods[] = {
      {plain_name, plain, METH_O, "The outputs of a plain matrix of mode vectors, else None"},
      {check_name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(check)),
       METH_FASTCALL, "The hosts' checks of mode vectors along an axis"},
      {nullptr, nullptr, 0, nullptr},
  };

  static bool register_in(PyObject* extension) {
    // "(n)->(8),(8),(8),(8)": a vector of any length in, each returned output out.
    size_t length = static_cast<size_t>(snprintf(signature, sizeof signature, "(n)->"));
    for (int r = 0; r < returned && length < sizeof signature; ++r)
      length += static_cast<size_t>(
          rows ? snprintf(signature + length, sizeof signature - length, "%s(%d)", r > 0 ? "," : "",
                          columns)
               : snprintf(signature + length, sizeof signature - length, "%s()", r > 0 ? "," : ""));
    snprintf(doc, sizeof doc, "%s(%s, /, out=None, **kwargs): see %s.%s", Signature::name,
             Signature::input, PACKAGE_NAME, Signature::name);
    snprintf(plain_name, sizeof plain_name, "%s_plain", Signature::name);
    snprintf(check_name, sizeof check_name, "%s_check", Signature::name);
    ufunc = double_gufunc(loops, 1, returned, Signature::name, doc, signature);
    if (ufunc == nullptr) return false;
    Py_INCREF(ufunc);
    char name[96];
    snprintf(name, sizeof name, "%s_ufunc", Signature::name);
    bool ok = add_object(extension, name, ufunc);
    snprintf(name, sizeof name, "%s_modes", Signature::name);
    ok = ok && add_object(extension, name, PyLong_FromLong(Signature::modes));
    snprintf(name, sizeof name, "%s_columns", Signature::name);
    ok = ok && add_object(extension, name, PyLong_FromLong(columns));
    snprintf(name, sizeof name, "%s_input", Signature::name);
    ok = ok && add_object(extension, name, PyUnicode_FromString(Signature::input));
    if (ok && Signature::constant_output >= 0) {
      snprintf(name, sizeof name, "%s_constant", Signature::name);
      ok = add_object(extension, name, PyFloat_FromDouble(Signature::constant_value));
    }
    // The result type by its own name and as <module>_result (None where one array is
    // returned), so that the package's function finds it by the module's name.
    if (ok && returned > 1) {
      result_type = make_result_type();
      if (result_type == nullptr) return false;
      Py_INCREF(result_type);
      ok = add_object(extension, Signature::result_type, result_type);
    }
    snprintf(name, sizeof name, "%s_result", Signature::name);
    ok = ok && add_object(extension, name, Py_NewRef(returned > 1 ? result_type : Py_None));
    return ok && PyModule_AddFunctions(extension, methods) == 0;
  }
};

}  // namespace python_binding

#endif
