"""endresid in Python: the hosts' calls and the result it drops; the tests of every module of a
mode vector (batches against the C library, the gufunc's broadcasting, strides, out= and
errors) from mode_vector_tests."""
import inspect

import numpy as np
import pytest

import legendremodes
from legendremodes import _legendremodes as extension
from legendremodes_testing import assert_same_bits, host_calls, library, mode_vector_host_call
from mode_vector_tests import ModeVectorModule, library_outputs, mode_vector_gufunc_tests

MODULE = ModeVectorModule(
    name="endresid", function=legendremodes.endresid, ufunc=extension.endresid_ufunc,
    modes=extension.endresid_modes, argument="q", outputs=((),),
    library_function="lm_endresid")

assert library  # a fixture, used by name below and by the shared tests

TestAsAModeVectorGufunc = mode_vector_gufunc_tests(MODULE)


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
    assert_same_bits(measure, library_outputs(library, MODULE, q)[0], str(call))
    if not call.error:
        assert (call.outputs[0].rows, call.outputs[0].cols) == (1, 1)
        if call.nlhs > 1:  # the result Python does not return
            assert call.outputs[1].reference == [extension.endresid_constant]
        assert_same_bits(measure, call.outputs[0].reference[0], f"{call} against the host")


def test_the_documentation_states_the_dropped_result():
    doc = inspect.cleandoc(legendremodes.endresid.__doc__)  # as written, on any Python
    constant = extension.endresid_constant
    assert constant == int(constant)
    assert f"The\nhosts' second result k is always {int(constant)} and is not returned." in doc
