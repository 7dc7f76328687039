"""The Python package's costs against their references, each pair measured side by side in one
run (alternating, the best of several rounds each), every call with fresh outputs as a user's
call has them; and the accuracy of legendre against exact values, beside NumPy's and SciPy's.

    /usr/bin/python3 bench/python_bench.py [PACKAGE_DIR [REFERENCE_LOOP]]

PACKAGE_DIR holds the package legendremodes (default: the installed one, else the build tree's
build/python/package). REFERENCE_LOOP is the benchmarks' endseries_reference_loop.so, the C loop
over the C library's lm_endseries that endseries is measured against, with the one call of
lm_endseries_many beside it (default: the build tree's
build/bench/endseries_reference_loop.so). Not run by the tests: the numbers depend on the
machine and its load.
"""
import ctypes
import math
import os
import sys
import time
from fractions import Fraction
from pathlib import Path

import numpy as np

BUILD = Path(__file__).resolve().parent.parent / "build"
if len(sys.argv) > 1:
    sys.path.insert(0, sys.argv[1])
try:
    import legendremodes
except ImportError:
    sys.path.insert(0, str(BUILD / "python/package"))
    import legendremodes
from legendremodes import _legendremodes as extension

MODES = extension.endseries_modes
COEFFICIENTS = extension.endseries_columns
ROWS = len(extension.EndSeries._fields)


def side_by_side(ours, reference, rounds=7, calls=1):
    """The best time of one call of each, in seconds, measured in alternating rounds of `calls`
    calls."""
    best = [math.inf, math.inf]
    for _ in range(rounds):
        for k, run in enumerate((ours, reference)):
            start = time.perf_counter()
            for _ in range(calls):
                run()
            best[k] = min(best[k], (time.perf_counter() - start) / calls)
    return best


def report(title, ours, reference, unit, scale, target=None):
    ratio = ours / reference
    aim = f" (target at most {target}x)" if target else ""
    print(f"{title}\n    ours {ours * scale:.1f} {unit}, reference {reference * scale:.1f} {unit}: "
          f"ratio {ratio:.2f}x{aim}")
    return ratio


def reference_loop(name="endseries_reference_loop"):
    """endseries_reference_loop(count, p, entries, a, b, c, d) of the benchmarks' helper (or
    endseries_reference_many, the same by one call of lm_endseries_many), on C-ordered arrays of
    doubles (p count by entries, each row count by COEFFICIENTS)."""
    path = sys.argv[2] if len(sys.argv) > 2 else BUILD / "bench/endseries_reference_loop.so"
    try:
        loop = getattr(ctypes.CDLL(str(path)), name)
    except OSError as error:
        sys.exit(f"{error}: build the benchmarks (cmake --build build --target "
                 "endseries_reference_loop) or name the helper as the second argument")
    doubles = np.ctypeslib.ndpointer(np.float64, flags="C_CONTIGUOUS")
    loop.argtypes = [ctypes.c_size_t, doubles, ctypes.c_size_t] + [doubles] * ROWS
    loop.restype = None
    return loop


def many_vectors():
    vectors = 10**6
    p = np.random.default_rng(1).standard_normal((vectors, MODES))

    def into_fresh_rows(reference):
        def run():
            rows = [np.empty((vectors, COEFFICIENTS)) for _ in range(ROWS)]
            reference(vectors, p, p.shape[1], *rows)
        return run

    ours, ref = side_by_side(lambda: legendremodes.endseries(p),
                             into_fresh_rows(reference_loop()), rounds=5)
    report(f"endseries on {vectors} mode vectors in one call, per vector, against a C loop "
           "calling lm_endseries once a vector:", ours / vectors, ref / vectors, "ns", 1e9, 1.15)
    ours, ref = side_by_side(lambda: legendremodes.endseries(p),
                             into_fresh_rows(reference_loop("endseries_reference_many")), rounds=5)
    report(f"endseries on {vectors} mode vectors in one call, per vector, against one call of "
           "lm_endseries_many:", ours / vectors, ref / vectors, "ns", 1e9, 1.1)


def one_vector():
    # NumPy's own test gufunc (i),(i)->(): in numpy._core from NumPy 2, numpy.core before.
    try:
        from numpy._core._umath_tests import inner1d
    except ImportError:
        from numpy.core._umath_tests import inner1d
    rng = np.random.default_rng(2)
    p, a = rng.standard_normal(MODES), rng.standard_normal(MODES)
    ours, ref = side_by_side(lambda: legendremodes.endseries(p), lambda: inner1d(a, p),
                             rounds=9, calls=20000)
    report(f"one endseries call on a single {MODES}-vector, against inner1d on two "
           f"{MODES}-vectors:", ours, ref, "us", 1e6, 3)


def legendre_table():
    from numpy.polynomial.legendre import legvander
    points, degree = 10**6, 32
    x = np.random.default_rng(3).random(points)
    ours, ref = side_by_side(lambda: legendremodes.legendre(x, degree),
                             lambda: legvander(2 * x - 1, degree), rounds=5)
    report(f"legendre(x, {degree}) on {points} points, against legvander(2 * x - 1, {degree}):",
           ours, ref, "ms", 1e3, 0.3)


def legendre_layouts():
    """legendre into a C-ordered out (one row a point) against an F-ordered one, and a new table
    against numpy.ones of its shape (allocated, its pages faulted in and written once)."""
    points, degree = 10**6, 32
    x = np.random.default_rng(5).random(points)
    shape = (points, degree + 1)
    rows, columns = np.zeros(shape), np.zeros(shape, order="F")
    ours, ref = side_by_side(lambda: legendremodes.legendre(x, degree, out=rows),
                             lambda: legendremodes.legendre(x, degree, out=columns), rounds=9)
    report(f"legendre(x, {degree}, out) on {points} points, out in C order against Fortran order:",
           ours, ref, "ms", 1e3, 1.3)
    ours, ref = side_by_side(lambda: legendremodes.legendre(x, degree),
                             lambda: np.ones(shape), rounds=9)
    report(f"legendre(x, {degree}) on {points} points, a new table, against "
           f"numpy.ones({shape}):", ours, ref, "ms", 1e3, 1.35)


def exact_tables(x, degree):
    """P_k(2x - 1) for k <= degree at each double x exactly, as Fractions: with t = a / D,
    Q_k = k! D^k P_k(t) are integers, Q_(k+1) = (2k + 1) a Q_k - k^2 D^2 Q_(k-1)."""
    tables = []
    for point in x:
        exact = Fraction(float(point))
        a, d = 2 * exact.numerator - exact.denominator, exact.denominator
        q = [1, a]
        for k in range(1, degree):
            q.append((2 * k + 1) * a * q[k] - k * k * d * d * q[k - 1])
        tables.append([Fraction(q[k], math.factorial(k) * d**k) for k in range(degree + 1)])
    return tables


def accuracy():
    from numpy.polynomial.legendre import legvander
    from scipy.special import eval_sh_legendre
    points, degree = 10**4, 32
    x = np.random.default_rng(4).random(points)
    exact = exact_tables(x, degree)
    ways = {
        "legendremodes.legendre": legendremodes.legendre(x, degree),
        "numpy legvander(2x - 1)": legvander(2 * x - 1, degree),
        "scipy eval_sh_legendre": eval_sh_legendre(np.arange(degree + 1), x[:, None]),
    }
    print(f"accuracy on {points} points in [0, 1), N = {degree}: the error against the exact "
          "P_k(2x - 1) at the double x, in units in the last place of the exact value (largest, "
          "mean) and in units of 2^-52 (largest):")
    for name, table in ways.items():
        ulps, absolute = [], []
        for i in range(points):
            for k in range(degree + 1):
                error = abs(Fraction(float(table[i, k])) - exact[i][k])
                ulps.append(float(error) / math.ulp(float(exact[i][k])))
                absolute.append(float(error) * 2.0**52)
        print(f"    {name:26s} {max(ulps):12.1f} ulp  (mean {np.mean(ulps):6.2f})   "
              f"{max(absolute):8.2f} x 2^-52")


def main():
    print(f"legendremodes {legendremodes.__version__} from {os.path.dirname(legendremodes.__file__)}")
    many_vectors()
    one_vector()
    legendre_table()
    legendre_layouts()
    accuracy()


if __name__ == "__main__":
    main()
