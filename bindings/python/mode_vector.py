"""The package's function of a module of the mode-vector form, written once over what the
extension registers for each such module (bindings/python/mode_vector.h): its generalized ufunc,
the hosts' checks of an array of mode vectors along an axis, and the plain call of one vector
or a matrix of them. A module's own file names the module and gives the docstring:

    endseries = mode_vector_function("endseries", '''...''')

The function takes every keyword of a generalized ufunc, with NumPy's meaning (NumPy's ufunc
does the work), after the hosts' checks of the input along its core axis; only the entries
that the module reads are handed on, so only they are cast. As NumPy's own functions do, it
leaves an input to its own kind where the kind has a say:
- a dask array is mapped over its chunks lazily, with dask's own apply_gufunc, its chunk sizes
  known or not (after boolean indexing);
- a masked array (numpy.ma, and dask.array.ma chunk by chunk) gives masked outputs: a vector
  with a masked entry among those read masks all of its outputs;
- any other input that is no ndarray but defines __array_ufunc__ (a duck array, an xarray
  object) is handed to the gufunc as it is, so that its __array_ufunc__ decides (NEP 13);
- a subclass of ndarray comes back as that subclass, as from any ufunc (subok)."""
import functools
import inspect
import math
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


# The paragraph of every module's docstring on the kinds of array it takes, where the docstring
# says $KINDS.
KINDS_PARAGRAPH = """Other kinds of array answer for themselves, as they do to NumPy's own
    ufuncs. A masked array (numpy.ma, or dask.array.ma chunk by chunk) gives masked outputs: a
    vector with a masked entry among those read masks all of its outputs, the others are those
    of the data. Any other input that is no ndarray but defines ``__array_ufunc__`` (a duck array, an
    xarray object) is handed to the generalized ufunc, which asks it (NEP 13): xarray refuses
    generalized ufuncs and points to ``xarray.apply_ufunc``, through which the function keeps
    the coordinates. A subclass of ndarray comes back as that subclass."""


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

    def check_without_data(shape, dtype, axis):
        """The hosts' checks on an array of the given type and shape that holds no data. A size
        not known yet (NaN, a dask array's after boolean indexing) is taken as one that passes:
        a core axis too short shows when the chunks are computed."""
        known = tuple((modes if k == axis else 1) if isinstance(n, float) and math.isnan(n)
                      else n for k, n in enumerate(shape))
        check(np.lib.stride_tricks.as_strided(np.zeros(1, dtype), known, (0,) * len(known)),
              axis)

    def lazy(dask, values, out, keywords):
        no_out_for(name, out)
        axis = core_axis(values.ndim, keywords, single_axis)
        core_known = axis is None or not math.isnan(values.shape[axis])
        check_without_data(values.shape, values.dtype, axis)
        if axis is None:
            axis = values.ndim - 1
        # The keywords tried on one vector of the same axes, so that NumPy refuses what it would
        # refuse at once, and the outputs' types are known.
        sample = np.zeros(tuple(modes if k == axis else 1 for k in range(values.ndim)),
                          values.dtype)
        made = function(sample, **keywords)
        dtypes = [output.dtype for output in (made if result_type is not None else (made,))]
        passed = {key: value for key, value in keywords.items() if key not in PLACING}
        if core_known:
            taken, rechunk = values[(slice(None),) * axis + (slice(0, modes),)].rechunk(
                {axis: -1}), False
        else:
            # Neither sliced nor rechunked, which needs the sizes: apply_gufunc joins the
            # chunks of the core axis for each call, whose check then sees its length.
            taken, rechunk = values, True
        # (Chunks that are masked arrays, dask.array.ma's, give masked outputs, which dask
        # sees in its own trial call on the input's meta.)
        mapped = dask.apply_gufunc(
            functools.partial(function, **passed) if passed else function, ufunc.signature,
            taken, output_dtypes=tuple(dtypes) if result_type is not None else dtypes[0],
            output_sizes=sizes, allow_rechunk=rechunk,
            **{key: keywords[key] for key in PLACING if key in keywords})
        return outputs(mapped)

    def masked(values, out, keywords):
        """The outputs of the data under the mask, each masked where its vector has a masked
        entry among the first `modes` (those read): the whole row of an output with a core
        axis. An out= array that is masked takes the mask too."""
        data, mask = np.ma.getdata(values), np.ma.getmaskarray(values)
        several = isinstance(out, tuple)
        into = None if out is None else (tuple(map(np.ma.getdata, out)) if several else
                                         np.ma.getdata(out))
        made = general(data, into, keywords)
        axis = core_axis(data.ndim, keywords, single_axis)
        read = np.take(mask, np.arange(min(modes, mask.shape[axis])), axis=axis)
        vector_mask = read.any(axis=axis, keepdims=bool(keywords.get("keepdims")))
        axes = keywords.get("axes")
        given = out if several else (out,)
        results = []
        for r, result in enumerate(made if result_type is not None else (made,)):
            own = np.ndim(result) - vector_mask.ndim
            output_mask = vector_mask.reshape(vector_mask.shape + (1,) * own)
            if own and axes is not None:
                output_mask = np.moveaxis(output_mask, -1, np.ravel(axes[1 + r])[0])
            output_mask = np.broadcast_to(output_mask, np.shape(result))
            if out is not None:
                if isinstance(given[r], np.ma.MaskedArray):
                    given[r].mask = output_mask
                results.append(given[r])
            else:
                # (A scalar, one vector's value, becomes numpy.ma.masked or stays a scalar.)
                results.append(np.ma.masked_array(result, mask=output_mask)[()])
        return outputs(results) if result_type is not None else results[0]

    def deferred(values, out, keywords):
        """An input that answers for ufuncs itself: handed to the gufunc as it is, after the
        hosts' checks where its shape and type say enough without converting it."""
        try:
            shape = tuple(operator.index(n) for n in values.shape)
            dtype = np.dtype(values.dtype)
        except (AttributeError, TypeError):
            pass
        else:
            check_without_data(shape, dtype, core_axis(len(shape), keywords, single_axis))
        made = ufunc(values, **keywords) if out is None else ufunc(values, out=out, **keywords)
        return outputs(made) if isinstance(made, tuple) else made

    def general(values, out, keywords):
        dask = dask_array_module(values)
        if dask is not None:
            return lazy(dask, values, out, keywords)
        if isinstance(values, np.ma.MaskedArray):
            return masked(values, out, keywords)
        if not isinstance(values, ndarray) and hasattr(type(values), "__array_ufunc__"):
            return deferred(values, out, keywords)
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
    for mark, paragraph in (("$KEYWORDS", "the keywords"), ("$KINDS", "the kinds of array")):
        if doc.count(mark) != 1:
            raise ValueError(f"the docstring of {name} must say {mark} once, where the "
                             f"paragraph on {paragraph} goes")
    function.__doc__ = doc.replace(
        "$KEYWORDS", keywords_paragraph(returned.count("("), single_axis)).replace(
        "$KINDS", KINDS_PARAGRAPH)
    argument = getattr(_extension, f"{name}_input")
    function.__signature__ = inspect.Signature(
        [inspect.Parameter(argument, inspect.Parameter.POSITIONAL_ONLY),
         inspect.Parameter("out", inspect.Parameter.POSITIONAL_OR_KEYWORD, default=None)] +
        [inspect.Parameter(key, inspect.Parameter.KEYWORD_ONLY, default=default)
         for key, default in KEYWORDS.items()])
    # The gufunc's signature, NumPy's: for dask.array.apply_gufunc and the like.
    function.signature = ufunc.signature
    return function
