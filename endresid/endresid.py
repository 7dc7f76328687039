"""endresid: the truncation-error measure of the end-point series."""
from ._mode_vector import mode_vector_function

endresid = mode_vector_function("endresid", """Truncation-error measure of the end-point series.

    For each Legendre mode vector q, how much the end-point series of ``endseries`` leave
    out: bitwise the first result E of ``[E, k] = endresid(first, q)`` in Octave and MATLAB. The
    hosts' second result k is always 15 and is not returned.

    The mode vector: q[k] is the amplitude of the Legendre mode of degree k + 1 (there is no
    mode of degree 0), as for endseries, here with 16 entries: q[14] and q[15] are the modes of
    degree 15 and 16, which endseries does not read. Only the first 16 entries are read.

    E is the largest of |r_A|, |r_B|, |r_D|, 2 |r_C| and three tolerance terms. r_X adds up the
    terms of the series X of endseries that lie in the two order weights just above its
    budget (17 and 18 for A, B and D, 15 and 16 for C; q[k] weighs k + 3), each coefficient j
    weighted by w_j, about 1/(2j + 1)!! (from w_3 on fixed decimals, not the exact fractions).
    The tolerance terms stand for what even those terms leave out:

        T_A = 0.003 |q[14]| + 2e-5 q[6]**2 + 2e-5 q[2] |q[9]| + 2e-5 |q[1] q[10]|
              + 6e-6 |q[4] q[7]| + 4e-6 |q[3] q[8]|
        T_B = 0.05 |q[15]| + 2e-4 q[6]**2
        T_C = 2e-4 |q[13]| + 1e-5 q[5]**2

    (q[2] keeps its sign in T_A, which may therefore be negative.) Compare E with the accuracy
    the series must have: where E is below it, 14 modes are enough.

    NaN and infinities: the comparisons are ordered, each candidate taking the place of the
    largest so far only where it is strictly greater. A NaN |r_B| makes E NaN; any other NaN
    candidate is passed over (only q[14] NaN: E is 0). An infinite entry reaches E through
    the candidates whose terms hold it. No floating-point warning is raised for any input,
    whatever numpy.errstate says: the hosts report none.

    A generalized ufunc over the core axis, the last (or the one `axes` or `axis` names), of
    signature ``(n)->()`` (also ``endresid.signature``): it broadcasts over the leading axes
    and reads any strides without a copy; a dask array gives a dask array, mapped over its
    chunks without computing anything until asked, and
    ``dask.array.apply_gufunc(endresid, endresid.signature, q, output_dtypes=float)`` does
    the same. $KINDS

    Parameters
    ----------
    q : array_like, shape (..., n)
        Mode vectors along the core axis, n >= 16: only the first 16 entries, q[..., :16], are
        read (and only they are cast). Integers and float32 are cast to float64 as NumPy casts
        them.
    out : ndarray, optional
        An array of shape q.shape[:-1] to write E into.
    $KEYWORDS

    Returns
    -------
    E : ndarray or numpy.float64
        The error measure of each vector, of shape q.shape[:-1] (a NumPy scalar for one
        vector); a dask array for a dask array.

    Raises
    ------
    ValueError
        If the core axis holds fewer than 16 values, or `out` does not fit.
    TypeError
        If q is complex, or not numeric (objects, strings); and as NumPy refuses a keyword.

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
    >>> E.shape, bool(np.all(np.diff(E) < 0))
    ((2,), True)
    """)
