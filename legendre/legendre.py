"""legendre: shifted Legendre polynomials at any array of points."""
import numpy as np

from . import _legendremodes as _extension
from ._dask_arrays import dask_array_module, no_out_for


def legendre(x, N, *, out=None):
    """Shifted Legendre polynomials at points.

    ``P[..., k] = P_k(2 x - 1)`` for k = 0 ... N at every point of x, computed by Bonnet's
    recurrence ``P_(j+1) = ((2j+1) t P_j - j P_(j-1)) / (j+1)`` with t = 2x - 1, bitwise the
    values of the Octave and MATLAB function ``legendre(x, N)`` (which takes a row of points
    and gives one row a point). The mode function of a mode vector p of ``endseries`` is
    ``legendre(x, 14)[..., 1:] @ p``: p[k] is the amplitude of P_(k+1).

    Parameters
    ----------
    x : array_like
        The points, of any shape and strides, usually in [0, 1]. Integers and float32 are cast
        to float64 as NumPy casts them. Outside [0, 1] the values grow like |t|^k. The first
        degree whose recurrence passes the largest double is infinite, and so is the next
        (an infinite point makes P_1 infinite); every degree after two infinite ones is NaN,
        the recurrence then subtracting one infinity from another. A NaN point gives a row of
        NaN after P_0 = 1. A masked point (numpy.ma, dask.array.ma) gives a masked row.
    N : int
        The largest degree, -2 < N < 2**31 - 1, as the hosts take it: N = -1 gives a table
        without columns.
    out : ndarray, optional
        An array of shape np.shape(x) + (N + 1,) to write the table into, of any strides and
        of any type that float64 casts to under the 'same_kind' rule; it is returned. Points
        that share memory with it are read first.

    Returns
    -------
    P : ndarray, shape np.shape(x) + (N + 1,)
        The table, degree last (`out` where given; a dask array for a dask array of points,
        one chunk of the table a chunk of points; a masked array for a masked one; of x's own
        subclass of ndarray, as endseries and endresid keep it, where that subclass holds
        the table's axes). A new table is a view of an array laid out degree first (each
        degree's values contiguous, as the table is filled), so ``P[..., k]`` is contiguous.

    Raises
    ------
    ValueError
        If N is out of range (in the hosts' words), or `out` has another shape or cannot be
        written.
    TypeError
        If N is not an integer, x is complex or not numeric (objects, strings), or `out` is
        no array or of a type float64 does not cast to.

    See Also
    --------
    endseries : the end-point series of a mode vector.

    Examples
    --------
    >>> from legendremodes import legendre
    >>> legendre([0, 0.25, 1], 3)
    array([[ 1.    , -1.    ,  1.    , -1.    ],
           [ 1.    , -0.5   , -0.125 ,  0.4375],
           [ 1.    ,  1.    ,  1.    ,  1.    ]])

    Any shape of points; the degree comes last:

    >>> import numpy as np
    >>> legendre(np.linspace(0, 1, 12).reshape(3, 4), 5).shape
    (3, 4, 6)

    Into an array of one's own, here of float32:

    >>> table = np.zeros((2, 3), dtype=np.float32)
    >>> legendre([0.5, 1], 2, out=table) is table
    True
    >>> table
    array([[ 1. ,  0. , -0.5],
           [ 1. ,  1. ,  1. ]], dtype=float32)

    Past the largest double, two infinite degrees and then NaN:

    >>> legendre([1e300], 5)
    array([[1.e+000, 2.e+300,     inf,     inf,     nan,     nan]])
    """
    if type(x) is np.ndarray:
        return _extension.legendre(x, N, out)
    dask = dask_array_module(x)
    if dask is not None:
        no_out_for("legendre", out)
        # Checked in the hosts' words at once, on points of the same type.
        columns = _extension.legendre(np.zeros(0, x.dtype), N, None).shape[-1]
        # Chunks that are masked arrays (dask.array.ma) give masked tables.
        kind = np.ma.masked_array if isinstance(x._meta, np.ma.MaskedArray) else np.asarray
        return x.map_blocks(legendre, N, chunks=x.chunks + ((columns,),), new_axis=x.ndim,
                            dtype=np.float64, meta=kind(np.empty((0,) * (x.ndim + 1))))
    if isinstance(x, np.ma.MaskedArray):
        # The table of the data under the mask, each masked point's row masked.
        table = legendre(np.ma.getdata(x), N, out=None if out is None else np.ma.getdata(out))
        mask = np.broadcast_to(np.ma.getmaskarray(x)[..., np.newaxis], table.shape)
        if out is None:
            return np.ma.masked_array(table, mask=mask)
        if isinstance(out, np.ma.MaskedArray):
            out.mask = mask
        return out
    table = _extension.legendre(x, N, out)
    if out is None and isinstance(x, np.ndarray):
        # Not where the subclass does not hold the table's axes (numpy.matrix, of two alone).
        try:
            view = table.view(type(x))
        except ValueError:
            return table
        return view if view.shape == table.shape else table
    return table
