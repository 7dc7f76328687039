// endresid in the Python package: a generalized ufunc over mode vectors, (n)->(), whose loop
// reads each vector's first LM_ENDRESID_MODES entries at any strides, and endresid(q, out),
// which checks q as the hosts check it. The hosts' second result, always the same, is not given.
#include "extension.h"  // first: Python.h before any standard header

#include "endresid_call.h"
#include "legendremodes.h"

namespace {

PyObject* endresid_ufunc = nullptr;

// args: q and E; steps: their outer strides, then q's entry stride, in bytes.
void endresid_loop(char** args, npy_intp const* dimensions, npy_intp const* steps, void*) {
  const npy_intp count = dimensions[0], entries = dimensions[1];
  if (!python_extension::loop_has_mode_vectors(entries, LM_ENDRESID_MODES, "endresid")) return;
  // NumPy gives a ufunc's loop aligned operands, whose strides are whole doubles.
  constexpr npy_intp size = sizeof(double);
  lm_endresid_many(static_cast<size_t>(count), reinterpret_cast<const double*>(args[0]),
                   steps[0] / size, steps[2] / size, reinterpret_cast<double*>(args[1]),
                   steps[1] / size);
  python_extension::clear_floating_point_flags();
}

PyUFuncGenericFunction endresid_loops[] = {endresid_loop};

// endresid(q, out): the error measure of every mode vector in q.
PyObject* endresid(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2) return PyErr_Format(PyExc_TypeError, "endresid takes q and out");
  PyArrayObject* q = python_extension::as_array(args[0]);
  if (q == nullptr) return nullptr;
  PyObject* result = nullptr;
  if (python_extension::holds_mode_vectors(q, endresid_call::module_name, 1, "mode vector q",
                                           LM_ENDRESID_MODES) &&
      python_extension::cast_to_doubles(q))
    result = python_extension::call_ufunc(endresid_ufunc, q, args[1]);
  Py_XDECREF(q);
  return result;
}

PyMethodDef endresid_methods[] = {
    {"endresid", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(endresid)),
     METH_FASTCALL, "endresid(q, out): see legendremodes.endresid"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

bool endresid_python_register(PyObject* extension) {
  endresid_ufunc = python_extension::double_gufunc(
      endresid_loops, 1, 1, "endresid",
      "The error measure E of each mode vector: see legendremodes.endresid", "(n)->()");
  if (endresid_ufunc == nullptr) return false;
  Py_INCREF(endresid_ufunc);
  return python_extension::add_object(extension, "endresid_ufunc", endresid_ufunc) &&
         python_extension::add_object(extension, "endresid_modes",
                                      PyLong_FromLong(LM_ENDRESID_MODES)) &&
         python_extension::add_object(extension, "endresid_constant",
                                      PyFloat_FromDouble(residual_constant)) &&
         PyModule_AddFunctions(extension, endresid_methods) == 0;
}
