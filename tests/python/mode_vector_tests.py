"""The tests every module of a mode vector passes in Python, written once: such a module is a
generalized ufunc (n)->(outputs) over the last axis that reads the first `modes` entries of each
vector, with a Python function before it that checks its input as the hosts do. A module's test
file describes it (ModeVectorModule) and collects these tests for it in one line,

    TestAsAModeVectorGufunc = mode_vector_gufunc_tests(MODULE)

beside its own tests (its host calls, what its documentation says of it alone); it imports the
`library` fixture of legendremodes_testing, as its host-call tests do. Nothing here names a
module, so that a module copied under a new name gets these tests from its copied test file."""
import ctypes
import inspect
import re
from dataclasses import dataclass

import numpy as np
import pytest
import scipy.sparse

from legendremodes_testing import assert_same_bits, in_two_threads, layout_params, random_values


@dataclass(frozen=True)
class ModeVectorModule:
    """What the shared tests need to know of one module of a mode vector."""
    name: str  # the function's name, which starts its messages
    function: object  # the package's function, function(values, out=None)
    ufunc: object  # the bare gufunc behind it
    modes: int  # the entries of each vector it reads, values[..., :modes]
    argument: str  # the vector's name in the hosts' messages and the docstring ("p")
    outputs: tuple  # the shape of each output for one vector: ((8,),) * 4, or ((),)
    library_function: str  # the C library's function of one vector, which gives the bits
    result_type: object = None  # the named tuple of the outputs; None for one bare array

    @property
    def message_start(self):
        return f"{self.name}: input 1 (mode vector {self.argument}) must "


def library_outputs(library, module, values):
    """The module's function of the C library, one vector along values' last axis a call: its
    outputs, each of shape values.shape[:-1] + the output's own. A function of one output of
    shape () returns it; any other writes each output through a pointer after the vector's."""
    function = getattr(library.lib, module.library_function)
    returns_it = module.outputs == ((),)
    if returns_it:
        function.argtypes = [library.doubles()]
        function.restype = ctypes.c_double
    else:
        function.argtypes = [library.doubles()] * (1 + len(module.outputs))
        function.restype = None
    values = np.asarray(values, dtype=np.float64)
    vectors = values.reshape(-1, values.shape[-1])
    outputs = [np.zeros((len(vectors),) + shape) for shape in module.outputs]
    for k, vector in enumerate(vectors):
        vector = np.ascontiguousarray(vector)
        if returns_it:
            outputs[0][k] = function(vector)
        else:
            each = [np.zeros(shape) for shape in module.outputs]
            function(vector, *each)
            for output, value in zip(outputs, each):
                output[k] = value
    return tuple(output.reshape(values.shape[:-1] + shape)
                 for output, shape in zip(outputs, module.outputs))


def outputs_of(module, result):
    """The outputs of one call in a tuple, the result checked to be of the module's type: its
    named tuple, or one array (a NumPy scalar for one vector) where it has one output."""
    if module.result_type is None:
        assert len(module.outputs) == 1
        assert isinstance(result, (np.ndarray, np.float64)), type(result)
        return (result,)
    assert isinstance(result, module.result_type), type(result)
    assert len(result) == len(module.outputs)
    return tuple(result)


def assert_outputs(module, result, expected, what=""):
    for k, (actual, want) in enumerate(zip(outputs_of(module, result), expected, strict=True)):
        assert_same_bits(actual, want, f"{what} output {k}")


def out_layouts(shape):
    """Arrays of one shape in unlike layouts, by name: each output of a call may have its own."""
    return {
        "C order": lambda: np.zeros(shape),
        "Fortran order": lambda: np.zeros(shape, order="F"),
        "every other element": lambda: np.zeros(tuple(2 * n for n in shape))[
            tuple(slice(1, None, 2) for _ in shape)],
        "transposed": lambda: np.zeros(shape[::-1]).T,
    }


def strided_vectors(rng, vectors, modes, layout):
    """`vectors` random mode vectors of `modes` entries, in a layout a copy would make
    contiguous."""
    if layout == "every other entry":
        return random_values(rng, (vectors, 2 * modes))[:, ::2]
    if layout == "negative strides":
        return random_values(rng, (vectors, modes))[::-1, ::-1]
    assert layout == "transposed"
    return random_values(rng, (modes, vectors)).T


def mode_vector_gufunc_tests(module):
    """The shared tests for `module` (a ModeVectorModule), as a class for pytest to collect
    where the module's test file names it Test...: broadcasting, layouts and strides read
    without a copy, out=, casting, errors in the hosts' words, threads and dask, every batch
    bitwise the C library's."""
    modes, argument, count = module.modes, module.argument, len(module.outputs)

    def call(values, out=None):
        return module.function(values, out=out)

    def reference(library, values):
        return library_outputs(library, module, values)

    class ModeVectorGufuncTests:
        @pytest.mark.parametrize("values", layout_params((3, 5, modes + 3), seed=1) +
                                 layout_params((6, modes + 2), seed=18))
        def test_batches_in_any_layout_give_the_library_bits(self, values, library):
            assert_outputs(module, call(values), reference(library, values[..., :modes]))

        @pytest.mark.parametrize("shape", [(modes,), (1, modes), (7, modes),
                                           (2, 3, 4, modes + 1), (0, modes), (4, 0, modes)])
        def test_every_leading_shape(self, shape, library):
            values = random_values(np.random.default_rng(len(shape)), shape)
            result = call(values)
            for output, own in zip(outputs_of(module, result), module.outputs, strict=True):
                assert np.shape(output) == shape[:-1] + own
            if values.size:
                assert_outputs(module, result, reference(library, values))

        def test_each_vector_is_its_own(self):
            """A batch gives every vector what it gives alone: no entry read from a
            neighbour."""
            values = random_values(np.random.default_rng(2), (7, modes))
            together = outputs_of(module, call(values))
            for k in range(len(values)):
                alone = outputs_of(module, call(values[k]))
                for output_together, output_alone in zip(together, alone, strict=True):
                    assert_same_bits(output_together[k], output_alone, f"vector {k}")

        def test_only_the_first_modes_are_read(self):
            values = random_values(np.random.default_rng(3), (4, modes + 5))
            changed = values.copy()
            changed[:, modes:] = np.nan
            assert_outputs(module, call(changed), outputs_of(module, call(values)))

        @pytest.mark.parametrize("first", range(len(out_layouts((1,)))),
                                 ids=list(out_layouts((1,))))
        def test_out_fills_and_returns_the_given_arrays(self, first, library):
            """Output k in the layout first + k of out_layouts, so that within a call the
            outputs have unlike strides and over the calls each has every layout; the vectors
            strided and their axes swapped."""
            values = random_values(np.random.default_rng(4),
                                   (5, 2, 2 * modes))[..., ::2].swapaxes(0, 1)
            out = []
            for k, own in enumerate(module.outputs):
                made = list(out_layouts(values.shape[:-1] + own).values())
                out.append(made[(first + k) % len(made)]())
            given = tuple(out) if module.result_type is not None else out[0]
            result = call(values, out=given)
            assert all(r is o for r, o in zip(outputs_of(module, result), out, strict=True))
            assert_outputs(module, result, reference(library, values))

        def test_out_broadcasts_the_vectors(self, library):
            values = random_values(np.random.default_rng(5), (3, modes))
            out = tuple(np.full((2, 3) + own, np.nan) for own in module.outputs)
            call(values, out if module.result_type is not None else out[0])
            for output, want in zip(out, reference(library, values), strict=True):
                assert_same_bits(output, np.broadcast_to(want, output.shape))

        def test_out_may_be_wrong(self):
            values = np.zeros((3, modes))
            wrong_shape = tuple(np.zeros((4,) + own) for own in module.outputs)
            with pytest.raises(ValueError):
                call(values, wrong_shape if module.result_type is not None else wrong_shape[0])
            right = [np.zeros((3,) + own) for own in module.outputs]
            for wrong_count in (right[:-1], right + [np.zeros(right[-1].shape)]):
                if wrong_count:
                    with pytest.raises(ValueError):
                        call(values, tuple(wrong_count))

        @pytest.mark.parametrize("dtype", [np.int16, np.int32, np.int64, np.uint8, np.uint32,
                                           np.float16, np.float32, np.bool_, np.longdouble])
        def test_other_real_types_are_cast_as_numpy_casts(self, dtype):
            values = (random_values(np.random.default_rng(6), (4, modes)) * 8).astype(dtype)
            assert_outputs(module, call(values),
                           outputs_of(module, call(values.astype(np.float64))))

        def test_lists_are_taken(self):
            values = random_values(np.random.default_rng(7), (2, modes))
            assert_outputs(module, call(values.tolist()), outputs_of(module, call(values)))

        @pytest.mark.parametrize("values, error, says", [
            (np.zeros(modes - 1), ValueError,
             f"input 1 (mode vector {argument}) must hold at least {modes} values; it holds "
             f"{modes - 1} along its last axis"),
            (np.zeros((3, 0)), ValueError, f"must hold at least {modes} values; it holds 0"),
            (np.zeros((modes, modes - 1)), ValueError,
             f"it holds {modes - 1} along its last axis"),
            (np.zeros((2, modes - 2)), ValueError, f"it holds {modes - 2} along its last axis"),
            (np.float64(1.0), ValueError, "it holds 1 (it has no axes)"),
            (np.zeros(modes, dtype=complex), TypeError,
             "must be a real, full double array; it is complex"),
            (np.zeros(modes, dtype=np.complex64), TypeError, "it is complex"),
            (np.zeros(modes, dtype=object), TypeError, "it is not of class double"),
            (np.array([None] * modes), TypeError, "it is not of class double"),
            (["a"] * modes, TypeError, "it is not of class double"),
            (np.array(["0"] * modes), TypeError, "it is not of class double"),
            (np.zeros(modes, dtype="datetime64[s]"), TypeError, "it is not of class double"),
            (scipy.sparse.csr_matrix(np.ones((1, modes))), TypeError,
             "it is not of class double"),
        ], ids=["short", "empty", "short matrix", "shorter matrix", "scalar", "complex",
                "complex64", "objects", "Nones", "strings", "string array", "dates", "sparse"])
        def test_errors_in_the_hosts_words(self, values, error, says):
            with pytest.raises(error) as raised:
                call(values)
            assert str(raised.value).startswith(module.message_start)
            assert says in str(raised.value)

        def test_the_bare_gufunc_refuses_short_vectors(self):
            with pytest.raises(ValueError, match=f"at least {modes} values"):
                module.ufunc(np.zeros((2, modes - 1)))

        def test_the_signature_is_the_gufuncs(self):
            assert module.ufunc.signature == "(n)->" + ",".join(
                "(" + ",".join(str(n) for n in own) + ")" for own in module.outputs)
            assert module.function.signature == module.ufunc.signature

        def test_dask_apply_gufunc_over_chunks(self, library):
            da = pytest.importorskip("dask.array")
            values = random_values(np.random.default_rng(8), (9, 4, modes))
            chunked = da.from_array(values, chunks=(2, 3, modes))
            # dask names every core dimension: each fixed size as c<size>, its size given.
            signature = re.sub(r"\d+", lambda size: f"c{size[0]}", module.function.signature)
            sizes = {f"c{n}": n for own in module.outputs for n in own}
            one = module.result_type is None
            lazy = da.apply_gufunc(module.function, signature, chunked,
                                   output_dtypes=np.float64 if one else (np.float64,) * count,
                                   output_sizes=sizes)
            computed = (lazy.compute(scheduler="threads"),) if one else da.compute(
                *lazy, scheduler="threads")
            assert len(computed) == count
            for output, want in zip(computed, reference(library, values), strict=True):
                assert_same_bits(output, want)

        def test_two_threads_give_the_same_bits(self):
            values = random_values(np.random.default_rng(9), (2, 50000, modes))
            alone = [outputs_of(module, call(half)) for half in values]
            results = in_two_threads(call, values)
            for k in range(2):
                assert_outputs(module, results[k], alone[k], f"thread {k}")

        @pytest.mark.parametrize("layout", ["every other entry", "negative strides",
                                            "transposed"])
        def test_a_strided_input_is_not_copied(self, layout):
            tracemalloc = pytest.importorskip("tracemalloc")
            vectors = 20000
            values = strided_vectors(np.random.default_rng(10), vectors, modes, layout)
            assert not values.flags.c_contiguous
            outputs_bytes = sum(vectors * int(np.prod(own, dtype=np.int64)) * 8
                                for own in module.outputs)
            tracemalloc.start()
            try:
                tracemalloc.reset_peak()
                call(values)
                peak = tracemalloc.get_traced_memory()[1]
            finally:
                tracemalloc.stop()
            # The outputs, and far less than a copy of the vectors (vectors * modes doubles)
            # on top.
            assert outputs_bytes <= peak < outputs_bytes + vectors * modes * 8 // 4

        def test_the_documentation_states_the_shapes(self):
            doc = inspect.cleandoc(module.function.__doc__)  # as written, on any Python
            assert f"n >= {modes}" in doc and f"{argument}[..., :{modes}]" in doc
            assert f"``{module.function.signature}``" in doc
            for own in module.outputs:
                assert f"{argument}.shape[:-1]" + (f" + {own}" if own else "") in doc, own
            if count > 1:
                assert f"tuple of {count} ndarray" in doc

    return ModeVectorGufuncTests
