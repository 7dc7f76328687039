"""endseries: the end-point series of Legendre mode vectors."""
from . import _legendremodes as _extension
from ._mode_vector import mode_vector_function

EndSeries = _extension.EndSeries
EndSeries.__doc__ = """The rows A, B, C and D of endseries, each of shape p.shape[:-1] + (8,).

A named tuple: ``A, B, C, D = endseries(p)`` unpacks it, ``endseries(p).B`` names a row. It
pickles (as ``legendremodes.EndSeries``), so that results move between processes unchanged.
"""

endseries = mode_vector_function("endseries", """End-point series of a mode vector.

    The four rows of scaled coefficients of the end-point series of each Legendre mode vector
    p, bitwise the rows of the Octave and MATLAB function ``[A, B, C, D] = endseries(first,
    p)``.

    The mode vector: p[k] is the amplitude of the Legendre mode of degree k + 1 (there is no
    mode of degree 0), so that the mode function on [0, 1] is

        u(x) = p[0] P_1(t) + p[1] P_2(t) + ... + p[13] P_14(t),  t = 2x - 1,

    with P_n the Legendre polynomial of degree n (``legendre`` tabulates them). Only the first
    14 entries are read.

    The rows: each holds the scaled coefficients F_j = j! [sigma^j] F, j = 0 ... 7, of a
    function F next to the end t = 1 (x = 1), in the end variable sigma = (1 - t^2)/2 =
    2x(1 - x): F_j is the j-th derivative of F in sigma at sigma = 0, and F = sum of F_j
    sigma^j / j!. To first order, with u_odd and u_even the parts of u of odd and even degree,

    - A is (1/2) times the integral of u_odd from t = 1, and D the same at the other end,
      t = -1 (its first-order part the negative of A's);
    - B is (1/2) u_even;
    - C is -(1/2) times the double integral of u_even from t = 1.

    The rows also hold the nonlinear corrections, products of up to five entries: entry p[k]
    weighs k + 3 and a product the sum of its factors' weights, and A, B and D keep every term
    of weight up to 16, C up to 14. In full they are the expansions, for a large parameter s,
    of the transfer matrix of psi'' = (s^2 + u/4) psi over [-1, 1]. The first coefficients give
    the end values: u(1) = 2 (B[0] - A[1]) and u(0) = 2 (B[0] - D[1]).

    Accuracy: where each of the 14 entries read is 0 or of a magnitude from 2**-150 to 2**150,
    every coefficient is the exact value of its polynomial at the given doubles rounded to the
    nearest double (ties to even), and +0 where that value is 0. Otherwise (a NaN, an infinity,
    or an entry outside that range) each coefficient is one sum of integer multiples of
    products divided once, within a few units of rounding of the sum of its terms' magnitudes,
    and a NaN or infinite entry reaches exactly the coefficients whose terms hold it: p[13]
    reaches only the row B, p[12] only A[1:] and D[1:]. A[0], C[0], C[1] and D[0] are +0 for
    every input. No floating-point warning is raised for any input, whatever numpy.errstate
    says: the hosts report none.

    A generalized ufunc over the core axis, the last (or the one `axes` or `axis` names), of
    signature ``(n)->(8),(8),(8),(8)`` (also ``endseries.signature``): it broadcasts over the
    leading axes and reads any strides without a copy. A dask array gives dask arrays, mapped
    over its chunks along the leading axes without computing anything until asked. $KINDS

    Parameters
    ----------
    p : array_like, shape (..., n)
        Mode vectors along the core axis, n >= 14: only the first 14 entries, p[..., :14], are
        read (and only they are cast), as the hosts read the first 14 values of p. Integers
        and float32 are cast to float64 as NumPy casts them.
    out : tuple of 4 ndarray, optional
        Arrays of shape p.shape[:-1] + (8,) to write the rows A, B, C and D into.
    $KEYWORDS

    Returns
    -------
    EndSeries
        A named tuple of the rows ``(A, B, C, D)``, each of shape p.shape[:-1] + (8,) (the
        arrays of `out` where given); of dask arrays for a dask array.

    Raises
    ------
    ValueError
        If the core axis holds fewer than 14 values, or `out` does not fit.
    TypeError
        If p is complex, or not numeric (objects, strings); and as NumPy refuses a keyword.

    See Also
    --------
    endresid : the error measure that judges these series.
    legendre : the Legendre polynomials of the mode function.

    Examples
    --------
    >>> import numpy as np
    >>> from legendremodes import endseries, legendre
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

    A mode function of 14 modes: u at both ends from legendre, and from the first coefficients
    of endseries:

    >>> modes = 0.8 * (-0.25) ** np.arange(14)
    >>> A, B, C, D = endseries(modes)
    >>> u = legendre([0.0, 1.0], 14)[:, 1:] @ modes  # u(0) and u(1): P_1 ... P_14
    >>> u
    array([-1.06666666,  0.64      ])
    >>> ends = 2 * np.array([B[0] - D[1], B[0] - A[1]])
    >>> bool(np.allclose(ends, u, rtol=0, atol=4 * float(np.finfo(float).eps)))
    True
    """)
