"""The package's function of a module of the mode-vector form, written once over what the
extension registers for each such module (bindings/python/mode_vector.h): its generalized ufunc,
the hosts' checks of an array of mode vectors along an axis, and the plain call of one vector
or a matrix of them. A module's own file names the module and gives the docstring:

    endseries = mode_vector_function("endseries", '''...''')

The function takes every keyword of a generalized ufunc, with NumPy's meaning (NumPy's ufunc
does the work), after the hosts' checks of the input along its core axis; only the entries
that the module reads are handed on, so only they are cast. A dask array is mapped over its
chunks lazily, with dask's own apply_gufunc."""
import functools
import inspect
import operator
import re

import numpy as np

from . import _legendremodes as _extension
from ._dask_arrays import dask_array_module, no_out_for

# The keywords of a generalized ufunc beside out, with the defaults help() shows: every one is
# handed to NumPy as given, so that a keyword the running NumPy takes (extobj before NumPy 2)
# works too.
KEYWORDS = {"axes": None, "axis": None, "keepdims": False, "casting": "same_kind", "order": "K",
            "dtype": None, "signature": None, "subok": True}
# Those that place the core axes, which dask.array.apply_gufunc takes itself.
PLACING = ("axes", "axis", "keepdims")
# The one paragraph of every module's docstring on those keywords, in its Parameters where the
# docstring says $KEYWORDS (as NumPy's ufunc docstrings share theirs): every keyword named, and
# an example of the core axis placed, axis= where the outputs have no core axes, else axes=.
KEYWORDS_PARAGRAPH = """{names}
        The keywords of every generalized ufunc, with NumPy's meaning (see numpy.ufunc):
        {example}"""
SINGLE_AXIS_EXAMPLE = """``axis=0`` takes the vectors along the first axis, ``keepdims=True`` keeps that axis
        with one value."""
AXES_EXAMPLE = """``axes=[{axes}]`` takes the vectors along the first axis and
        puts each row's coefficients there too."""


def keywords_paragraph(outputs, single_axis):
    """The paragraph on the keywords for a function of `outputs` returned outputs."""
    example = (SINGLE_AXIS_EXAMPLE if single_axis else
               AXES_EXAMPLE.format(axes=", ".join(["(0,)"] * (1 + outputs))))
    return KEYWORDS_PARAGRAPH.format(names=", ".join(KEYWORDS), example=example)


def core_axis(ndim, keywords, single_axis):
    """The input's core axis as axes= or axis= name it (the last without them), counted from 0;
    None where they name none NumPy would take (NumPy then says what is wrong), and for an input
    without axes. `single_axis`: whether axis= is allowed (the outputs have no core axes)."""
    axes, axis = keywords.get("axes"), keywords.get("axis")
    if axes is not None and axis is not None:
        return None
    if axes is not None:
        try:
            axis = axes[0]
        except (TypeError, IndexError, KeyError):
            return None
        if isinstance(axis, tuple):
            if len(axis) != 1:
                return None
            axis = axis[0]
    elif axis is None:
        return ndim - 1 if ndim else None
    elif not single_axis:
        return None
    try:
        axis = operator.index(axis)
    except TypeError:
        return None
    return axis % ndim if -ndim <= axis < ndim else None


def mode_vector_function(name, doc):
    """The package's function `name` of a module of the mode-vector form, documented by `doc`."""
    plain = getattr(_extension, f"{name}_plain")
    check = getattr(_extension, f"{name}_check")
    ufunc = getattr(_extension, f"{name}_ufunc")
    modes = getattr(_extension, f"{name}_modes")
    result_type = getattr(_extension, f"{name}_result")
    returned = ufunc.signature.partition("->")[2]
    # axis= is NumPy's for a core axis shared by the inputs alone: outputs without core axes.
    single_axis = not re.search(r"\(\w", returned)
    # dask reads each fixed size of the signature as a dimension's name, whose size it is given.
    sizes = {size: int(size) for size in re.findall(r"\d+", returned)}
    ndarray = np.ndarray

    def outputs(made):
        return made if result_type is None else result_type._make(made)

    def lazy(dask, values, out, keywords):
        no_out_for(name, out)
        axis = core_axis(values.ndim, keywords, single_axis)
        # The checks on an array of the same kind and shape that holds no data.
        check(np.lib.stride_tricks.as_strided(np.zeros(1, values.dtype), values.shape,
                                              (0,) * values.ndim), axis)
        if axis is None:
            axis = values.ndim - 1
        # The keywords tried on one vector of the same axes, so that NumPy refuses what it would
        # refuse at once, and the outputs' types are known.
        sample = np.zeros(tuple(modes if k == axis else 1 for k in range(values.ndim)),
                          values.dtype)
        made = function(sample, **keywords)
        dtypes = [output.dtype for output in (made if result_type is not None else (made,))]
        passed = {key: value for key, value in keywords.items() if key not in PLACING}
        taken = values[(slice(None),) * axis + (slice(0, modes),)].rechunk({axis: -1})
        mapped = dask.apply_gufunc(
            functools.partial(function, **passed) if passed else function, ufunc.signature,
            taken, output_dtypes=tuple(dtypes) if result_type is not None else dtypes[0],
            output_sizes=sizes, **{key: keywords[key] for key in PLACING if key in keywords})
        return outputs(mapped)

    def general(values, out, keywords):
        dask = dask_array_module(values)
        if dask is not None:
            return lazy(dask, values, out, keywords)
        array = np.asanyarray(values)
        axis = core_axis(array.ndim, keywords, single_axis)
        check(array, axis)
        if axis is not None:
            array = array[(slice(None),) * axis + (slice(0, modes),)]
        if keywords.get("dtype") is None and keywords.get("signature") is None:
            # The loop over doubles named, so that NumPy casts any real input to them under the
            # casting rule (same_kind unless given), long doubles too, as the hosts' functions
            # are given doubles.
            keywords = dict(keywords, dtype=np.float64)
        # (NumPy 1.x takes no out=None for several outputs.)
        return outputs(ufunc(array, **keywords) if out is None else
                       ufunc(array, out=out, **keywords))

    def function(values, /, out=None, **keywords):
        if out is None and not keywords and type(values) is ndarray:
            made = plain(values)
            if made is not None:
                return made
        return general(values, out, keywords)

    function.__name__ = function.__qualname__ = name
    function.__module__ = __package__
    if doc.count("$KEYWORDS") != 1:
        raise ValueError(f"the docstring of {name} must say $KEYWORDS once, where the "
                         "paragraph on the keywords goes")
    function.__doc__ = doc.replace(
        "$KEYWORDS", keywords_paragraph(returned.count("("), single_axis))
    argument = getattr(_extension, f"{name}_input")
    function.__signature__ = inspect.Signature(
        [inspect.Parameter(argument, inspect.Parameter.POSITIONAL_ONLY),
         inspect.Parameter("out", inspect.Parameter.POSITIONAL_OR_KEYWORD, default=None)] +
        [inspect.Parameter(key, inspect.Parameter.KEYWORD_ONLY, default=default)
         for key, default in KEYWORDS.items()])
    # The gufunc's signature, NumPy's: for dask.array.apply_gufunc and the like.
    function.signature = ufunc.signature
    return function
