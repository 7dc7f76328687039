"""endseries: the end-point series of Legendre mode vectors."""
from . import _legendremodes as _extension

EndSeries = _extension.EndSeries
EndSeries.__doc__ = "The rows A, B, C and D of endseries, each of shape p.shape[:-1] + (8,)."


def endseries(p, out=None):
    """End-point series of Legendre mode vectors.

    The scaled coefficients 0 ... 7 of the end-point series of each mode vector: A and D at the
    two ends, B the even-degree part and C its double integral, with their nonlinear
    corrections up to a fixed order weight. Each coefficient is correctly rounded (within the
    domain the package states), bitwise the value of the Octave and MATLAB function
    ``[A, B, C, D] = endseries(first, p)``.

    A generalized ufunc over the last axis, of signature ``(n)->(8),(8),(8),(8)`` (also
    ``endseries.signature``): it broadcasts over the leading axes and reads any strides
    without a copy. ``dask.array.apply_gufunc(endseries, "(n)->(c),(c),(c),(c)", p,
    output_dtypes=(float,) * 4, output_sizes={"c": 8})`` maps it over the chunks of a dask
    array whose last axis is one chunk.

    Parameters
    ----------
    p : array_like, shape (..., n)
        Mode vectors along the last axis, n >= 14: only the first 14 entries, p[..., :14], are
        read, as the hosts read the first 14 values of p. Integers and float32 are cast to
        float64 as NumPy casts them.
    out : tuple of 4 ndarray, optional
        Arrays of shape p.shape[:-1] + (8,) to write the rows A, B, C and D into.

    Returns
    -------
    EndSeries
        A named tuple of the rows ``(A, B, C, D)``, each of shape p.shape[:-1] + (8,) (the
        arrays of `out` where given).

    Raises
    ------
    ValueError
        If the last axis holds fewer than 14 values.
    TypeError
        If p is complex, or not numeric (objects, strings).

    See Also
    --------
    endresid : the error measure that judges these series.

    Examples
    --------
    >>> import numpy as np
    >>> from legendremodes import endseries
    >>> p = np.zeros(14)
    >>> p[0] = 1
    >>> A, B, C, D = endseries(p)
    >>> A[:3]
    array([ 0.        , -0.5       , -0.04166667])
    >>> bool(A[2] == -1 / 24)  # correctly rounded: the double nearest to -1/24
    True

    Many vectors at once, here the first five unit vectors:

    >>> endseries(np.eye(5, 14)).B.shape
    (5, 8)
    """
    return _extension.endseries(p, out)


# The gufunc's signature, for dask.array.apply_gufunc and the like.
endseries.signature = _extension.endseries_ufunc.signature
