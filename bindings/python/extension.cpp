// The extension's init: NumPy's tables, the version, and every module's glue registered in the
// order of the module list.
#define PYTHON_EXTENSION_INIT
#include "bindings/python/extension.h"

#include <stdio.h>

#include "legendremodes.h"
#include "modules/module_list.h"

namespace python_binding {

bool raise_fault(PyObject* type, const char* module, const calls::Fault& fault,
                 const char* suffix) {
  PyErr_Format(type, "%s: %s%s", module, fault.message, suffix);
  return false;
}

PyArrayObject* as_array(PyObject* object) {
  return reinterpret_cast<PyArrayObject*>(PyArray_FromAny(object, nullptr, 0, 0, 0, nullptr));
}

bool is_real_numeric(PyArrayObject* input, const char* module, int position, const char* role) {
  const char kind = PyArray_DESCR(input)->kind;
  // The hosts' check of a real double array, on what NumPy can cast to one.
  calls::ArgumentView view{};
  view.is_double = kind == 'b' || kind == 'i' || kind == 'u' || kind == 'f' || kind == 'c';
  view.is_numeric = view.is_double;
  view.is_complex = kind == 'c';
  calls::Fault fault;
  return calls::is_real_double(fault, module, view, position, role) ||
         raise_fault(PyExc_TypeError, module, fault);
}

bool holds_mode_vectors(PyArrayObject* input, const char* module, int position, const char* role,
                        npy_intp modes, int axis) {
  if (!is_real_numeric(input, module, position, role)) return false;
  const int axes = PyArray_NDIM(input);
  if (axes > 0 && axis < 0) return true;
  calls::ArgumentView view{};
  view.is_double = view.is_numeric = true;
  view.elements = axes > 0 ? static_cast<size_t>(PyArray_DIM(input, axis)) : 1;
  view.columns = view.elements;
  calls::Fault fault;
  if (calls::has_real_doubles(fault, module, view, position, role, static_cast<size_t>(modes)))
    return true;
  char where[48] = " (it has no axes)";
  if (axes > 0 && axis == axes - 1)
    snprintf(where, sizeof where, " along its last axis");
  else if (axes > 0)
    snprintf(where, sizeof where, " along its axis %d", axis);
  return raise_fault(PyExc_ValueError, module, fault, where);
}

PyObject* double_gufunc(PyUFuncGenericFunction* loop, int inputs, int outputs, const char* name,
                        const char* doc, const char* signature) {
  // NumPy keeps the pointers: the one type list of every loop over doubles alone, as long as
  // the most operands a ufunc may have under NumPy 1.x (NumPy 2 allows 64, and its headers make
  // NPY_MAXARGS a value read at run time where they target 1.x).
  static char types[32];
  if (inputs + outputs > static_cast<int>(sizeof types)) {
    PyErr_Format(PyExc_SystemError, "%s: %d operands, above the %d of a ufunc", name,
                 inputs + outputs, static_cast<int>(sizeof types));
    return nullptr;
  }
  for (char& type : types) type = NPY_DOUBLE;
  static void* no_data[] = {nullptr};
  return PyUFunc_FromFuncAndDataAndSignature(loop, no_data, types, 1, inputs, outputs, PyUFunc_None,
                                             name, doc, 0, signature);
}

bool add_object(PyObject* module, const char* name, PyObject* value) {
  if (value == nullptr) return false;
  if (PyModule_AddObject(module, name, value) < 0) {
    Py_DECREF(value);
    return false;
  }
  return true;
}

}  // namespace python_binding

#define DECLARE_REGISTER(module) bool module##_python_register(PyObject* extension);
FOR_EACH_MODULE(DECLARE_REGISTER)

// EXTENSION_MODULE, the module's name, is given by the build (the package's name behind "_").
#define NAME_TEXT(name) #name
#define NAME_OF(name) NAME_TEXT(name)

namespace {

PyModuleDef extension_definition = {
    PyModuleDef_HEAD_INIT,
    NAME_OF(EXTENSION_MODULE),
    "The compute routines of the package, each module's as NumPy functions; use the package's "
    "own functions, which document them.",
    -1,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

PyObject* make_extension() {
  import_array1(nullptr);
  import_umath1(nullptr);
  PyObject* extension = PyModule_Create(&extension_definition);
  if (extension == nullptr) return nullptr;
  bool ok =
      python_binding::add_object(extension, "library_version", PyUnicode_FromString(lm_version()));
#define REGISTER(module) ok = ok && module##_python_register(extension);
  FOR_EACH_MODULE(REGISTER)
  if (!ok) Py_CLEAR(extension);
  return extension;
}

}  // namespace

#define INIT_FUNCTION(name) PyInit_##name
#define INIT_OF(name) INIT_FUNCTION(name)
PyMODINIT_FUNC INIT_OF(EXTENSION_MODULE)(void) {
  return make_extension();
}
