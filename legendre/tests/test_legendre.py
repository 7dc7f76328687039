"""legendre in Python: the hosts' calls, tables of any shape and layout of points against the C
library, the table's own layout, and errors."""
import ctypes
import math

import numpy as np
import pytest
import scipy.sparse

import legendremodes
from legendremodes import _legendremodes as extension
from legendremodes_testing import (assert_same_bits, host_array, host_calls, in_two_threads,
                                   layouts, library, stored_values)

assert library  # a fixture, used by name below


def library_legendre(library_, x, degree):
    """lm_legendre of the C library: the table of every point of x in C order, shaped
    x.shape + (degree + 1,)."""
    lm_legendre = library_.lib.lm_legendre
    lm_legendre.argtypes = [library_.doubles(), ctypes.c_size_t, ctypes.c_int, library_.doubles()]
    lm_legendre.restype = None
    x = np.asarray(x, dtype=np.float64)
    points = np.ascontiguousarray(x.ravel())
    table = np.zeros((degree + 1) * points.size)
    lm_legendre(points, points.size, degree, table)
    return np.moveaxis(table.reshape((degree + 1,) + x.shape), 0, -1)

NUMERIC = ("double", "single", "int32")


def python_degree(given):
    """The host's degree as Python passes it: an integer of the same table (trunc(N + 1)
    columns) where the host's first element is a finite number, that float where it is not, and
    the array itself where the host's N is no real number at all (Python takes no other)."""
    if given.array_class in NUMERIC and not given.complex and not given.sparse and \
            given.rows * given.cols > 0:
        first = float(host_array(given).flat[0])
        return math.trunc(first + 1) - 1 if math.isfinite(first) else first
    return host_array(given)


def python_points(given):
    """The host's points as Python passes them: its first n stored values, n its column count
    (Python tabulates every value of any shape); the host's array itself where it has fewer
    values than columns, or is no dense array."""
    array = host_array(given)
    if isinstance(array, np.ndarray) and array.size >= given.cols:
        return stored_values(array)[:given.cols]
    return array


@pytest.mark.parametrize("call", host_calls("legendre"))
def test_host_calls(call, library):
    mnemonic = call.mnemonic
    if mnemonic in ("notEnoughInputs", "tooManyInputs"):
        args = [host_array(given) for given in call.inputs]
        with pytest.raises(TypeError, match="argument"):
            legendremodes.legendre(*args)
        return
    x, degree = python_points(call.inputs[0]), python_degree(call.inputs[1])
    if not isinstance(degree, int):
        with pytest.raises(TypeError, match=r"^legendre: input 2 \(degree N\) must be an integer"):
            legendremodes.legendre(x, degree)
        return
    if degree < 0:
        with pytest.raises(ValueError, match=r"^legendre: input 2 \(degree N\) must be at least 0"):
            legendremodes.legendre(x, degree)
        return
    if mnemonic == "badDegree":
        with pytest.raises(ValueError) as raised:
            legendremodes.legendre(x, degree)
        assert str(raised.value) == "legendre: " + call.message
        return
    points = call.inputs[0]
    if mnemonic == "notRealDouble" and (points.complex or points.sparse or
                                        points.array_class in ("char", "cell", "struct")):
        with pytest.raises(TypeError) as raised:
            legendremodes.legendre(x, degree)
        said = "legendre: " + call.message
        if points.sparse:  # no sparse arrays in NumPy: SciPy's is an object to it
            said = said.partition(";")[0] + "; it is not of class double"
        assert str(raised.value) == said
        return
    # Every other call returns (tooManyOutputs too: a Python call has no count of outputs): the
    # library's table of the points cast to doubles, and the host's bits where it returned.
    table = legendremodes.legendre(x, degree)
    assert table.shape == np.shape(x) + (degree + 1,)
    assert_same_bits(table, library_legendre(library, np.asarray(x, dtype=np.float64), degree), str(call))
    if not call.error:
        output = call.outputs[0]
        assert table.shape == (output.rows, output.cols)
        assert_same_bits(stored_values(table), output.reference, f"{call} against the host")


def point_values(shape, seed):
    """Points mostly in [0, 1], some outside it, and the ends."""
    rng = np.random.default_rng(seed)
    x = rng.random(shape)
    x.flat[::7] = rng.uniform(-2, 3, x.flat[::7].shape)
    x.flat[:2] = 0, 1
    return x


def point_layouts():
    x = point_values((5, 6, 7), 20)
    cases = [pytest.param(array, id=name) for name, array in layouts(x)]
    row = point_values(50, 21)
    cases += [
        pytest.param(row, id="row"),
        pytest.param(np.ascontiguousarray(row[::-1])[::-1], id="row, negative stride"),
        pytest.param(row[::3], id="row, stride 3"),
        pytest.param(np.float64(0.3), id="scalar"),
        pytest.param(np.broadcast_to(row[:4], (3, 4)), id="broadcast, stride 0"),
        pytest.param(x[1:4, ::-2, 2:], id="sliced and reversed"),
        pytest.param(x.transpose(2, 0, 1)[:, :, ::2], id="axes moved"),
        pytest.param(np.zeros((3, 0, 2)), id="empty"),
        pytest.param(row.reshape(2, 25).tolist(), id="nested list"),
        pytest.param((x * 4).astype(np.int32), id="int32"),
        pytest.param(x.astype(np.float32), id="float32"),
        pytest.param(x.astype(np.longdouble), id="longdouble"),
        pytest.param(x > 0.5, id="bool"),
    ]
    return cases


@pytest.mark.parametrize("x", point_layouts())
@pytest.mark.parametrize("degree", [0, 1, 2, 9, 32])
def test_points_of_any_shape_and_layout_give_the_library_bits(x, degree, library):
    table = legendremodes.legendre(x, degree)
    assert table.shape == np.shape(x) + (degree + 1,)
    assert_same_bits(table, library_legendre(library, np.asarray(x, dtype=np.float64), degree))


def test_the_table_is_laid_out_degree_first():
    table = legendremodes.legendre(point_values((4, 5), 22), 6)
    assert np.moveaxis(table, -1, 0).flags.c_contiguous
    for k in range(table.shape[-1]):
        assert table[..., k].flags.c_contiguous
    assert table.base is not None and table.base.shape == (7, 4, 5)


def test_a_strided_input_is_not_copied():
    tracemalloc = pytest.importorskip("tracemalloc")
    points, degree = 100000, 3
    x = point_values(3 * points, 23)[::3]
    table_bytes = points * (degree + 1) * 8
    tracemalloc.start()
    try:
        tracemalloc.reset_peak()
        legendremodes.legendre(x, degree)
        peak = tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()
    assert table_bytes <= peak < table_bytes + points * 8 // 4


def numpy_axis_limit():
    """The most axes an array may have under the NumPy that runs the tests (32 before NumPy 2, 64
    from it), found by making arrays rather than from its version."""
    axes = 1
    while axes < 1000:
        try:
            np.empty((1,) * (axes + 1))
        except ValueError:
            return axes
        axes += 1
    raise AssertionError("NumPy made an array of 1000 axes")


def test_x_may_have_one_axis_fewer_than_numpy_allows(library):
    # The table's extra axis, within the limit of the NumPy that runs (whatever NumPy's headers
    # the extension was built against): x of one axis fewer works, contiguous or strided, and x
    # of as many is refused in words.
    limit = numpy_axis_limit()
    x = np.full((2,) + (1,) * (limit - 3) + (4,), 0.375)
    x[1] = -0.5
    x[..., 1] = 0.875
    for points in (x, x[..., ::2]):
        table = legendremodes.legendre(points, 3)
        assert table.shape == points.shape + (4,)
        assert_same_bits(table, library_legendre(library, points, 3))
    with pytest.raises(ValueError) as raised:
        legendremodes.legendre(np.zeros((1,) * limit), 3)
    assert str(raised.value) == f"legendre: x may have at most {limit - 1} axes"


@pytest.mark.parametrize("degree", [-1, -5, -2**70])
def test_negative_degrees_are_refused(degree):
    with pytest.raises(ValueError) as raised:
        legendremodes.legendre([0.5], degree)
    assert str(raised.value) == (f"legendre: input 2 (degree N) must be at least 0, for a table "
                                 f"of N + 1 columns; got {degree}")


@pytest.mark.parametrize("degree", [extension.legendre_largest_degree + 1, 2**40, 2**100,
                                    2**2000])
def test_degrees_beyond_the_hosts_are_refused_in_their_words(degree):
    with pytest.raises(ValueError) as raised:
        legendremodes.legendre([0.5], degree)
    said = str(raised.value)
    assert said.startswith("legendre: input 2 (degree N) must be finite with -2 < N < 2^31 - 1;")
    shown = said.rpartition("got ")[2]
    assert float(shown) == (float(degree) if degree < 2**1000 else math.inf)


def test_the_largest_degree_is_the_hosts():
    # 2^31 - 2: a table of 2^31 - 1 columns (of no points, so that nothing is allocated)
    assert extension.legendre_largest_degree == 2**31 - 2
    table = legendremodes.legendre(np.zeros(0), extension.legendre_largest_degree)
    assert table.shape == (0, 2**31 - 1)


@pytest.mark.parametrize("degree", [2.0, 2.5, math.nan, "3", None, np.array([3]), 1j],
                         ids=["2.0", "2.5", "nan", "string", "None", "array", "complex"])
def test_degrees_that_are_no_integers_are_refused(degree):
    with pytest.raises(TypeError, match=r"^legendre: input 2 \(degree N\) must be an integer; "
                                        r"it is "):
        legendremodes.legendre([0.5], degree)


@pytest.mark.parametrize("degree", [np.int8(3), np.uint64(3), np.int64(3)])
def test_numpy_integers_are_degrees(degree):
    x = point_values(10, 24)
    assert_same_bits(legendremodes.legendre(x, degree), legendremodes.legendre(x, 3))


@pytest.mark.parametrize("x, says", [
    (np.zeros(3, dtype=complex), "it is complex"),
    (np.array([0.5, None]), "it is not of class double"),
    (np.array(["0.5"]), "it is not of class double"),
    (np.zeros(2, dtype="timedelta64[s]"), "it is not of class double"),
    (scipy.sparse.csr_matrix(np.ones((1, 3))), "it is not of class double"),
], ids=["complex", "objects", "strings", "times", "sparse"])
def test_points_of_other_kinds_are_refused_in_the_hosts_words(x, says):
    with pytest.raises(TypeError) as raised:
        legendremodes.legendre(x, 2)
    assert str(raised.value) == ("legendre: input 1 (points x) must be a real, full double "
                                 "array; " + says)


def test_two_threads_give_the_same_bits():
    x = point_values((2, 200000), 25)
    alone = [legendremodes.legendre(half, 12) for half in x]
    results = in_two_threads(lambda half: legendremodes.legendre(half, 12), x)
    for k in range(2):
        assert_same_bits(results[k], alone[k], f"thread {k}")


def test_the_documentation_states_the_degrees():
    largest = extension.legendre_largest_degree
    assert largest + 1 == 2**31 - 1
    assert "0 <= N < 2**31 - 1" in legendremodes.legendre.__doc__
    assert "np.shape(x) + (N + 1,)" in legendremodes.legendre.__doc__
