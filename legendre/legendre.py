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
        to float64 as NumPy casts them. Outside [0, 1] the values grow like |t|^k, and past
        the largest double they are infinite; a NaN point gives a row of NaN after P_0 = 1.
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
        one chunk of the table a chunk of points). A new table is a view of an array laid
        out degree first (each degree's values contiguous, as the table is filled), so
        ``P[..., k]`` is contiguous.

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
    """
    if type(x) is not np.ndarray:
        dask = dask_array_module(x)
        if dask is not None:
            no_out_for("legendre", out)
            # Checked in the hosts' words at once, on points of the same type.
            columns = _extension.legendre(np.zeros(0, x.dtype), N, None).shape[-1]
            return x.map_blocks(legendre, N, chunks=x.chunks + ((columns,),), new_axis=x.ndim,
                                dtype=np.float64, meta=np.empty((0,) * (x.ndim + 1)))
    return _extension.legendre(x, N, out)
