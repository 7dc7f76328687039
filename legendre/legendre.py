"""legendre: shifted Legendre polynomials at any array of points."""
from . import _legendremodes as _extension


def legendre(x, N):
    """Shifted Legendre polynomials P_0 ... P_N of t = 2x - 1.

    ``P[..., k] = P_k(2 x - 1)`` for every point of x, computed by Bonnet's recurrence
    ``P_(j+1) = ((2j+1) t P_j - j P_(j-1)) / (j+1)``, bitwise the values of the Octave and
    MATLAB function ``legendre(x, N)`` (which takes a row of points and gives one row a
    point).

    Parameters
    ----------
    x : array_like
        The points, of any shape and strides, usually in [0, 1]. Integers and float32 are cast
        to float64 as NumPy casts them.
    N : int
        The largest degree, 0 <= N < 2**31 - 1.

    Returns
    -------
    P : ndarray, shape np.shape(x) + (N + 1,)
        The table, degree last. It is a view of an array laid out degree first (each degree's
        values contiguous, as the table is filled), so ``P[..., k]`` is contiguous.

    Raises
    ------
    ValueError
        If N is negative or too large.
    TypeError
        If N is not an integer, or x is complex or not numeric (objects, strings).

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
    """
    return _extension.legendre(x, N)
