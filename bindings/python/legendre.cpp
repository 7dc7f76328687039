// legendre in the Python package: legendre(x, N) tabulates P_0 ... P_N of t = 2x - 1 at every
// point of x, of any shape and strides, into a table whose degree axis is the last. The table is
// allocated degree first (each degree's values one contiguous column, the order the fill writes
// in) and returned as the view with that axis moved last.
#include "bindings/python/extension.h"  // first: Python.h before any standard header

#include <limits.h>
#include <math.h>

#include "legendre/legendre_call.h"
#include "legendremodes.h"

namespace {

using legendre_call::module_name;

// The degree: an integer (as operator.index takes it) of at least 0, and as the hosts allow.
bool read_degree(PyObject* object, int& degree) {
  PyObject* index = PyNumber_Index(object);
  if (index == nullptr) {
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "%s: input 2 (degree N) must be an integer; it is %s",
                 module_name, Py_TYPE(object)->tp_name);
    return false;
  }
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(index, &overflow);
  double as_double = overflow > 0 ? PyLong_AsDouble(index) : static_cast<double>(value);
  Py_DECREF(index);
  if (as_double == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    as_double = HUGE_VAL;
  }
  if (overflow < 0 || (overflow == 0 && value < 0)) {
    PyErr_Format(PyExc_ValueError,
                 "%s: input 2 (degree N) must be at least 0, for a table of N + 1 columns; "
                 "got %R",
                 module_name, object);
    return false;
  }
  calls::Fault fault;
  if (!legendre_call::check_degree(as_double, fault))
    return python_extension::raise_fault(PyExc_ValueError, module_name, fault);
  degree = static_cast<int>(value);
  return true;
}

// Fills the table's columns, each `points` doubles, from x's values in C order.
bool fill(PyArrayObject* x, int degree, double* table) {
  const npy_intp points = PyArray_SIZE(x);
  if (points == 0) return true;
  const auto* data = static_cast<const double*>(PyArray_DATA(x));
  const int axes = PyArray_NDIM(x);
  if (axes == 0 || axes == 1 || PyArray_IS_C_CONTIGUOUS(x)) {
    const npy_intp stride =
        axes == 1 ? PyArray_STRIDE(x, 0) / static_cast<npy_intp>(sizeof(double)) : 1;
    Py_BEGIN_ALLOW_THREADS;
    lm_legendre_strided(data, static_cast<size_t>(points), stride, degree, table, points);
    Py_END_ALLOW_THREADS;
    return true;
  }
  // Any other layout: x walked in C order, a run of its last axes at a time.
  NpyIter* iter = NpyIter_New(x, NPY_ITER_READONLY | NPY_ITER_EXTERNAL_LOOP | NPY_ITER_REFS_OK,
                              NPY_CORDER, NPY_NO_CASTING, nullptr);
  if (iter == nullptr) return false;
  NpyIter_IterNextFunc* next = NpyIter_GetIterNext(iter, nullptr);
  if (next == nullptr) {
    NpyIter_Deallocate(iter);
    return false;
  }
  char** run = NpyIter_GetDataPtrArray(iter);
  const npy_intp* run_stride = NpyIter_GetInnerStrideArray(iter);
  const npy_intp* run_length = NpyIter_GetInnerLoopSizePtr(iter);
  npy_intp done = 0;
  Py_BEGIN_ALLOW_THREADS;
  do {
    lm_legendre_strided(reinterpret_cast<const double*>(run[0]), static_cast<size_t>(*run_length),
                        run_stride[0] / static_cast<npy_intp>(sizeof(double)), degree, table + done,
                        points);
    done += *run_length;
  } while (next(iter));
  Py_END_ALLOW_THREADS;
  NpyIter_Deallocate(iter);
  return true;
}

// legendre(x, N): the table of shape x.shape + (N + 1,).
PyObject* legendre(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2) return PyErr_Format(PyExc_TypeError, "legendre takes x and N");
  int degree = 0;
  if (!read_degree(args[1], degree)) return nullptr;
  PyArrayObject* given = python_extension::as_array(args[0]);
  if (given == nullptr) return nullptr;
  if (!python_extension::is_real_numeric(given, module_name, 1, "points x")) {
    Py_DECREF(given);
    return nullptr;
  }
  // Doubles as NumPy casts them, aligned (so that the strides count whole doubles); an aligned
  // double array of this machine's byte order is taken as it is, whatever its strides.
  auto* x = reinterpret_cast<PyArrayObject*>(
      PyArray_FromArray(given, PyArray_DescrFromType(NPY_DOUBLE),
                        NPY_ARRAY_ALIGNED | NPY_ARRAY_NOTSWAPPED | NPY_ARRAY_FORCECAST));
  Py_DECREF(given);
  if (x == nullptr) return nullptr;
  const int axes = PyArray_NDIM(x);
  // The table has one axis more than x, within what the running NumPy allows.
  npy_intp shape[NPY_MAXDIMS];
  const int largest = python_extension::largest_axis_count();
  if (axes + 1 > largest) {
    Py_DECREF(x);
    return PyErr_Format(PyExc_ValueError, "%s: x may have at most %d axes", module_name,
                        largest - 1);
  }
  shape[0] = legendre_column_count(degree);
  for (int a = 0; a < axes; ++a) shape[a + 1] = PyArray_DIM(x, a);
  auto* table = reinterpret_cast<PyArrayObject*>(PyArray_SimpleNew(axes + 1, shape, NPY_DOUBLE));
  PyObject* result = nullptr;
  if (table != nullptr && fill(x, degree, static_cast<double*>(PyArray_DATA(table)))) {
    npy_intp order[NPY_MAXDIMS];
    for (int a = 0; a < axes; ++a) order[a] = a + 1;
    order[axes] = 0;
    PyArray_Dims permutation = {order, axes + 1};
    result = PyArray_Transpose(table, &permutation);
  }
  Py_XDECREF(table);
  Py_DECREF(x);
  return result;
}

PyMethodDef legendre_methods[] = {
    {"legendre", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(legendre)),
     METH_FASTCALL, "legendre(x, N): see legendremodes.legendre"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

bool legendre_python_register(PyObject* extension) {
  // The largest degree the hosts take: the module's own check decides it.
  calls::Fault fault;
  long largest = INT_MAX;
  while (largest > 0 && !legendre_call::check_degree(static_cast<double>(largest), fault))
    --largest;
  return python_extension::add_object(extension, "legendre_largest_degree",
                                      PyLong_FromLong(largest)) &&
         PyModule_AddFunctions(extension, legendre_methods) == 0;
}
