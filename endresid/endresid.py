"""endresid: the truncation-error measure of the end-point series."""
from . import _legendremodes as _extension


def endresid(q, out=None):
    """Truncation-error measure of the end-point series of Legendre mode vectors.

    The largest of the residual sums and tolerance terms of each 16-entry mode vector, bitwise
    the first result E of the Octave and MATLAB function ``[E, k] = endresid(first, q)``. The
    hosts' second result k is always 15 and is not returned.

    A generalized ufunc over the last axis, of signature ``(n)->()`` (also
    ``endresid.signature``): it broadcasts over the leading axes and reads any strides without
    a copy; ``dask.array.apply_gufunc(endresid, endresid.signature, q, output_dtypes=float)``
    maps it over the chunks of a dask array.

    Parameters
    ----------
    q : array_like, shape (..., n)
        Mode vectors along the last axis, n >= 16: only the first 16 entries, q[..., :16], are
        read. Integers and float32 are cast to float64 as NumPy casts them.
    out : ndarray, optional
        An array of shape q.shape[:-1] to write E into.

    Returns
    -------
    E : ndarray or float
        The error measure of each vector, of shape q.shape[:-1] (a NumPy scalar for one
        vector).

    Raises
    ------
    ValueError
        If the last axis holds fewer than 16 values.
    TypeError
        If q is complex, or not numeric (objects, strings).

    See Also
    --------
    endseries : the series this measure judges.

    Examples
    --------
    >>> import numpy as np
    >>> from legendremodes import endresid
    >>> q = np.zeros(16)
    >>> q[15] = 1
    >>> float(endresid(q))
    0.05

    Modes q_k = r^k that decay faster give a smaller measure:

    >>> r = np.array([[0.5], [0.25]])
    >>> E = endresid(r ** np.arange(16))
    >>> E.shape, bool(E[1] < E[0])
    ((2,), True)
    """
    return _extension.endresid(q, out)


# The gufunc's signature, for dask.array.apply_gufunc and the like.
endresid.signature = _extension.endresid_ufunc.signature
