// endseries in the Python package: a generalized ufunc over mode vectors, (n)->(8),(8),(8),(8),
// whose loop reads each vector's first LM_ENDSERIES_MODES entries at any byte strides, and
// endseries(p, out), which checks p as the hosts check it and names the four rows.
#include "extension.h"  // first: Python.h before any standard header

#include <stdio.h>
#include <string.h>

#include "endseries_call.h"
#include "legendremodes.h"

namespace {

constexpr int rows = endseries_call::output_count;
static_assert(rows == 4, "the loop writes four rows, A, B, C and D");

PyObject* endseries_ufunc = nullptr;
PyObject* endseries_result = nullptr;  // the named tuple of the rows

// args: p and the rows; steps: the outer strides of the five, then p's entry stride and each
// row's coefficient stride, in bytes.
void endseries_loop(char** args, npy_intp const* dimensions, npy_intp const* steps, void*) {
  const npy_intp count = dimensions[0], entries = dimensions[1];
  if (!python_extension::loop_has_mode_vectors(entries, LM_ENDSERIES_MODES, "endseries")) return;
  const npy_intp* row_steps = steps + 1;
  const npy_intp entry_step = steps[rows + 1];
  const npy_intp* coefficient_steps = steps + rows + 2;
  bool as_doubles = python_extension::strides_in_doubles(args[0], steps[0]) &&
                    python_extension::strides_in_doubles(args[0], entry_step);
  for (int r = 0; r < rows; ++r)
    as_doubles = as_doubles && python_extension::strides_in_doubles(args[r + 1], row_steps[r]) &&
                 python_extension::strides_in_doubles(args[r + 1], coefficient_steps[r]) &&
                 row_steps[r] == row_steps[0] && coefficient_steps[r] == coefficient_steps[0];
  constexpr npy_intp size = sizeof(double);
  if (as_doubles) {
    lm_endseries_many(static_cast<size_t>(count), reinterpret_cast<const double*>(args[0]),
                      steps[0] / size, entry_step / size, reinterpret_cast<double*>(args[1]),
                      reinterpret_cast<double*>(args[2]), reinterpret_cast<double*>(args[3]),
                      reinterpret_cast<double*>(args[4]), row_steps[0] / size,
                      coefficient_steps[0] / size);
    python_extension::clear_floating_point_flags();
    return;
  }
  // Rows of unlike strides (out= arrays of their own layouts): each vector gathered and its
  // rows scattered.
  for (npy_intp k = 0; k < count; ++k) {
    double modes[LM_ENDSERIES_MODES];
    for (int i = 0; i < LM_ENDSERIES_MODES; ++i)
      memcpy(&modes[i], args[0] + k * steps[0] + i * entry_step, sizeof(double));
    double values[rows][LM_ENDSERIES_COEFFICIENTS];
    lm_endseries(modes, values[0], values[1], values[2], values[3]);
    for (int r = 0; r < rows; ++r)
      for (int j = 0; j < LM_ENDSERIES_COEFFICIENTS; ++j)
        memcpy(args[r + 1] + k * row_steps[r] + j * coefficient_steps[r], &values[r][j],
               sizeof(double));
  }
  python_extension::clear_floating_point_flags();
}

PyUFuncGenericFunction endseries_loops[] = {endseries_loop};

// The named tuple of the rows, made as tuple.__new__ makes it (without a call into Python);
// takes the references to the rows.
PyObject* named_rows(PyObject* const* row) {
  auto* type = reinterpret_cast<PyTypeObject*>(endseries_result);
  PyObject* named = type->tp_alloc(type, rows);
  for (int r = 0; r < rows; ++r) {
    if (named != nullptr)
      PyTuple_SET_ITEM(named, r, row[r]);
    else
      Py_DECREF(row[r]);
  }
  return named;
}

// One vector or a matrix of them, of doubles as they are, and no out: the rows allocated here
// and written by one call of the library, without the ufunc's own cost on every call (most of
// the time of a single vector's call).
PyObject* rows_of_doubles(PyArrayObject* p) {
  const int axes = PyArray_NDIM(p);
  const npy_intp count = axes == 2 ? PyArray_DIM(p, 0) : 1;
  const npy_intp vector_step = axes == 2 ? PyArray_STRIDE(p, 0) : 0;
  const npy_intp entry_step = PyArray_STRIDE(p, axes - 1);
  const npy_intp shape[] = {count, LM_ENDSERIES_COEFFICIENTS};
  PyObject* row[rows];
  for (int r = 0; r < rows; ++r) {
    row[r] = PyArray_SimpleNew(axes, shape + 2 - axes, NPY_DOUBLE);
    if (row[r] == nullptr) {
      for (int i = 0; i < r; ++i) Py_DECREF(row[i]);
      return nullptr;
    }
  }
  auto data = [&](int r) {
    return static_cast<double*>(PyArray_DATA(reinterpret_cast<PyArrayObject*>(row[r])));
  };
  constexpr npy_intp size = sizeof(double);
  const auto* modes = static_cast<const double*>(PyArray_DATA(p));
  NPY_BEGIN_THREADS_DEF;
  if (count > 1) NPY_BEGIN_THREADS;
  lm_endseries_many(static_cast<size_t>(count), modes, vector_step / size, entry_step / size,
                    data(0), data(1), data(2), data(3), LM_ENDSERIES_COEFFICIENTS, 1);
  NPY_END_THREADS;
  return named_rows(row);
}

bool is_plain_matrix(PyArrayObject* p, PyObject* out) {
  const int axes = PyArray_NDIM(p);
  return (out == nullptr || out == Py_None) && (axes == 1 || axes == 2) &&
         PyArray_TYPE(p) == NPY_DOUBLE && PyArray_ISNOTSWAPPED(p) &&
         python_extension::strides_in_doubles(PyArray_BYTES(p), PyArray_STRIDE(p, 0)) &&
         python_extension::strides_in_doubles(PyArray_BYTES(p), PyArray_STRIDE(p, axes - 1));
}

// endseries(p, out): the rows of every mode vector in p as the named tuple.
PyObject* endseries(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2) return PyErr_Format(PyExc_TypeError, "endseries takes p and out");
  PyArrayObject* p = python_extension::as_array(args[0]);
  if (p == nullptr) return nullptr;
  PyObject* result = nullptr;
  if (!python_extension::holds_mode_vectors(p, endseries_call::module_name, 1, "mode vector p",
                                            LM_ENDSERIES_MODES) ||
      !python_extension::cast_to_doubles(p)) {
    Py_XDECREF(p);
    return nullptr;
  }
  if (is_plain_matrix(p, args[1])) {
    result = rows_of_doubles(p);
    Py_DECREF(p);
    return result;
  }
  result = python_extension::call_ufunc(endseries_ufunc, p, args[1]);
  Py_DECREF(p);
  if (result == nullptr) return nullptr;
  PyObject* row[rows];
  for (int r = 0; r < rows; ++r) row[r] = Py_NewRef(PyTuple_GET_ITEM(result, r));
  Py_DECREF(result);
  return named_rows(row);
}

PyMethodDef endseries_methods[] = {
    {"endseries", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(endseries)),
     METH_FASTCALL, "endseries(p, out): see legendremodes.endseries"},
    {nullptr, nullptr, 0, nullptr},
};

// The named tuple of the rows, named A, B, ... after their order.
PyObject* result_type() {
  PyObject* collections = PyImport_ImportModule("collections");
  if (collections == nullptr) return nullptr;
  char names[2 * rows];  // "A B C D"
  for (int r = 0; r < rows; ++r) {
    names[2 * r] = static_cast<char>('A' + r);
    names[2 * r + 1] = r + 1 < rows ? ' ' : '\0';
  }
  PyObject* make = PyObject_GetAttrString(collections, "namedtuple");
  Py_DECREF(collections);
  if (make == nullptr) return nullptr;
  PyObject* args = Py_BuildValue("(ss)", "EndSeries", names);
  PyObject* keywords = Py_BuildValue("{ss}", "module", PACKAGE_NAME);
  PyObject* type = args && keywords ? PyObject_Call(make, args, keywords) : nullptr;
  Py_XDECREF(args);
  Py_XDECREF(keywords);
  Py_DECREF(make);
  return type;
}

}  // namespace

bool endseries_python_register(PyObject* extension) {
  // "(n)->(8),(8),(8),(8)": a vector of any length in, the four rows out.
  char signature[64];
  size_t length = static_cast<size_t>(snprintf(signature, sizeof signature, "(n)->"));
  for (int r = 0; r < rows && length < sizeof signature; ++r)
    length += static_cast<size_t>(snprintf(signature + length, sizeof signature - length, "%s(%d)",
                                           r > 0 ? "," : "", LM_ENDSERIES_COEFFICIENTS));
  endseries_ufunc = python_extension::double_gufunc(
      endseries_loops, 1, rows, "endseries",
      "The rows A, B, C and D of each mode vector: see legendremodes.endseries", signature);
  endseries_result = result_type();
  if (endseries_ufunc == nullptr || endseries_result == nullptr) return false;
  Py_INCREF(endseries_ufunc);
  Py_INCREF(endseries_result);
  return python_extension::add_object(extension, "endseries_ufunc", endseries_ufunc) &&
         python_extension::add_object(extension, "EndSeries", endseries_result) &&
         python_extension::add_object(extension, "endseries_modes",
                                      PyLong_FromLong(LM_ENDSERIES_MODES)) &&
         python_extension::add_object(extension, "endseries_coefficients",
                                      PyLong_FromLong(LM_ENDSERIES_COEFFICIENTS)) &&
         PyModule_AddFunctions(extension, endseries_methods) == 0;
}
