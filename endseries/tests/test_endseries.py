"""endseries in Python: the hosts' calls and what its documentation says of it; the tests of
every module of a mode vector (batches against the C library, the gufunc's broadcasting,
strides, out= and errors) from mode_vector_tests."""
import numpy as np
import pytest

import legendremodes
from legendremodes import _legendremodes as extension
from legendremodes_testing import assert_same_bits, host_calls, library, mode_vector_host_call
from mode_vector_tests import (ModeVectorModule, assert_outputs, library_outputs,
                               mode_vector_gufunc_tests)

MODULE = ModeVectorModule(
    name="endseries", function=legendremodes.endseries, ufunc=extension.endseries_ufunc,
    modes=extension.endseries_modes, argument="p",
    outputs=((extension.endseries_columns,),) * len(extension.EndSeries._fields),
    library_function="lm_endseries", result_type=extension.EndSeries)

assert library  # a fixture, used by name below and by the shared tests

TestAsAModeVectorGufunc = mode_vector_gufunc_tests(MODULE)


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
    assert_outputs(MODULE, result, library_outputs(library, MODULE, p), str(call))
    if not call.error:
        for row, output in zip(result, call.outputs):
            assert (1, row.size) == (output.rows, output.cols)
            assert_same_bits(row, output.reference, f"{call} against the host")


def test_the_rows_are_named_in_the_hosts_order():
    p = np.zeros((2, MODULE.modes))
    p[:, 0] = 1
    result = legendremodes.endseries(p)
    assert result._fields == ("A", "B", "C", "D")
    assert result.A is result[0] and result.D is result[3]
