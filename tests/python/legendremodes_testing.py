"""What the modules' Python tests share: the table of host calls that the build writes (the
substitute host's outcome of each call, which GNU Octave is tested to equal), the hosts' arrays
as NumPy or SciPy objects, the C library through ctypes, and layouts of the same values."""
import ctypes
import os
import struct
import sys
import threading
import time
import weakref
from dataclasses import dataclass, field

import numpy as np
import pytest
import scipy.sparse


@dataclass
class HostInput:
    array_class: str
    rows: int
    cols: int
    complex: bool
    sparse: bool
    values: list
    dimensions: list = field(default_factory=list)

    @property
    def shape(self):
        return tuple(self.dimensions) if self.dimensions else (self.rows, self.cols)

    @property
    def is_real_double(self):
        return self.array_class == "double" and not self.complex and not self.sparse


@dataclass
class HostOutput:
    rows: int
    cols: int
    tolerance: float
    values: list
    reference: list = None  # the substitute host's bits, where the call returned


@dataclass
class HostCall:
    index: int
    module: str
    nlhs: int
    inputs: list = field(default_factory=list)
    error: str = ""
    message: str = ""
    outputs: list = field(default_factory=list)

    @property
    def mnemonic(self):
        return self.error.partition(":")[2]

    def __str__(self):
        return f"call {self.index} of {self.module}"


def _doubles(fields):
    count = int(fields[0])
    return [struct.unpack("<d", bytes.fromhex(h)[::-1])[0] for h in fields[1:count + 1]]


def read_host_calls(path):
    """Every call of the table that host_call_report --octave-data writes."""
    calls = []
    with open(path) as table:
        for line in table:
            fields = line.rstrip("\n").split(" ")
            kind = fields[0]
            if kind == "call":
                call = HostCall(int(fields[1]), fields[2], int(fields[3]))
            elif kind == "input":
                call.inputs.append(HostInput(fields[1], int(fields[2]), int(fields[3]),
                                             fields[4] == "1", fields[5] == "1",
                                             _doubles(fields[6:])))
            elif kind == "dimensions":
                call.inputs[-1].dimensions = [int(d) for d in fields[1:]]
            elif kind == "error":
                call.error = fields[1]
            elif kind == "message":
                call.message = line.rstrip("\n")[len("message "):]
            elif kind == "output":
                tolerance = _doubles(["1", fields[3]])[0]
                call.outputs.append(HostOutput(int(fields[1]), int(fields[2]), tolerance,
                                               _doubles(fields[4:])))
            elif kind == "reference":
                call.outputs[-1].reference = _doubles(fields[1:])
            elif kind == "end":
                calls.append(call)
    return calls


def host_calls(module):
    """The table's calls of one module, as pytest parameters named by their index."""
    path = os.environ.get("HOST_CALLS_DATA")
    if not path:
        return [pytest.param(None, marks=pytest.mark.skip(
            reason="HOST_CALLS_DATA names no table of host calls (CTest sets it)"))]
    calls = [c for c in read_host_calls(path) if c.module == module]
    assert calls, f"the table of host calls has no call of {module}"
    return [pytest.param(c, id=f"call{c.index}") for c in calls]


def host_array(given):
    """The host's array as Python holds one: an ndarray of the nearest dtype (objects for the
    cells and structs), a SciPy sparse matrix for a sparse one."""
    shape = given.shape
    count = int(np.prod(shape, dtype=np.int64))
    if count > 1 << 24:  # more columns than data: only the shape matters, and it has no values
        assert not given.values
        return np.zeros(shape)
    values = np.zeros(count)
    values[:len(given.values)] = given.values
    values = values.reshape(shape, order="F")
    if given.complex:
        values = values + 1j
    if given.sparse:
        return scipy.sparse.csc_matrix(values)
    if given.complex:
        return values
    kind = given.array_class
    if kind in ("cell", "struct"):
        return np.empty(shape, dtype=object)
    if kind == "char":
        return np.vectorize(chr, otypes=[str])(values.astype(np.int64))
    dtype = {"double": np.float64, "single": np.float32, "int32": np.int32,
             "logical": np.bool_}[kind]
    return values.astype(dtype)


def stored_values(array):
    """The values of a host's array in its storage order (column-major)."""
    return np.ravel(array, order="F")


def renumbered(message, host_position, position):
    """A host's message about its input `host_position` as said of the Python argument
    `position`."""
    return message.replace(f"input {host_position} (", f"input {position} (", 1)


def mode_vector_host_call(function, module, call):
    """A host call module(first, values) of a module of a mode vector, made as Python makes it:
    the mode vector is the host's second input as the sequence of its stored values, `first` has
    no counterpart, and the hosts' extra inputs come after out. A call the hosts refuse for a
    count of inputs, too few values or an input no NumPy array of numbers can be, raises in the
    hosts' words (checked here); every other call returns, and this gives its result and its
    mode vector cast to doubles (None where it raised)."""
    args = [host_array(given) for given in call.inputs[1:]]
    if args:
        args = [stored_values(args[0]) if isinstance(args[0], np.ndarray) else args[0]]
        args += [None] + [host_array(given) for given in call.inputs[2:]]
    mnemonic = call.mnemonic
    if mnemonic in ("notEnoughInputs", "tooManyInputs"):
        with pytest.raises(TypeError, match="argument"):
            function(*args)
        return None
    values = call.inputs[1]
    if mnemonic == "tooFewValues":
        with pytest.raises(ValueError) as raised:
            function(*args)
        assert str(raised.value) == (f"{module}: " + renumbered(call.message, 2, 1) +
                                     " along its last axis")
        return None
    if mnemonic == "notRealDouble" and (values.complex or values.sparse or
                                        values.array_class in ("char", "cell", "struct")):
        with pytest.raises(TypeError) as raised:
            function(*args)
        said = f"{module}: " + renumbered(call.message, 2, 1)
        if values.sparse:  # no sparse arrays in NumPy: SciPy's is an object to it
            said = said.partition(";")[0] + "; it is not of class double"
        assert str(raised.value) == said
        return None
    return function(*args), np.asarray(args[0], dtype=np.float64)


def in_two_threads(function, inputs):
    """function(inputs[k]) for k = 0 and 1, each in a thread of its own, both at once."""
    results = [None, None]

    def run(k):
        results[k] = function(inputs[k])

    threads = [threading.Thread(target=run, args=(k,)) for k in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


def share_another_thread_runs(call, tries=3):
    """How much of its time a pure-Python thread runs while call() runs, against what it runs
    while this thread sleeps as long, measured side by side in one run: near 1 where call
    releases the GIL for its work, near 0 where it holds it. The best of `tries` rounds (the
    machine may be busy in one)."""
    counted = [0]
    stop = threading.Event()

    def count():
        while not stop.is_set():
            counted[0] += 1

    thread = threading.Thread(target=count)
    thread.start()
    best = 0.0
    try:
        time.sleep(0.02)
        for _ in range(tries):
            before, start = counted[0], time.perf_counter()
            call()
            elapsed, during = time.perf_counter() - start, counted[0] - before
            before = counted[0]
            time.sleep(elapsed)
            best = max(best, during / max(counted[0] - before, 1))
    finally:
        stop.set()
        thread.join()
    return best


def peak_memory(call):
    """The most memory that call() held at once as tracemalloc sees it (NumPy's arrays among
    it), in bytes."""
    import tracemalloc
    tracemalloc.start()
    try:
        tracemalloc.reset_peak()
        call()
        return tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()


def packed_field(values):
    """The same values as a field of packed records of 12 bytes (a double and a float): an
    array of doubles whose strides are no whole number of doubles, its data aligned."""
    records = np.zeros(np.shape(values), dtype=np.dtype([("value", "<f8"), ("pad", "<f4")]))
    records["value"] = values
    field_ = records["value"]
    assert field_.strides[-1] % 8 != 0 and field_.ctypes.data % 8 == 0
    return field_


def assert_no_reference_kept(call, *arguments):
    """call(*arguments) keeps no reference to its arguments (their counts, and those of the
    arrays of a tuple among them, are as before) and none to what it returns (a new array
    goes when the caller lets it go, its base array too)."""
    given = [a for argument in arguments
             for a in (argument if isinstance(argument, tuple) else (argument,))]
    before = [sys.getrefcount(argument) for argument in given]
    result = call(*arguments)
    arrays = [r for r in (result if isinstance(result, tuple) else (result,))
              if isinstance(r, np.ndarray) and not any(r is a for a in given)]
    gone = [weakref.ref(a) for a in arrays] + [weakref.ref(a.base) for a in arrays
                                               if isinstance(a.base, np.ndarray)]
    del result, arrays
    after = [sys.getrefcount(argument) for argument in given]
    assert after == before, "references to the arguments kept"
    assert all(ref() is None for ref in gone), "a result kept alive"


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


def bits(values):
    return np.ascontiguousarray(values, dtype=np.float64).view(np.uint64)


def assert_same_bits(actual, expected, what=""):
    actual = np.asarray(actual)
    expected = np.asarray(expected, dtype=np.float64)
    assert actual.dtype == np.float64, what
    assert actual.shape == expected.shape, what
    differ = np.flatnonzero(bits(actual) != bits(expected))
    assert differ.size == 0, (f"{what}: {differ.size} of {actual.size} values differ in their "
                              f"bits, first at {differ[0]}: {actual.ravel()[differ[0]]!r} "
                              f"instead of {expected.ravel()[differ[0]]!r}")


class Library:
    """The build's C library, liblegendremodes: lib is the loaded library, whose functions each
    module's tests declare and call."""

    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        self.lib.lm_version.restype = ctypes.c_char_p

    def version(self):
        return self.lib.lm_version().decode()

    @staticmethod
    def doubles():
        """The argument type of a contiguous array of doubles."""
        return np.ctypeslib.ndpointer(np.float64, flags="C_CONTIGUOUS")


@pytest.fixture(scope="session")
def library():
    path = os.environ.get("LEGENDREMODES_LIBRARY")
    if not path:
        pytest.skip("LEGENDREMODES_LIBRARY names no C library (CTest sets it)")
    return Library(path)


def random_values(rng, shape):
    """Doubles over many binades, with zeros and a few exact small integers among them."""
    values = rng.standard_normal(shape) * np.exp2(rng.integers(-20, 8, shape))
    values[rng.random(shape) < 0.05] = 0.0
    small = rng.random(shape) < 0.05
    values[small] = rng.integers(-3, 4, shape)[small]
    return values


def layouts(values):
    """The same values, shaped as `values` (at least two axes), in other memory layouts: each
    (name, array) has array == values elementwise."""
    yield "C order", np.ascontiguousarray(values)
    yield "Fortran order", np.asfortranarray(values)
    yield "transposed", np.ascontiguousarray(np.swapaxes(values, 0, -1)).swapaxes(0, -1)
    spaced = np.zeros(tuple(2 * n for n in values.shape))
    spaced[tuple(slice(None, None, 2) for _ in values.shape)] = values
    yield "every other element", spaced[tuple(slice(None, None, 2) for _ in values.shape)]
    reversed_ = np.ascontiguousarray(values[::-1, ..., ::-1])
    yield "negative strides", reversed_[::-1, ..., ::-1]
    yield "big-endian", values.astype(">f8")
    raw = np.zeros(values.size * 8 + 1, dtype=np.uint8)
    unaligned = raw[1:].view(np.float64).reshape(values.shape)
    unaligned[...] = values
    yield "unaligned", unaligned


def layout_params(shape, seed):
    rng = np.random.default_rng(seed)
    values = random_values(rng, shape)
    return [pytest.param(array, id=name) for name, array in layouts(values)]


def results_of(result):
    """The arrays and scalars of a result, in a tuple: a named tuple's fields, or the one."""
    return tuple(result) if isinstance(result, tuple) else (result,)


def assert_same_results(got, want, what=""):
    """The same result: the same type, and each of its arrays or scalars of the same type and
    bits."""
    assert type(got) is type(want), f"{what}: {type(got)} instead of {type(want)}"
    for part, expected in zip(results_of(got), results_of(want), strict=True):
        assert type(part) is type(expected), what
        assert_same_bits(part, expected, what)
