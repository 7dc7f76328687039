"""endresid in Python: the hosts' calls, batches against the C library, and the gufunc's
broadcasting, strides, out= and errors."""
import ctypes
import inspect

import numpy as np
import pytest
import scipy.sparse

import legendremodes
from legendremodes import _legendremodes as extension
from legendremodes_testing import (assert_same_bits, host_calls, in_two_threads, layout_params,
                                   library, mode_vector_host_call, random_values)

MODES = extension.endresid_modes

assert library  # a fixture, used by name below


def library_endresid(library_, q):
    """lm_endresid of the C library, one vector along q's last axis a call."""
    lm_endresid = library_.lib.lm_endresid
    lm_endresid.argtypes = [library_.doubles()]
    lm_endresid.restype = ctypes.c_double
    q = np.asarray(q, dtype=np.float64)
    vectors = q.reshape(-1, q.shape[-1])
    e = [lm_endresid(np.ascontiguousarray(v)) for v in vectors]
    return np.array(e, dtype=np.float64).reshape(q.shape[:-1])


@pytest.mark.parametrize("call", host_calls("endresid"))
def test_host_calls(call, library):
    """Each host call as Python makes it: q is the host's second input as the sequence of its
    stored values, `first` has no counterpart, the hosts' extra inputs come after out, and of
    the hosts' two results only E is returned (the second is always the same)."""
    made = mode_vector_host_call(legendremodes.endresid, "endresid", call)
    if made is None:
        return
    measure, q = made
    assert np.shape(measure) == ()
    assert_same_bits(measure, library_endresid(library, q), str(call))
    if not call.error:
        assert (call.outputs[0].rows, call.outputs[0].cols) == (1, 1)
        if call.nlhs > 1:  # the result Python does not return
            assert call.outputs[1].reference == [extension.endresid_constant]
        assert_same_bits(measure, call.outputs[0].reference[0], f"{call} against the host")


@pytest.mark.parametrize("q", layout_params((4, 3, MODES + 2), seed=11) +
                         layout_params((5, MODES + 1), seed=19))
def test_batches_in_any_layout_give_the_library_bits(q, library):
    assert_same_bits(legendremodes.endresid(q), library_endresid(library, q[..., :MODES]))


@pytest.mark.parametrize("shape", [(MODES,), (1, MODES), (9, MODES), (2, 3, 2, MODES + 1),
                                   (0, MODES), (3, 0, MODES)])
def test_every_leading_shape(shape, library):
    q = random_values(np.random.default_rng(len(shape)), shape)
    measure = legendremodes.endresid(q)
    assert np.shape(measure) == shape[:-1]
    if q.size:
        assert_same_bits(measure, library_endresid(library, q))


def test_each_vector_is_its_own():
    q = random_values(np.random.default_rng(12), (7, MODES))
    together = legendremodes.endresid(q)
    for k in range(len(q)):
        assert_same_bits(together[k], legendremodes.endresid(q[k]), f"vector {k}")


def test_only_the_first_modes_are_read():
    q = random_values(np.random.default_rng(13), (4, MODES + 3))
    changed = q.copy()
    changed[:, MODES:] = np.nan
    assert_same_bits(legendremodes.endresid(changed), legendremodes.endresid(q))


@pytest.mark.parametrize("out", [np.zeros((2, 5)), np.zeros((2, 5), order="F"),
                                 np.zeros((4, 10))[::2, 1::2], np.zeros((3, 2, 5))],
                         ids=["C order", "Fortran order", "strided", "broadcast"])
def test_out_fills_and_returns_the_given_array(out, library):
    q = random_values(np.random.default_rng(14), (2, 5, MODES))
    result = legendremodes.endresid(q, out=out)
    assert result is out
    assert_same_bits(out, np.broadcast_to(library_endresid(library, q), out.shape))


@pytest.mark.parametrize("dtype", [np.int16, np.int64, np.uint32, np.float32, np.bool_,
                                   np.longdouble])
def test_other_real_types_are_cast_as_numpy_casts(dtype):
    q = (random_values(np.random.default_rng(15), (3, MODES)) * 8).astype(dtype)
    assert_same_bits(legendremodes.endresid(q), legendremodes.endresid(q.astype(np.float64)))


@pytest.mark.parametrize("q, error, says", [
    (np.zeros(MODES - 1), ValueError,
     f"input 1 (mode vector q) must hold at least {MODES} values; it holds {MODES - 1} along "
     "its last axis"),
    (np.zeros((2, MODES - 2)), ValueError, f"it holds {MODES - 2} along its last axis"),
    (np.float64(0.0), ValueError, "it holds 1 (it has no axes)"),
    (np.zeros(MODES, dtype=np.complex64), TypeError, "it is complex"),
    (np.array([None] * MODES), TypeError, "it is not of class double"),
    (np.array(["0"] * MODES), TypeError, "it is not of class double"),
    (scipy.sparse.csr_matrix(np.ones((1, MODES))), TypeError, "it is not of class double"),
], ids=["short", "short matrix", "scalar", "complex", "objects", "strings", "sparse"])
def test_errors_in_the_hosts_words(q, error, says):
    with pytest.raises(error) as raised:
        legendremodes.endresid(q)
    assert str(raised.value).startswith("endresid: input 1 (mode vector q) must ")
    assert says in str(raised.value)


def test_the_bare_gufunc_refuses_short_vectors():
    with pytest.raises(ValueError, match=f"at least {MODES} values"):
        extension.endresid_ufunc(np.zeros((2, MODES - 1)))


def test_dask_apply_gufunc_over_chunks(library):
    da = pytest.importorskip("dask.array")
    q = random_values(np.random.default_rng(16), (10, 3, MODES))
    chunked = da.from_array(q, chunks=(3, 2, MODES))
    lazy = da.apply_gufunc(legendremodes.endresid, legendremodes.endresid.signature, chunked,
                           output_dtypes=np.float64)
    assert_same_bits(lazy.compute(scheduler="threads"), library_endresid(library, q))


def test_two_threads_give_the_same_bits():
    q = random_values(np.random.default_rng(17), (2, 50000, MODES))
    alone = [legendremodes.endresid(half) for half in q]
    results = in_two_threads(legendremodes.endresid, q)
    for k in range(2):
        assert_same_bits(results[k], alone[k], f"thread {k}")


def test_the_documentation_states_the_shapes_and_the_dropped_result():
    doc = inspect.cleandoc(legendremodes.endresid.__doc__)  # as written, on any Python
    assert f"n >= {MODES}" in doc and f"q[..., :{MODES}]" in doc
    assert f"``{legendremodes.endresid.signature}``" in doc
    constant = extension.endresid_constant
    assert constant == int(constant)
    assert f"The\nhosts' second result k is always {int(constant)} and is not returned." in doc
