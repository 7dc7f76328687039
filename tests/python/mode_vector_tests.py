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
import math
import pickle
import pydoc
import time
from dataclasses import dataclass

import numpy as np
import pytest
import scipy.sparse

from legendremodes_testing import (assert_no_reference_kept, assert_same_bits, in_two_threads,
                                   layout_params, numpy_axis_limit, packed_field, peak_memory,
                                   random_values, share_another_thread_runs)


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


def outputs_of_dask(module, da, result):
    """The outputs of a call on a dask array in a tuple, each a dask array, the result of the
    module's type: its named tuple, or one array."""
    outputs = outputs_of(module, result) if module.result_type is not None else (result,)
    assert module.result_type is not None or isinstance(result, da.Array), type(result)
    assert all(isinstance(output, da.Array) for output in outputs)
    return outputs


class SubclassOfArray(np.ndarray):
    """An array type of a user's own, which subok= keeps or drops."""


class DuckArray:
    """An array type of a user's own that is no ndarray but answers for ufuncs itself, as
    NEP 13 lets it: it states its shape and type, converts itself where asked (so that a
    function that converts its input instead of asking it still gets values), and records how
    it was asked, answering with its own type around NumPy's outputs."""

    def __init__(self, values):
        self.values = np.asarray(values)
        self.shape, self.dtype = self.values.shape, self.values.dtype
        self.asked = []

    def __array__(self, dtype=None, copy=None):
        return self.values if dtype is None else self.values.astype(dtype)

    def __array_ufunc__(self, ufunc, method, *inputs, **keywords):
        self.asked.append((ufunc, method))
        made = getattr(ufunc, method)(*(x.values if x is self else x for x in inputs),
                                      **keywords)
        return tuple(map(DuckArray, made)) if isinstance(made, tuple) else DuckArray(made)


# Masks of a batch of three vectors, by name: where the masked entries lie against the `modes`
# entries read, and which vectors' outputs they mask.
def mask_cases(modes):
    return {
        "none masked": ({}, []),
        "the first entry": ({0: 0}, [0]),
        "the last entry read": ({2: modes - 1}, [2]),
        "beyond those read": ({1: modes}, []),
        "two entries of one vector": ({1: 3, 2: modes}, [1]),
    }


# Keyword cases (name, core axis, dtype of the vectors, keywords), the same for every module:
# NumPy decides what each means, or that it refuses it.
KEYWORD_CASES = [
    ("none", -1, np.float64, {}),
    ("axes, the vectors first", 0, np.float64, {"axes": "vectors first"}),
    ("axes as integers", 1, np.float64, {"axes": "integers"}),
    ("axis", 0, np.float64, {"axis": 0}),
    ("axis negative", 1, np.float64, {"axis": -2}),
    ("keepdims", -1, np.float64, {"keepdims": True}),
    ("keepdims with axis", 0, np.float64, {"axis": 0, "keepdims": True}),
    ("order F", -1, np.float64, {"order": "F"}),
    ("order C of F input", -1, np.float64, {"order": "C", "fortran": True}),
    ("order K of F input", -1, np.float64, {"fortran": True}),
    ("dtype float64", -1, np.float32, {"dtype": np.float64}),
    ("dtype float32", -1, np.float64, {"dtype": np.float32}),
    ("signature", -1, np.int32, {"signature": "doubles"}),
    ("casting no", -1, np.float32, {"casting": "no", "dtype": np.float64}),
    ("casting safe of long doubles", -1, np.longdouble, {"casting": "safe",
                                                          "dtype": np.float64}),
    ("subok", -1, np.float64, {"subclass": True}),
    ("subok False", -1, np.float64, {"subclass": True, "subok": False}),
    ("axes and axis", 0, np.float64, {"axes": "vectors first", "axis": 0}),
    ("an unknown keyword", -1, np.float64, {"bogus": 1}),
]


# The keywords of a generalized ufunc beside the vector, with the defaults NumPy documents for
# them: what help() must show of every mode-vector function's call.
GUFUNC_KEYWORDS = {"out": None, "axes": None, "axis": None, "keepdims": False,
                   "casting": "same_kind", "order": "K", "dtype": None, "signature": None,
                   "subok": True}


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

    def call(values, out=None, **keywords):
        return module.function(values, out=out, **keywords)

    def reference(library, values):
        return library_outputs(library, module, values)

    def outputs_bytes(vectors):
        return sum(vectors * int(np.prod(own, dtype=np.int64)) * 8 for own in module.outputs)

    # The first of two axes named from the end, by axes= and, where NumPy takes it (the outputs
    # have no core axes), by axis=.
    negative_axis = {"axes": {"axes": [(-2,)] + [(-1,) if own else () for own in module.outputs]}}
    if not any(module.outputs):
        negative_axis["axis"] = {"axis": -2}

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

        # The words of the hosts' messages are those of the table of host calls, which
        # test_host_calls compares whole; here what Python adds: the counts along an axis.
        @pytest.mark.parametrize("values, error, says", [
            (np.zeros(modes - 1), ValueError, f"it holds {modes - 1} along its last axis"),
            (np.zeros((3, 0)), ValueError, "it holds 0 along its last axis"),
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

        def test_the_bare_gufunc_refuses_short_vectors_in_the_hosts_words(self):
            values = np.zeros((2, modes - 1))
            with pytest.raises(ValueError) as raised:
                module.ufunc(values)
            with pytest.raises(ValueError) as hosts:
                call(values)
            assert str(raised.value) + " along its last axis" == str(hosts.value), raised.value

        def test_the_signature_is_the_gufuncs(self):
            assert module.ufunc.signature == "(n)->" + ",".join(
                "(" + ",".join(str(n) for n in own) + ")" for own in module.outputs)
            assert module.function.signature == module.ufunc.signature

        def test_dask_apply_gufunc_takes_the_signature_as_given(self, library):
            da = pytest.importorskip("dask.array")
            values = random_values(np.random.default_rng(8), (9, 4, modes))
            chunked = da.from_array(values, chunks=(2, 3, modes))
            # dask takes each fixed size of the signature as a dimension's name, of that size.
            sizes = {str(n): n for own in module.outputs for n in own}
            one = module.result_type is None
            lazy = da.apply_gufunc(module.function, module.function.signature, chunked,
                                   output_dtypes=np.float64 if one else (np.float64,) * count,
                                   output_sizes=sizes)
            computed = (lazy.compute(scheduler="threads"),) if one else da.compute(
                *lazy, scheduler="threads")
            assert len(computed) == count
            for output, want in zip(computed, reference(library, values), strict=True):
                assert_same_bits(output, want)

        def test_a_dask_array_stays_lazy_chunk_by_chunk(self, library):
            da = pytest.importorskip("dask.array")
            values = random_values(np.random.default_rng(11), (10, 3, modes + 4))
            computed = []

            def chunk(block):
                if block.size:  # not dask's look at its type
                    computed.append(block.shape)
                return block

            chunked = da.from_array(values, chunks=(4, 2, -1)).map_blocks(chunk,
                                                                         dtype=values.dtype)
            result = call(chunked)
            lazy = outputs_of_dask(module, da, result)
            assert computed == []
            for output, own in zip(lazy, module.outputs, strict=True):
                assert output.chunks == chunked.chunks[:-1] + tuple((n,) for n in own)
            got = da.compute(*lazy, scheduler="synchronous")
            assert sorted(computed) == sorted([(4, 2, modes + 4), (4, 1, modes + 4)] * 2 +
                                              [(2, 2, modes + 4), (2, 1, modes + 4)])
            for output, want in zip(got, reference(library, values[..., :modes]), strict=True):
                assert_same_bits(output, want)

        @pytest.mark.parametrize("unknown", ["leading", "core"])
        def test_a_dask_array_of_unknown_chunk_sizes_stays_lazy(self, unknown, library):
            """After boolean indexing dask knows the number of chunks but not their sizes,
            along the vectors (the leading axis) or along the core axis itself: the outputs
            are lazy, with the sizes unknown as dask states them, and give the library's bits;
            vectors too short along an unknown core axis are refused when computed."""
            da = pytest.importorskip("dask.array")
            values = random_values(np.random.default_rng(23), (12, modes + 3))
            chunked = da.from_array(values, chunks=(5, 7))
            if unknown == "leading":
                kept = values[:, 0] > 0
                chunked, values = chunked[chunked[:, 0] > 0], values[kept]
            else:
                kept = np.arange(modes + 3) != 1
                chunked, values = chunked[:, da.from_array(kept, chunks=7)], values[:, kept]
            lazy = outputs_of_dask(module, da, call(chunked))
            assert all(math.isnan(output.shape[0] if unknown == "leading" else 0) or
                       output.shape[0] == 12 for output in lazy)
            for output, want in zip(da.compute(*lazy), reference(library, values[:, :modes]),
                                    strict=True):
                assert_same_bits(output, want)
            if unknown == "core":
                short = da.from_array(values, chunks=(5, 7))
                short = short[:, da.from_array(np.arange(values.shape[1]) < modes - 1,
                                               chunks=7)]
                lazy = outputs_of_dask(module, da, call(short))
                with pytest.raises(ValueError) as raised:
                    da.compute(*lazy)
                assert str(raised.value).startswith(module.message_start)
                assert f"it holds {modes - 1} along its last axis" in str(raised.value)

        @pytest.mark.parametrize("kind", ["numpy.ma", "dask.array.ma"])
        @pytest.mark.parametrize("case", list(mask_cases(modes)))
        def test_a_masked_entry_read_masks_its_vectors_outputs(self, case, kind):
            """A vector with a masked entry among those read gives masked outputs, all of
            them; every other output is that of the data, bitwise, unmasked. The vectors along
            the first axis, with each output's row there too (axes=), so that a mask
            misplaced shows."""
            places, masked_vectors = mask_cases(modes)[case]
            values = random_values(np.random.default_rng(24), (modes + 2, 3))
            mask = np.zeros(values.shape, bool)
            for vector, entry in places.items():
                mask[entry, vector] = True
            axes = [(0,)] + [(0,) if own else () for own in module.outputs]
            want = outputs_of(module, call(values, axes=axes))
            given = np.ma.masked_array(values, mask=mask)
            if kind == "dask.array.ma":
                da = pytest.importorskip("dask.array")
                given = da.ma.masked_array(da.from_array(values, chunks=(modes + 2, 2)),
                                           mask=da.from_array(mask, chunks=(modes + 2, 2)))
                lazy = outputs_of_dask(module, da, call(given, axes=axes))
                assert all(isinstance(output._meta, np.ma.MaskedArray) for output in lazy)
                got = da.compute(*lazy)
            else:
                got = outputs_of(module, call(given, axes=axes))
            for output, expected in zip(got, want, strict=True):
                assert isinstance(output, np.ma.MaskedArray)
                assert output.shape == expected.shape
                output_mask = np.ma.getmaskarray(output)
                vectors_masked = output_mask.reshape(-1, 3).any(axis=0)
                assert np.flatnonzero(vectors_masked).tolist() == masked_vectors
                assert (output_mask == vectors_masked).all()  # the whole row, or none of it
                assert_same_bits(np.ma.getdata(output)[..., ~vectors_masked],
                                 expected[..., ~vectors_masked])

        def test_a_masked_vector_masks_out_and_its_value(self):
            """out= that is masked takes the mask; one masked vector gives numpy.ma.masked
            where its output is a value, else rows masked whole."""
            values = np.ma.masked_array(random_values(np.random.default_rng(25), (2, modes)))
            values[1, modes - 1] = np.ma.masked
            out = tuple(np.ma.masked_array(np.zeros((2,) + own)) for own in module.outputs)
            call(values, out=out if module.result_type is not None else out[0])
            for output, want in zip(out, outputs_of(module, call(values.data)), strict=True):
                assert np.ma.getmaskarray(output).reshape(2, -1).all(axis=1).tolist() == [
                    False, True]
                assert_same_bits(output.data[0], want[0])
            alone = outputs_of(module, call(values[1])) if module.result_type is not None else (
                call(values[1]),)
            for output in alone:
                assert output is np.ma.masked or np.ma.getmaskarray(output).all()

        def test_a_duck_array_decides_as_numpy_asks_it(self, library):
            """An input that is no ndarray but defines __array_ufunc__ is handed to the
            module's gufunc, which asks it (NEP 13): its own type comes back, with the
            library's bits; where its shape and type say it is refused, it is refused in the
            hosts' words without being asked."""
            values = random_values(np.random.default_rng(26), (4, modes + 1))
            duck = DuckArray(values)
            result = call(duck)
            assert duck.asked == [(module.ufunc, "__call__")]
            made = tuple(result) if module.result_type is not None else (result,)
            assert module.result_type is None or isinstance(result, module.result_type)
            assert all(isinstance(output, DuckArray) for output in made)
            for output, want in zip(made, reference(library, values[:, :modes]), strict=True):
                assert_same_bits(output.values, want)
            short = DuckArray(np.zeros((2, modes - 1)))
            with pytest.raises(ValueError) as raised:
                call(short)
            assert str(raised.value).startswith(module.message_start)
            assert f"it holds {modes - 1} along its last axis" in str(raised.value)
            assert short.asked == []

        def test_an_xarray_object_decides_and_apply_ufunc_keeps_its_coordinates(self, library):
            """xarray answers a generalized ufunc itself, refusing it and naming
            xarray.apply_ufunc, without computing a dask-backed array; through apply_ufunc the
            function keeps the coordinates, lazily over dask, with the library's bits."""
            xr = pytest.importorskip("xarray", reason="xarray (python3-xarray) not installed")
            da = pytest.importorskip("dask.array")
            values = random_values(np.random.default_rng(27), (6, modes + 1))
            computed = []

            def chunk(block):
                if block.size:  # not dask's look at its type
                    computed.append(block.shape)
                return block

            lazy = da.from_array(values, chunks=(3, -1)).map_blocks(chunk, dtype=values.dtype)
            coords = {"time": np.arange(6) * 10.0}
            array = xr.DataArray(lazy, dims=("time", "mode"), coords=coords)
            with pytest.raises(NotImplementedError, match="apply_ufunc"):
                call(array)
            assert computed == []
            sizes = {f"coefficient{k}": own[0] for k, own in enumerate(module.outputs) if own}
            made = xr.apply_ufunc(
                module.function, array, input_core_dims=[["mode"]],
                output_core_dims=[[f"coefficient{k}"] if own else []
                                  for k, own in enumerate(module.outputs)],
                dask="parallelized", output_dtypes=[np.float64] * count,
                dask_gufunc_kwargs={"output_sizes": sizes})
            made = made if isinstance(made, tuple) else (made,)
            assert computed == []
            for output, want in zip(made, reference(library, values[:, :modes]), strict=True):
                assert (output.coords["time"] == coords["time"]).all()
                assert_same_bits(output.compute().values, want)

        def test_a_dask_array_takes_the_keywords(self):
            da = pytest.importorskip("dask.array")
            values = random_values(np.random.default_rng(12), (modes + 1, 6, 2))
            axes = [(0,)] + [(1,) if own else () for own in module.outputs]
            lazy = outputs_of_dask(module, da, call(da.from_array(values, chunks=(5, 3, 1)),
                                                    axes=axes, order="F"))
            for output, want in zip(da.compute(*lazy), outputs_of(module, call(values, axes=axes)),
                                    strict=True):
                assert_same_bits(output, want)

        @pytest.mark.parametrize("values, says", [
            (np.zeros((4, modes - 1)), f"it holds {modes - 1} along its last axis"),
            (np.zeros((4, modes), dtype=complex), "it is complex"),
        ], ids=["short", "complex"])
        def test_a_dask_array_is_refused_at_once_in_the_hosts_words(self, values, says):
            da = pytest.importorskip("dask.array")
            with pytest.raises((TypeError, ValueError)) as raised:
                call(da.from_array(values, chunks=2))
            assert str(raised.value).startswith(module.message_start) and says in str(raised.value)
            with pytest.raises(TypeError, match=f"^{module.name}: out= takes NumPy arrays"):
                call(da.zeros((2, modes)), out=np.zeros(2))

        @pytest.mark.parametrize("case", KEYWORD_CASES, ids=[c[0] for c in KEYWORD_CASES])
        def test_the_keywords_mean_what_they_mean_to_numpy(self, case):
            """Each keyword of a generalized ufunc, as NumPy takes it: the function's results
            have the bare ufunc's shapes, types, layouts and bits, and where NumPy refuses a
            keyword, the function refuses it with NumPy's exception."""
            _, core, dtype, keywords = case
            keywords = dict(keywords)
            shape = [3, 2, 2]
            shape[core] = modes + 2
            values = random_values(np.random.default_rng(13), tuple(shape)).astype(dtype)
            if keywords.pop("subclass", False):
                values = values.view(SubclassOfArray)
            if keywords.pop("fortran", False):
                values = np.asfortranarray(values)
            if keywords.get("axes") == "vectors first":
                keywords["axes"] = [(0,)] + [(0,) if own else () for own in module.outputs]
            elif keywords.get("axes") == "integers":
                keywords["axes"] = [core] + [0 for own in module.outputs if own]
            if keywords.get("signature") == "doubles":
                keywords["signature"] = "d->" + "d" * count
            try:
                expected = module.ufunc(values, **keywords)
            except (TypeError, ValueError) as refused:
                with pytest.raises(type(refused)):
                    call(values, **keywords)
                return
            result = call(values, **keywords)
            expected = expected if isinstance(expected, tuple) else (expected,)
            for output, want in zip(outputs_of(module, result), expected, strict=True):
                assert type(output) is type(want)
                assert output.shape == want.shape and output.dtype == want.dtype
                assert output.flags.c_contiguous == want.flags.c_contiguous
                assert output.flags.f_contiguous == want.flags.f_contiguous
                assert_same_bits(output, want)

        def test_only_the_entries_read_are_cast(self):
            vectors = 20000
            values = random_values(np.random.default_rng(14), (vectors, 4 * modes))
            values = values.astype(np.float32)
            peak = peak_memory(lambda: call(values))
            # The outputs and the entries read as doubles: a quarter of a cast of all of them.
            assert peak < outputs_bytes(vectors) + vectors * modes * 8 * 5 // 4

        @pytest.mark.parametrize("shape", [(modes + 1,), (6, modes + 1), (2, 3, modes)])
        def test_packed_records_are_read_and_written_at_their_strides(self, shape, library):
            values = random_values(np.random.default_rng(15), shape)
            want = reference(library, values[..., :modes])
            assert_outputs(module, call(packed_field(values)), want)
            if len(shape) > 1:
                out = tuple(packed_field(np.zeros(shape[:-1] + own)) for own in module.outputs)
                call(values, out=out if module.result_type is not None else out[0])
                for output, expected in zip(out, want, strict=True):
                    assert_same_bits(output, expected)

        def test_no_reference_is_kept(self):
            values = random_values(np.random.default_rng(16), (5, modes + 1))
            for given in (values, values[0], values.astype(np.float32), values.reshape(5, 1, -1),
                          np.asfortranarray(values), packed_field(values)):
                assert_no_reference_kept(call, given)
            out = tuple(np.zeros((5,) + own) for own in module.outputs)
            assert_no_reference_kept(lambda p, o: call(p, out=o), values,
                                     out if module.result_type is not None else out[0])

        @pytest.mark.parametrize("axes", [2, 3], ids=["a matrix", "a stack"])
        def test_a_batch_lets_other_threads_run(self, axes):
            """The GIL released for a batch's work: another thread runs meanwhile."""
            vectors = 1000
            while True:
                values = random_values(np.random.default_rng(17), (vectors, modes))
                values = values.reshape((2, -1, modes) if axes == 3 else values.shape)
                start = time.perf_counter()
                call(values)
                if time.perf_counter() - start > 0.05:
                    break
                vectors *= 4
            assert share_another_thread_runs(lambda: call(values)) > 0.3

        def test_no_floating_point_warning_where_the_hosts_return_a_value(self, library):
            """Entries whose terms overflow, underflow and meet infinities: the hosts return
            their values without a word, and so does every path here under np.errstate that
            raises on every floating-point exception."""
            values = random_values(np.random.default_rng(18), (4, 3, modes + 1))
            values[0] *= 1e200
            values[1] *= 1e-200
            values[1, 0, 0] = 5e-324
            values[2, :, 1] = np.inf
            values[2, 1, 2] = -np.inf
            values[3, :, 0] = np.nan
            want = reference(library, values[..., :modes])
            with np.errstate(all="raise"):
                assert_outputs(module, call(values), want, "a stack")
                for k in range(len(values)):
                    assert_outputs(module, call(values[k]), [w[k] for w in want], f"matrix {k}")
                out = tuple(np.zeros(values.shape[:-1] + own) for own in module.outputs)
                call(values, out=out if module.result_type is not None else out[0])
            for output, expected in zip(out, want, strict=True):
                assert_same_bits(output, expected, "out")

        def test_results_pickle_as_they_are(self):
            values = random_values(np.random.default_rng(19), (3, modes))
            for result in (call(values), call(values[0]), call(values[None])):
                again = pickle.loads(pickle.dumps(result))
                assert type(again) is type(result)
                assert_outputs(module, again, outputs_of(module, result))
            assert pickle.loads(pickle.dumps(module.function)) is module.function

        def test_the_most_axes_numpy_allows(self, library):
            """NumPy counts the core axes of every operand against the most axes an array may
            have: the function takes as many axes as the bare ufunc does, and refuses more in
            NumPy's own words."""
            most = 2
            while most < numpy_axis_limit():
                try:
                    module.ufunc(np.zeros((1,) * most + (modes,)))
                except ValueError:
                    break
                most += 1
            values = random_values(np.random.default_rng(20), (2,) + (1,) * (most - 3) +
                                   (3, modes))
            result = call(values)
            for output, own in zip(outputs_of(module, result), module.outputs, strict=True):
                assert output.shape == values.shape[:-1] + own
            assert_outputs(module, result, reference(library, values))
            if most < numpy_axis_limit():
                with pytest.raises(ValueError, match="dimension"):
                    call(values[None])

        def test_two_threads_give_the_same_bits(self):
            values = random_values(np.random.default_rng(9), (2, 50000, modes))
            alone = [outputs_of(module, call(half)) for half in values]
            results = in_two_threads(call, values)
            for k in range(2):
                assert_outputs(module, results[k], alone[k], f"thread {k}")

        @pytest.mark.parametrize("layout", ["every other entry", "negative strides",
                                            "transposed"])
        def test_a_strided_input_is_not_copied(self, layout):
            vectors = 20000
            values = strided_vectors(np.random.default_rng(10), vectors, modes, layout)
            assert not values.flags.c_contiguous
            peak, made = peak_memory(lambda: call(values)), outputs_bytes(vectors)
            # The outputs, and far less than a copy of the vectors (vectors * modes doubles)
            # on top.
            assert made <= peak < made + vectors * modes * 8 // 4

        @pytest.mark.parametrize("shape", [(modes,), (3, modes + 1)],
                                 ids=["a vector", "a matrix"])
        def test_a_subclass_comes_back_of_its_own_type(self, shape):
            """One vector or a matrix, the shapes of the quick plain call, of a user's ndarray
            type: the results are of that type (subok=True), as the bare ufunc's are."""
            values = random_values(np.random.default_rng(21), shape).view(SubclassOfArray)
            expected = module.ufunc(values)
            expected = expected if isinstance(expected, tuple) else (expected,)
            for output, want in zip(outputs_of(module, call(values)), expected, strict=True):
                assert type(want) is SubclassOfArray
                assert type(output) is SubclassOfArray
                assert_same_bits(output, want)

        def test_help_shows_every_keyword_with_numpys_default(self):
            parameters = inspect.signature(module.function).parameters
            assert list(parameters)[0] == argument
            assert {name: parameter.default for name, parameter in parameters.items()
                    if name != argument} == GUFUNC_KEYWORDS
            assert all(parameters[name].kind is inspect.Parameter.KEYWORD_ONLY
                       for name in GUFUNC_KEYWORDS if name != "out")
            shown = " ".join(pydoc.render_doc(module.function, renderer=pydoc.plaintext).split())
            for name, default in GUFUNC_KEYWORDS.items():
                assert f"{name}={default!r}" in shown, name

        @pytest.mark.parametrize("keywords", [{"keepdims": True}, {"axis": 0, "keepdims": True},
                                              {"axis": -3, "keepdims": True}, {"axis": -3}],
                                 ids=["keepdims", "keepdims with axis",
                                      "keepdims with a negative axis", "a negative axis"])
        def test_a_dask_array_places_the_core_axis_as_numpy_does(self, keywords):
            """The keywords that place the core axes go to dask's apply_gufunc, not to each
            chunk's call: a dask array gives NumPy's shapes and bits, or NumPy's refusal."""
            da = pytest.importorskip("dask.array")
            values = random_values(np.random.default_rng(22), (modes + 2, 3, modes + 1))
            chunked = da.from_array(values, chunks=(5, 2, 4))
            try:
                expected = outputs_of(module, call(values, **keywords))
            except (TypeError, ValueError) as refused:
                with pytest.raises(type(refused)):
                    da.compute(*outputs_of_dask(module, da, call(chunked, **keywords)))
                return
            got = da.compute(*outputs_of_dask(module, da, call(chunked, **keywords)))
            for output, want in zip(got, expected, strict=True):
                assert_same_bits(output, want)

        @pytest.mark.parametrize("keywords", list(negative_axis.values()),
                                 ids=list(negative_axis))
        def test_short_vectors_along_a_negative_axis_are_refused_in_the_hosts_words(self,
                                                                                     keywords):
            values = np.zeros((modes - 1, 3))
            with pytest.raises(ValueError) as raised:
                call(values, **keywords)
            assert str(raised.value).startswith(module.message_start)
            assert f"it holds {modes - 1} along its axis 0" in str(raised.value)

        def test_the_documentation_states_the_shapes(self):
            doc = inspect.cleandoc(module.function.__doc__)  # as written, on any Python
            assert f"n >= {modes}" in doc and f"{argument}[..., :{modes}]" in doc
            assert f"``{module.function.signature}``" in doc
            for own in module.outputs:
                assert f"{argument}.shape[:-1]" + (f" + {own}" if own else "") in doc, own
            if count > 1:
                assert f"tuple of {count} ndarray" in doc
            assert f"If the core axis holds fewer than {modes} values" in doc

        def test_the_documentation_names_every_keyword_of_the_signature(self):
            doc = inspect.cleandoc(module.function.__doc__)
            keywords = [name for name, parameter in
                        inspect.signature(module.function).parameters.items()
                        if parameter.kind is inspect.Parameter.KEYWORD_ONLY]
            paragraph = "The keywords of every generalized ufunc, with NumPy's meaning"
            assert doc.count(paragraph) == 1
            assert doc.partition(paragraph)[0].rstrip().splitlines()[-1] == ", ".join(keywords)

    return ModeVectorGufuncTests
