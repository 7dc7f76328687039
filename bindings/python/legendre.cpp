// legendre in the Python package: legendre(x, N, out) tabulates P_0 ... P_N of t = 2x - 1 at
// every point of x, of any shape and strides, into a table of shape x.shape + (N + 1,). Without
// out, the table is allocated degree first (each degree's values one contiguous column, the
// order the fill writes in) and returned as the view with that axis moved last. With out, the
// table is written there: in place where out holds doubles of this machine and a run of points
// lies at unit stride in each of its columns, else a piece of a run at a time through a small
// table, stored into out at its strides (cast as NumPy casts, where out holds another type).
#include "bindings/python/extension.h"  // first: Python.h before any standard header

#include <limits.h>
#include <math.h>

#include "legendre/legendre_call.h"
#include "legendremodes.h"

namespace {

using legendre::module_name;

// numpy.may_share_memory, for an out that may overlap x: looked up by the registration.
PyObject* may_share_memory = nullptr;

// The degree: an integer (as operator.index takes it) that the hosts allow. Refused in their
// words, with the integer as Python writes it where the hosts would show a double.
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
  // Beyond a long long the degree is out of range whatever its size: the check sees an infinity
  // of its sign.
  const double checked = overflow != 0 ? overflow * HUGE_VAL : static_cast<double>(value);
  calls::Fault fault;
  if (legendre::check_degree(checked, fault, "")) {
    Py_DECREF(index);
    degree = static_cast<int>(value);
    return true;
  }
  // The message without the value, which ends it: here the integer as Python writes it.
  PyErr_Format(PyExc_ValueError, "%s: %s%S", module_name, fault.message, index);
  Py_DECREF(index);
  return false;
}

// out, where given: an array of the table's shape that can be written and takes doubles as
// NumPy casts them (same_kind); the error NumPy would give otherwise.
bool takes_table(PyObject* out, PyArrayObject* x, npy_intp columns) {
  if (!PyArray_Check(out)) {
    PyErr_Format(PyExc_TypeError, "%s: out must be an array (numpy.ndarray); it is %s", module_name,
                 Py_TYPE(out)->tp_name);
    return false;
  }
  auto* table = reinterpret_cast<PyArrayObject*>(out);
  const int axes = PyArray_NDIM(x);
  bool same_shape = PyArray_NDIM(table) == axes + 1 && PyArray_DIM(table, axes) == columns;
  for (int a = 0; a < axes && same_shape; ++a)
    same_shape = PyArray_DIM(table, a) == PyArray_DIM(x, a);
  if (!same_shape) {
    PyObject* points = PyObject_GetAttrString(reinterpret_cast<PyObject*>(x), "shape");
    PyObject* given = PyObject_GetAttrString(out, "shape");
    if (points != nullptr && given != nullptr)
      PyErr_Format(PyExc_ValueError,
                   "%s: out must have the table's shape, x.shape + (N + 1,) = %R + (%zd,); it "
                   "has %R",
                   module_name, points, static_cast<Py_ssize_t>(columns), given);
    Py_XDECREF(points);
    Py_XDECREF(given);
    return false;
  }
  if (PyArray_FailUnlessWriteable(table, "output array") < 0) return false;
  PyArray_Descr* doubles = PyArray_DescrFromType(NPY_DOUBLE);
  const bool castable = PyArray_CanCastTypeTo(doubles, PyArray_DESCR(table), NPY_SAME_KIND_CASTING);
  Py_DECREF(doubles);
  if (!castable) {
    PyErr_Format(PyExc_TypeError,
                 "%s: cannot cast the table from dtype('float64') to out's %R with casting rule "
                 "'same_kind'",
                 module_name, reinterpret_cast<PyObject*>(PyArray_DESCR(table)));
    return false;
  }
  return true;
}

// A view of `base`'s memory from `data`: the given shape and byte strides, of base's dtype.
PyArrayObject* view_of(PyArrayObject* base, char* data, int axes, npy_intp* shape,
                       npy_intp* strides) {
  PyArray_Descr* dtype = PyArray_DESCR(base);
  Py_INCREF(dtype);
  auto* view = reinterpret_cast<PyArrayObject*>(
      PyArray_NewFromDescr(&PyArray_Type, dtype, axes, shape, strides, data,
                           PyArray_FLAGS(base) & NPY_ARRAY_WRITEABLE, nullptr));
  if (view != nullptr && PyArray_SetBaseObject(view, Py_NewRef(base)) < 0) Py_CLEAR(view);
  return view;
}

// How a run of points goes into the table: in place, stored at its strides, or cast as NumPy
// casts (which needs the interpreter, and so the GIL).
enum class Store { in_place, at_strides, cast };

// The points of a run, `count` of them `x_step` bytes apart, into the table from `row` (the run's
// row of degree 0, rows `row_step` bytes apart and columns `column_step`): `count` at most the
// pieces' `piece` points at a time through `pieces` (piece * columns doubles) where they are not
// written in place. The GIL is released where it is held (*threads), and held while values are
// cast; false with the exception set where a cast fails.
bool fill_run(const char* x, npy_intp x_step, npy_intp count, int degree, PyArrayObject* table,
              char* row, npy_intp row_step, npy_intp column_step, Store store, double* pieces,
              npy_intp piece, PyThreadState** threads) {
  constexpr npy_intp size = sizeof(double);
  const npy_intp columns = legendre::legendre_column_count(degree);
  const auto* points = reinterpret_cast<const double*>(x);
  if (store == Store::in_place) {
    lm_legendre_strided(points, static_cast<size_t>(count), x_step / size, degree,
                        reinterpret_cast<double*>(row), column_step / size);
    return true;
  }
  for (npy_intp first = 0; first < count; first += piece) {
    const npy_intp n = count - first < piece ? count - first : piece;
    lm_legendre_strided(points + first * (x_step / size), static_cast<size_t>(n), x_step / size,
                        degree, pieces, n);
    char* start = row + first * row_step;
    if (store == Store::at_strides) {
      for (npy_intp k = 0; k < columns; ++k)
        for (npy_intp i = 0; i < n; ++i)
          *reinterpret_cast<double*>(start + i * row_step + k * column_step) = pieces[k * n + i];
      continue;
    }
    PyEval_RestoreThread(*threads);
    npy_intp shape[] = {n, columns}, into_steps[] = {row_step, column_step};
    npy_intp from_steps[] = {size, n * size};
    PyArrayObject* into = view_of(table, start, 2, shape, into_steps);
    PyArrayObject* from = reinterpret_cast<PyArrayObject*>(
        PyArray_New(&PyArray_Type, 2, shape, NPY_DOUBLE, from_steps, pieces, 0, 0, nullptr));
    // Cast as the caller allowed (takes_table: same_kind).
    const bool stored = into != nullptr && from != nullptr && PyArray_CopyInto(into, from) == 0;
    Py_XDECREF(into);
    Py_XDECREF(from);
    *threads = PyEval_SaveThread();  // (the exception, where one is set, stays with the thread)
    if (!stored) return false;
  }
  return true;
}

// Fills `table` (of shape x.shape + (columns,), checked by the caller) from x's values: a run
// of points at a time, walked in the order of the table's degree-0 column in memory, so that a
// table laid out degree first (legendre's own) is written in place, one run a column.
bool fill(PyArrayObject* x, int degree, PyArrayObject* table) {
  const int axes = PyArray_NDIM(x);
  const npy_intp columns = legendre::legendre_column_count(degree);
  if (columns == 0 || PyArray_SIZE(x) == 0) return true;
  // The table's column of degree 0, shaped as x, and both with their axes in the order of that
  // column's strides, largest first.
  PyArrayObject* first =
      view_of(table, PyArray_BYTES(table), axes, PyArray_DIMS(table), PyArray_STRIDES(table));
  if (first == nullptr) return false;
  const auto span = [first](npy_intp axis) {
    const npy_intp step = PyArray_STRIDE(first, static_cast<int>(axis));
    return step < 0 ? -step : step;
  };
  npy_intp order[NPY_MAXDIMS];
  for (int a = 0; a < axes; ++a) {
    int b = a;
    for (; b > 0 && span(order[b - 1]) < span(a); --b) order[b] = order[b - 1];
    order[b] = a;
  }
  PyArray_Dims permutation = {order, axes};
  PyArrayObject* operands[2] = {
      reinterpret_cast<PyArrayObject*>(PyArray_Transpose(x, &permutation)),
      reinterpret_cast<PyArrayObject*>(PyArray_Transpose(first, &permutation))};
  Py_DECREF(first);
  npy_uint32 operand_flags[2] = {NPY_ITER_READONLY, NPY_ITER_WRITEONLY | NPY_ITER_NO_BROADCAST};
  NpyIter* iter = operands[0] == nullptr || operands[1] == nullptr
                      ? nullptr
                      : NpyIter_MultiNew(2, operands, NPY_ITER_EXTERNAL_LOOP | NPY_ITER_REFS_OK,
                                         NPY_CORDER, NPY_NO_CASTING, operand_flags, nullptr);
  Py_XDECREF(operands[0]);
  Py_XDECREF(operands[1]);
  if (iter == nullptr) return false;
  NpyIter_IterNextFunc* next = NpyIter_GetIterNext(iter, nullptr);
  if (next == nullptr) {
    NpyIter_Deallocate(iter);
    return false;
  }
  char** run = NpyIter_GetDataPtrArray(iter);
  const npy_intp* run_steps = NpyIter_GetInnerStrideArray(iter);
  const npy_intp* run_length = NpyIter_GetInnerLoopSizePtr(iter);
  constexpr npy_intp size = sizeof(double);
  const npy_intp column_step = PyArray_STRIDE(table, axes);
  const bool doubles =
      PyArray_TYPE(table) == NPY_DOUBLE && PyArray_ISNOTSWAPPED(table) && PyArray_ISALIGNED(table);
  // The pieces of a run that is not written in place: about four megabytes of them, so that a
  // cast, which holds the GIL, takes it back seldom (each time after another thread's turn).
  const npy_intp piece = columns < (1 << 19) ? (1 << 19) / columns : 1;
  double* pieces = nullptr;
  bool ok = true;
  PyThreadState* threads = PyEval_SaveThread();
  do {
    const npy_intp count = *run_length, row_step = run_steps[1];
    // (A run of one point has no stride of its own.)
    const bool in_place = doubles && (row_step == size || count == 1) && column_step % size == 0 &&
                          (columns == 1 || column_step / size >= count);
    const Store store = in_place ? Store::in_place : doubles ? Store::at_strides : Store::cast;
    if (store != Store::in_place && pieces == nullptr) {
      pieces = static_cast<double*>(
          PyMem_RawMalloc(static_cast<size_t>(piece * columns) * sizeof(double)));
      if (pieces == nullptr) {
        PyEval_RestoreThread(threads);
        PyErr_NoMemory();
        threads = PyEval_SaveThread();
        ok = false;
        break;
      }
    }
    ok = fill_run(run[0], run_steps[0], count, degree, table, run[1], row_step, column_step, store,
                  pieces, piece, &threads);
  } while (ok && next(iter));
  PyEval_RestoreThread(threads);
  PyMem_RawFree(pieces);
  NpyIter_Deallocate(iter);
  return ok;
}

// legendre(x, N, out): the table of shape x.shape + (N + 1,), in out where it is not None.
PyObject* legendre(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 3) return PyErr_Format(PyExc_TypeError, "legendre takes x, N and out");
  PyArrayObject* given = python_binding::as_array(args[0]);
  if (given == nullptr) return nullptr;
  int degree = 0;
  if (!python_binding::is_real_numeric(given, module_name, 1, "points x") ||
      !read_degree(args[1], degree)) {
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
  // The table has one axis more than x, within what the running NumPy allows: checked before
  // any list of axes is made.
  const int axes = PyArray_NDIM(x);
  const int largest = python_binding::largest_axis_count();
  if (axes + 1 > largest) {
    Py_DECREF(x);
    return PyErr_Format(PyExc_ValueError, "%s: x may have at most %d axes", module_name,
                        largest - 1);
  }
  const npy_intp columns = legendre::legendre_column_count(degree);
  PyObject* out = args[2];
  PyArrayObject* table = nullptr;
  PyObject* result = nullptr;
  if (out == Py_None) {
    // Degree first, returned with that axis moved last.
    npy_intp shape[NPY_MAXDIMS], order[NPY_MAXDIMS];
    shape[0] = columns;
    for (int a = 0; a < axes; ++a) shape[a + 1] = PyArray_DIM(x, a);
    for (int a = 0; a < axes; ++a) order[a] = a + 1;
    order[axes] = 0;
    PyArray_Dims permutation = {order, axes + 1};
    PyObject* allocated = PyArray_SimpleNew(axes + 1, shape, NPY_DOUBLE);
    result = allocated != nullptr
                 ? PyArray_Transpose(reinterpret_cast<PyArrayObject*>(allocated), &permutation)
                 : nullptr;
    Py_XDECREF(allocated);
    table = reinterpret_cast<PyArrayObject*>(result);
  } else if (takes_table(out, x, columns)) {
    // Points that out overlaps are read from a copy of their own first.
    PyObject* shares = PyObject_CallFunctionObjArgs(may_share_memory, x, out, nullptr);
    const int overlaps = shares != nullptr ? PyObject_IsTrue(shares) : -1;
    Py_XDECREF(shares);
    if (overlaps > 0) {
      PyObject* copy = PyArray_NewCopy(x, NPY_KEEPORDER);
      Py_DECREF(x);
      x = reinterpret_cast<PyArrayObject*>(copy);
    }
    if (overlaps >= 0 && x != nullptr) {
      result = Py_NewRef(out);
      table = reinterpret_cast<PyArrayObject*>(out);
    }
  }
  if (table != nullptr && !fill(x, degree, table)) Py_CLEAR(result);
  Py_XDECREF(x);
  return result;
}

PyMethodDef legendre_methods[] = {
    {"legendre", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(legendre)),
     METH_FASTCALL, "legendre(x, N, out): see legendremodes.legendre"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

bool legendre_python_register(PyObject* extension) {
  // The largest degree the hosts take: the module's own check decides it.
  calls::Fault fault;
  long largest = INT_MAX;
  while (largest > 0 && !legendre::check_degree(static_cast<double>(largest), fault)) --largest;
  PyObject* numpy = PyImport_ImportModule("numpy");
  if (numpy == nullptr) return false;
  Py_XSETREF(may_share_memory, PyObject_GetAttrString(numpy, "may_share_memory"));
  Py_DECREF(numpy);
  return may_share_memory != nullptr &&
         python_binding::add_object(extension, "legendre_largest_degree",
                                    PyLong_FromLong(largest)) &&
         PyModule_AddFunctions(extension, legendre_methods) == 0;
}
