"""endseries in Python: the hosts' calls, batches against the C library, and the gufunc's
broadcasting, strides, out= and errors."""
import inspect
import re

import numpy as np
import pytest
import scipy.sparse

import legendremodes
from legendremodes import _legendremodes as extension
from legendremodes_testing import (assert_same_bits, host_calls, in_two_threads, layout_params,
                                   library, mode_vector_host_call, random_values)

MODES = extension.endseries_modes
COEFFICIENTS = extension.endseries_coefficients
ROWS = len(extension.EndSeries._fields)

assert library  # a fixture, used by name below


def rows_of(library_, p):
    """lm_endseries of the C library, one vector along p's last axis a call: the rows, each of
    shape p.shape[:-1] + (COEFFICIENTS,)."""
    lm_endseries = library_.lib.lm_endseries
    lm_endseries.argtypes = [library_.doubles()] * (1 + ROWS)
    lm_endseries.restype = None
    p = np.asarray(p, dtype=np.float64)
    vectors = p.reshape(-1, p.shape[-1])
    out = np.zeros((ROWS, len(vectors), COEFFICIENTS))
    for k, vector in enumerate(vectors):
        row = [np.zeros(COEFFICIENTS) for _ in range(ROWS)]
        lm_endseries(np.ascontiguousarray(vector), *row)
        out[:, k] = row
    return tuple(r.reshape(p.shape[:-1] + (COEFFICIENTS,)) for r in out)


def assert_rows(result, expected, what=""):
    assert isinstance(result, extension.EndSeries)
    assert len(result) == len(expected)
    for name, actual, want in zip(result._fields, result, expected):
        assert_same_bits(actual, want, f"{what} row {name}")


@pytest.mark.parametrize("call", host_calls("endseries"))
def test_host_calls(call, library):
    """Each host call as Python makes it: p is the host's second input as the sequence of its
    stored values (the host reads the first 14 of them), `first` has no counterpart, and the
    hosts' extra inputs come after out."""
    made = mode_vector_host_call(legendremodes.endseries, "endseries", call)
    if made is None:
        return
    # The hosts' bits where they returned, and the library's on the values cast to doubles
    # where they refuse another class (tooManyOutputs, the Python call having no count of
    # outputs, too).
    result, p = made
    assert_rows(result, rows_of(library, p), str(call))
    if not call.error:
        for row, output in zip(result, call.outputs):
            assert (1, row.size) == (output.rows, output.cols)
            assert_same_bits(row, output.reference, f"{call} against the host")


@pytest.mark.parametrize("p", layout_params((3, 5, MODES + 3), seed=1) +
                         layout_params((6, MODES + 2), seed=18))
def test_batches_in_any_layout_give_the_library_bits(p, library):
    assert_rows(legendremodes.endseries(p), rows_of(library, p[..., :MODES]))


@pytest.mark.parametrize("shape", [(MODES,), (1, MODES), (7, MODES), (2, 3, 4, MODES + 1),
                                   (0, MODES), (4, 0, MODES)])
def test_every_leading_shape(shape, library):
    p = random_values(np.random.default_rng(len(shape)), shape)
    result = legendremodes.endseries(p)
    for row in result:
        assert row.shape == shape[:-1] + (COEFFICIENTS,)
    if p.size:
        assert_rows(result, rows_of(library, p))


def test_each_vector_is_its_own(library):
    """A batch gives every vector the rows it gives alone: no entry read from a neighbour."""
    p = random_values(np.random.default_rng(2), (6, MODES))
    together = legendremodes.endseries(p)
    for k in range(len(p)):
        alone = legendremodes.endseries(p[k])
        for row_together, row_alone in zip(together, alone):
            assert_same_bits(row_together[k], row_alone, f"vector {k}")


def test_only_the_first_modes_are_read():
    p = random_values(np.random.default_rng(3), (4, MODES + 5))
    changed = p.copy()
    changed[:, MODES:] = np.nan
    for row, row_changed in zip(legendremodes.endseries(p), legendremodes.endseries(changed)):
        assert_same_bits(row_changed, row)


def out_layouts(shape):
    """Four arrays of the same shape in unlike layouts, so that each row has its own strides."""
    yield np.zeros(shape)
    yield np.zeros(shape, order="F")
    yield np.zeros(shape[:-1] + (2 * shape[-1],))[..., ::2]
    yield np.zeros(shape[::-1]).T


def test_out_fills_and_returns_the_given_arrays(library):
    p = random_values(np.random.default_rng(4), (3, 5, 2 * MODES))[..., ::2].swapaxes(0, 1)
    out = tuple(out_layouts((5, 3, COEFFICIENTS)))
    result = legendremodes.endseries(p, out=out)
    assert all(r is o for r, o in zip(result, out))
    assert_rows(result, rows_of(library, p))


def test_out_broadcasts_the_vectors(library):
    p = random_values(np.random.default_rng(5), (3, MODES))
    out = tuple(np.full((2, 3, COEFFICIENTS), np.nan) for _ in range(ROWS))
    legendremodes.endseries(p, out)
    expected = rows_of(library, p)
    for row, want in zip(out, expected):
        assert_same_bits(row, np.broadcast_to(want, row.shape))


def test_out_may_be_wrong():
    p = np.zeros((3, MODES))
    with pytest.raises(ValueError):
        legendremodes.endseries(p, out=tuple(np.zeros((4, COEFFICIENTS)) for _ in range(ROWS)))
    with pytest.raises(ValueError):
        legendremodes.endseries(p, out=(np.zeros((3, COEFFICIENTS)),) * (ROWS - 1))


@pytest.mark.parametrize("dtype", [np.int32, np.int64, np.uint8, np.float32, np.float16,
                                   np.bool_, np.longdouble])
def test_other_real_types_are_cast_as_numpy_casts(dtype):
    p = (random_values(np.random.default_rng(6), (4, MODES)) * 8).astype(dtype)
    cast = legendremodes.endseries(p.astype(np.float64))
    for row, row_cast in zip(legendremodes.endseries(p), cast):
        assert_same_bits(row, row_cast)


def test_lists_are_taken():
    p = random_values(np.random.default_rng(7), (2, MODES))
    for row, row_list in zip(legendremodes.endseries(p), legendremodes.endseries(p.tolist())):
        assert_same_bits(row_list, row)


@pytest.mark.parametrize("p, error, says", [
    (np.zeros(MODES - 1), ValueError,
     f"input 1 (mode vector p) must hold at least {MODES} values; it holds {MODES - 1} along "
     "its last axis"),
    (np.zeros((3, 0)), ValueError, f"must hold at least {MODES} values; it holds 0"),
    (np.zeros((MODES, MODES - 1)), ValueError, f"it holds {MODES - 1} along its last axis"),
    (np.float64(1.0), ValueError, "it holds 1 (it has no axes)"),
    (np.zeros(MODES, dtype=complex), TypeError, "must be a real, full double array; it is "
                                                "complex"),
    (np.zeros(MODES, dtype=object), TypeError, "it is not of class double"),
    (["a"] * MODES, TypeError, "it is not of class double"),
    (np.zeros(MODES, dtype="datetime64[s]"), TypeError, "it is not of class double"),
    (scipy.sparse.csr_matrix(np.ones((1, MODES))), TypeError, "it is not of class double"),
], ids=["short", "empty", "short matrix", "scalar", "complex", "objects", "strings", "dates",
        "sparse"])
def test_errors_in_the_hosts_words(p, error, says):
    with pytest.raises(error) as raised:
        legendremodes.endseries(p)
    assert str(raised.value).startswith("endseries: input 1 (mode vector p) must ")
    assert says in str(raised.value)


def test_the_bare_gufunc_refuses_short_vectors():
    with pytest.raises(ValueError, match=f"at least {MODES} values"):
        extension.endseries_ufunc(np.zeros((2, MODES - 1)))


def test_the_signature_is_the_gufuncs():
    assert extension.endseries_ufunc.signature == (
        "(n)->" + ",".join([f"({COEFFICIENTS})"] * ROWS))
    assert legendremodes.endseries.signature == extension.endseries_ufunc.signature


def test_dask_apply_gufunc_over_chunks(library):
    da = pytest.importorskip("dask.array")
    p = random_values(np.random.default_rng(8), (9, 4, MODES))
    chunked = da.from_array(p, chunks=(2, 3, MODES))
    # dask names every core dimension: the rows' fixed length as c, its size given.
    signature = re.sub(r"\(\d+\)", "(c)", legendremodes.endseries.signature)
    lazy = da.apply_gufunc(legendremodes.endseries, signature, chunked,
                           output_dtypes=(np.float64,) * ROWS,
                           output_sizes={"c": COEFFICIENTS})
    assert len(lazy) == ROWS
    computed = da.compute(*lazy, scheduler="threads")
    for row, want in zip(computed, rows_of(library, p)):
        assert_same_bits(row, want)


def test_two_threads_give_the_same_bits():
    p = random_values(np.random.default_rng(9), (2, 20000, MODES))
    alone = [legendremodes.endseries(half) for half in p]
    results = in_two_threads(legendremodes.endseries, p)
    for k in range(2):
        for row, want in zip(results[k], alone[k]):
            assert_same_bits(row, want, f"thread {k}")


def test_a_strided_input_is_not_copied():
    tracemalloc = pytest.importorskip("tracemalloc")
    vectors = 20000
    p = random_values(np.random.default_rng(10), (vectors, 2 * MODES))[:, ::2]
    rows_bytes = ROWS * vectors * COEFFICIENTS * 8
    tracemalloc.start()
    try:
        tracemalloc.reset_peak()
        legendremodes.endseries(p)
        peak = tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()
    # The rows, and far less than a copy of the vectors (vectors * MODES doubles) on top.
    assert rows_bytes <= peak < rows_bytes + vectors * MODES * 8 // 4


def test_the_documentation_states_the_shapes():
    doc = inspect.cleandoc(legendremodes.endseries.__doc__)  # as written, on any Python
    assert f"n >= {MODES}" in doc and f"p[..., :{MODES}]" in doc
    assert f"``{legendremodes.endseries.signature}``" in doc
    assert f"p.shape[:-1] + ({COEFFICIENTS},)" in doc
    assert f"tuple of {ROWS} ndarray" in doc
