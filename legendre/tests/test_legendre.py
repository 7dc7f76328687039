"""legendre in Python: the hosts' calls, tables of any shape and layout of points against the C
library, the table's own layout, and errors."""
import ctypes
import math
import re
import subprocess
import sys
import time

import numpy as np
import pytest
import scipy.sparse

import legendremodes
from legendremodes import _legendremodes as extension
from legendremodes_testing import (assert_no_reference_kept, assert_same_bits, host_array,
                                   host_calls, in_two_threads, layouts, library, numpy_axis_limit,
                                   packed_field, share_another_thread_runs, stored_values)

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


def hosts_words_of_degree():
    """The hosts' message on a degree out of range up to the value, which ends it, as the table
    of host calls has it (the checks' one wording)."""
    calls = [call.values[0] for call in host_calls("legendre")]
    if calls == [None]:
        pytest.skip("HOST_CALLS_DATA names no table of host calls (CTest sets it)")
    message = next(call.message for call in calls if call.mnemonic == "badDegree")
    return "legendre: " + message.rpartition("got ")[0] + "got "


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
    if mnemonic == "badDegree":
        # The hosts' words, with the degree as Python was given it: an integer.
        with pytest.raises(ValueError) as raised:
            legendremodes.legendre(x, degree)
        assert str(raised.value) == ("legendre: " + call.message.rpartition("got ")[0] +
                                     f"got {degree}")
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


@pytest.mark.parametrize("degree", [-2, -5, -2**70, extension.legendre_largest_degree + 1,
                                    2**40, 2**63, 2**100, 2**2000])
def test_degrees_beyond_the_hosts_are_refused_in_their_words(degree):
    with pytest.raises(ValueError) as raised:
        legendremodes.legendre([0.5], degree)
    assert str(raised.value) == hosts_words_of_degree() + str(degree)


def test_degree_minus_one_gives_a_table_without_columns():
    # As the hosts give one for every N of -2 < N < 0: trunc(N + 1) = 0 columns.
    for x in (np.zeros((3, 4)), 0.5, []):
        table = legendremodes.legendre(x, -1)
        assert table.shape == np.shape(x) + (0,) and table.dtype == np.float64
    out = np.zeros((2, 0), dtype=np.float32)
    assert legendremodes.legendre([0.5, 1], np.int8(-1), out=out) is out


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
    # The range as the hosts' message states it, with Python's power.
    stated = re.search(r"must be finite with (.*); got $", hosts_words_of_degree())[1]
    low, base, power, less = re.fullmatch(r"(-?\d+) < N < (\d+)\^(\d+) - (\d+)", stated).groups()
    assert (int(low) + 1, int(base) ** int(power) - int(less) - 1) == (-1, largest)
    assert stated.replace("^", "**") in legendremodes.legendre.__doc__
    assert "np.shape(x) + (N + 1,)" in legendremodes.legendre.__doc__


def out_tables(shape):
    """Arrays of the table's shape in unlike layouts and types, by name."""
    # The degree axis outermost and the points' axes reversed in memory.
    memory = (len(shape) - 1,) + tuple(reversed(range(len(shape) - 1)))
    return {
        "C order": lambda: np.zeros(shape),
        "Fortran order": lambda: np.zeros(shape, order="F"),
        "degree first, as legendre lays it out": lambda: np.moveaxis(
            np.zeros(shape[-1:] + shape[:-1]), 0, -1),
        "degree first, the points reversed": lambda: np.zeros(
            tuple(shape[a] for a in memory)).transpose(np.argsort(memory)),
        "every other element": lambda: np.zeros(tuple(2 * n for n in shape))[
            tuple(slice(1, None, 2) for _ in shape)],
        "negative strides": lambda: np.flip(np.zeros(shape)),
        "packed records": lambda: packed_field(np.zeros(shape)),
        "big-endian": lambda: np.zeros(shape, dtype=">f8"),
        "float32": lambda: np.zeros(shape, dtype=np.float32),
        "long double": lambda: np.zeros(shape, dtype=np.longdouble),
        "complex": lambda: np.zeros(shape, dtype=complex),
    }


@pytest.mark.parametrize("layout", list(out_tables((1, 1))))
@pytest.mark.parametrize("x", [point_values((5, 6, 7), 26), point_values(40, 27)[::-3],
                               np.float64(0.3)], ids=["3 axes", "strided row", "scalar"])
def test_out_takes_the_table_in_any_layout_and_type(x, layout, library):
    degree = 9
    out = out_tables(np.shape(x) + (degree + 1,))[layout]()
    before = out.copy()
    assert legendremodes.legendre(x, degree, out=out) is out
    want = library_legendre(library, x, degree)
    if out.dtype == np.float64:
        assert_same_bits(out.astype(np.float64), want, layout)
    else:
        assert np.array_equal(out, want.astype(out.dtype)), layout
    assert not np.array_equal(out, before)


@pytest.mark.parametrize("layout", ["C order", "Fortran order", "every other element",
                                    "negative strides", "degree first, the points reversed"])
def test_out_in_any_layout_is_bitwise_the_fresh_table(layout):
    """Counts about the fill's blocks of points and degrees about its passes of columns (64
    each), a large degree at a few points, and points that overflow, infinite and NaN."""
    rng = np.random.default_rng(34)
    for points, degree in [(n, N) for n in (0, 1, 63, 64, 65, 130) for N in (-1, 0, 1, 32, 64)] + \
            [(3, 1000), (5000, 7)]:
        x = rng.uniform(-0.25, 1.25, points)
        x[:4] = [np.nan, np.inf, -np.inf, 1e300][:points]
        fresh = legendremodes.legendre(x, degree)
        out = out_tables(fresh.shape)[layout]()
        assert legendremodes.legendre(x, degree, out=out) is out
        assert_same_bits(out, fresh, f"{points} points, N = {degree}")


def test_a_new_table_larger_than_the_caches_gives_the_library_bits(library):
    """A new table past the caches is filled another way than an out (streamed): the same bits."""
    x = point_values(70001, 35)
    degree = 32  # 70001 x 33 doubles: 18.5 MB
    assert_same_bits(legendremodes.legendre(x, degree), library_legendre(library, x, degree))


@pytest.mark.parametrize("pieces", [1, 3])
def test_out_of_many_points_in_pieces_of_a_run(pieces, library):
    """Points past a small table's piece, into an out written through one: every point once."""
    degree = 40
    x = np.random.default_rng(28).random(pieces * 13000 + 11)  # in [0, 1]: no float32 overflows
    out = np.zeros(x.shape + (degree + 1,), dtype=np.float32)
    legendremodes.legendre(x, degree, out=out)
    assert np.array_equal(out, library_legendre(library, x, degree).astype(np.float32))
    doubles = np.zeros(x.shape + (degree + 1,))
    legendremodes.legendre(x, degree, out=doubles)
    assert_same_bits(doubles, library_legendre(library, x, degree))


def test_out_may_share_memory_with_the_points(library):
    # The points are a column of the table they are written into: read before it is written.
    table = np.zeros((50, 4))
    table[:, 1] = point_values(50, 29)
    want = library_legendre(library, table[:, 1].copy(), 3)
    legendremodes.legendre(table[:, 1], 3, out=table)
    assert_same_bits(table, want)


@pytest.mark.parametrize("out, error, says", [
    (np.zeros((3, 4)), ValueError, "out must have the table's shape, x.shape + (N + 1,) = (3,) + "
                                   "(3,); it has (3, 4)"),
    (np.zeros((3,)), ValueError, "it has (3,)"),
    (np.zeros((3, 3), dtype=np.int64), TypeError, "cannot cast the table from dtype('float64') "
                                                  "to out's dtype('int64')"),
    (np.zeros((3, 3), dtype=bool), TypeError, "to out's dtype('bool')"),
    ([[0.0] * 3] * 3, TypeError, "out must be an array (numpy.ndarray); it is list"),
    (np.broadcast_to(np.zeros(3), (3, 3)), ValueError, "read-only"),
], ids=["shape", "axes", "integers", "bools", "list", "read-only"])
def test_out_may_be_wrong(out, error, says):
    with pytest.raises(error) as raised:
        legendremodes.legendre([0, 0.5, 1], 2, out=out)
    assert says in str(raised.value)
    if isinstance(out, np.ndarray) and out.flags.writeable:
        assert not out.any()


def test_no_reference_is_kept():
    x = point_values((30, 4), 30)
    for given in (x, x[::2], x.astype(np.float32), packed_field(x), x.tolist(), np.float64(0.5)):
        assert_no_reference_kept(legendremodes.legendre, given, 5)
    for out in (np.zeros((30, 4, 6)), np.zeros((30, 4, 6), dtype=np.float32)):
        assert_no_reference_kept(lambda p, o: legendremodes.legendre(p, 5, out=o), x, out)


def test_packed_records_are_read_at_their_strides(library):
    x = point_values((40, 3), 31)
    assert_same_bits(legendremodes.legendre(packed_field(x), 6), library_legendre(library, x, 6))
    assert_same_bits(legendremodes.legendre(packed_field(x)[:, 1], 6),
                     library_legendre(library, x[:, 1], 6))


@pytest.mark.parametrize("into", ["a new table", "out", "a float32 out"])
def test_a_fill_lets_other_threads_run(into):
    """The GIL released while the table is filled: another thread runs meanwhile."""
    points = 50000
    while True:
        x = point_values(points, 32)
        out = {"a new table": None, "out": np.zeros((points, 21)),
               "a float32 out": np.zeros((points, 21), dtype=np.float32)}[into]
        start = time.perf_counter()
        legendremodes.legendre(x, 20, out=out)
        if time.perf_counter() - start > 0.05:
            break
        points *= 4
    assert share_another_thread_runs(lambda: legendremodes.legendre(x, 20, out=out)) > 0.3


def test_a_dask_array_stays_lazy_chunk_by_chunk(library):
    da = pytest.importorskip("dask.array")
    x = point_values((9, 4), 33)
    computed = []

    def chunk(block):
        if block.size:  # not dask's look at its type
            computed.append(block.shape)
        return block

    lazy = legendremodes.legendre(da.from_array(x, chunks=(4, 3)).map_blocks(chunk, dtype=float),
                                  7)
    assert isinstance(lazy, da.Array) and computed == []
    assert lazy.chunks == ((4, 4, 1), (3, 1), (8,))
    assert_same_bits(lazy.compute(scheduler="synchronous"), library_legendre(library, x, 7))
    assert sorted(computed) == sorted([(4, 3), (4, 1)] * 2 + [(1, 3), (1, 1)])
    assert_same_bits(legendremodes.legendre(da.from_array(np.float64(0.25)), 2).compute(),
                     library_legendre(library, 0.25, 2))


@pytest.mark.parametrize("x, degree, error, says", [
    (np.zeros(3, dtype=complex), 2, TypeError, "input 1 (points x) must be a real, full double "
                                               "array; it is complex"),
    (np.zeros(3), -2, ValueError, "got -2"),
    (np.zeros(3), 2.0, TypeError, "input 2 (degree N) must be an integer"),
], ids=["complex", "degree", "float degree"])
def test_a_dask_array_is_refused_at_once_in_the_hosts_words(x, degree, error, says):
    da = pytest.importorskip("dask.array")
    with pytest.raises(error) as raised:
        legendremodes.legendre(da.from_array(x), degree)
    assert str(raised.value).startswith("legendre: ") and says in str(raised.value)
    with pytest.raises(TypeError, match="^legendre: out= takes NumPy arrays"):
        legendremodes.legendre(da.zeros(2), 1, out=np.zeros((2, 2)))


def test_a_cast_into_out_that_numpy_refuses_raises_its_error():
    """float16 overflows: NumPy's cast warns, or raises under np.errstate, and the call returns
    (in a process of its own, so that a call that would never return fails the test)."""
    script = """
import numpy as np, pytest, legendremodes
x = np.full(300000, 3.0)
out = np.zeros(x.shape + (31,), dtype=np.float16)
with np.errstate(over="raise"):
    with pytest.raises(FloatingPointError, match="overflow"):
        legendremodes.legendre(x, 30, out=out)
with pytest.warns(RuntimeWarning, match="overflow"):
    legendremodes.legendre(x, 30, out=out)
assert np.isinf(out[:, -1]).all() and (out[:, 0] == 1).all()
"""
    subprocess.run([sys.executable, "-c", script], check=True, timeout=120)


def test_a_dask_array_of_unknown_chunk_sizes_stays_lazy(library):
    """After boolean indexing dask knows the number of points of no chunk: the table is lazy,
    of as many unknown sizes, and gives the library's bits."""
    da = pytest.importorskip("dask.array")
    x = point_values((20,), 34)
    chunked = da.from_array(x, chunks=6)
    lazy = legendremodes.legendre(chunked[chunked > 0.5], 4)
    assert isinstance(lazy, da.Array) and math.isnan(lazy.shape[0])
    assert_same_bits(lazy.compute(), library_legendre(library, x[x > 0.5], 4))


@pytest.mark.parametrize("kind", ["numpy.ma", "dask.array.ma"])
def test_a_masked_point_masks_its_row(kind, library):
    """The rest of the table is bitwise the data's, unmasked; into a masked out= too."""
    x = point_values((3, 4), 35)
    mask = np.zeros(x.shape, bool)
    mask[0, 1] = mask[2, 3] = True
    want = library_legendre(library, x, 5)
    if kind == "dask.array.ma":
        da = pytest.importorskip("dask.array")
        given = da.ma.masked_array(da.from_array(x, chunks=2), mask=da.from_array(mask, chunks=2))
        lazy = legendremodes.legendre(given, 5)
        assert isinstance(lazy._meta, np.ma.MaskedArray)
        tables = [lazy.compute()]
    else:
        given = np.ma.masked_array(x, mask=mask)
        out = np.ma.masked_array(np.zeros(x.shape + (6,)))
        assert legendremodes.legendre(given, 5, out=out) is out
        tables = [legendremodes.legendre(given, 5), out]
    for table in tables:
        assert isinstance(table, np.ma.MaskedArray) and table.shape == want.shape
        assert (np.ma.getmaskarray(table) == mask[..., np.newaxis]).all()
        assert_same_bits(table.data[~mask], want[~mask])


class SubclassOfArray(np.ndarray):
    """An array type of a user's own, which endseries and endresid keep too."""


@pytest.mark.filterwarnings("ignore:the matrix subclass:PendingDeprecationWarning")
def test_a_subclass_comes_back_of_its_own_type(library):
    """As from endseries and endresid; not numpy.matrix, which cannot hold a table's axes."""
    x = point_values((2, 3), 36)
    table = legendremodes.legendre(x.view(SubclassOfArray), 3)
    assert type(table) is SubclassOfArray
    assert_same_bits(np.asarray(table), library_legendre(library, x, 3))
    # (A matrix of one row: as a view, matrix would drop the table's axis of one point.)
    table = legendremodes.legendre(np.asmatrix(x[:1]), 3)
    assert type(table) is np.ndarray and table.shape == (1, 3, 4)
