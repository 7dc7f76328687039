"""The rows of endseries against the transfer matrix they expand, integrated by SciPy.

The four rows are, by their definition, the expansions in z = 1/(2s) of the entries of the
transfer matrix T of psi'' = (s^2 + u/4) psi over [-1, 1], u the mode function:

    2 e^(-2s) T11     = 1 + sum_{m>=1} alpha_m z^(m+1)     (row A)
    2 e^(-2s) T22     = 1 + sum_{m>=1} delta_m z^(m+1)     (row D)
    2s e^(-2s) T12    = 1 + sum_{m>=2} gamma_m z^m         (row C)
    (2/s) e^(-2s) T21 = 1 + sum_{m>=0} beta_m z^(m+2)      (row B)

where x_m = m! [h^m] of a series in the end distance h = 1 - t, and a row holds the scaled
coefficients F_j = sum_{m<=j} c(j, m) x_m. This script turns the rows back into those four
normalized entries and compares them with a direct integration (DOP853, rtol 1e-13): the
difference falls like z^9, the first power the rows leave out, until it meets the
integrator's own error.

    python3 transfer_matrix.py
"""
import math

import numpy as np
from scipy.integrate import solve_ivp

from legendremodes import endseries, legendre

COEFFICIENTS = 8
ENTRIES = ("2 e^-2s T11", "2 e^-2s T22", "2s e^-2s T12", "(2/s) e^-2s T21")


def conversion_factor(j, m):
    """c(j, m) = j! [sigma^j] h^m / m!: the part of the Taylor coefficient m! [h^m] in the
    scaled coefficient j! [sigma^j], with h = 1 - sqrt(1 - 2 sigma) the end distance."""
    if m == 0 or m > j:
        return 1.0 if j == m else 0.0
    return math.factorial(2 * j - m - 1) / (
        2 ** (j - m) * math.factorial(j - m) * math.factorial(m - 1))


def taylor_coefficients(row):
    """x_0 ... x_7 of a row of scaled coefficients: c is lower triangular with a unit
    diagonal, so each x_j follows from F_j and the x_m before it."""
    x = np.zeros(COEFFICIENTS)
    for j in range(COEFFICIENTS):
        x[j] = row[j] - sum(conversion_factor(j, m) * x[m] for m in range(j))
    return x


def expanded_entries(p, s):
    """The four normalized entries, from the rows of endseries at z = 1/(2s)."""
    alpha, beta, gamma, delta = (taylor_coefficients(row) for row in endseries(p))
    z = 1 / (2 * s)
    m = np.arange(COEFFICIENTS)
    return np.array([1 + np.sum(alpha[1:] * z ** (m[1:] + 1)),
                     1 + np.sum(delta[1:] * z ** (m[1:] + 1)),
                     1 + np.sum(gamma[2:] * z ** m[2:]),
                     1 + np.sum(beta * z ** (m + 2))])


def integrated_entries(p, s):
    """The four normalized entries by direct integration over t from -1 to 1. psi grows like
    e^(s (t + 1)), so the integration follows phi = e^(-s (t + 1)) psi, of size 1:
    phi'' = -2 s phi' + (u/4) phi."""
    def mode_function(t):
        return legendre((t + 1) / 2, len(p))[1:] @ p

    def rhs(t, y):
        phi, dphi = y
        return [dphi, -2 * s * dphi + mode_function(t) / 4 * phi]

    def at_one(phi, dphi):
        # psi(-1) = phi(-1) and psi'(-1) = s phi(-1) + phi'(-1).
        end = solve_ivp(rhs, (-1, 1), [phi, dphi], method="DOP853", rtol=1e-13, atol=1e-15)
        return end.y[:, -1]

    phi1, dphi1 = at_one(1.0, -s)   # psi(-1) = 1, psi'(-1) = 0: T11 and T21
    phi2, dphi2 = at_one(0.0, 1.0)  # psi(-1) = 0, psi'(-1) = 1: T12 and T22
    # psi(1) = e^(2s) phi(1) and psi'(1) = e^(2s) (s phi(1) + phi'(1)).
    return np.array([2 * phi1, 2 * (s * phi2 + dphi2), 2 * s * phi2, 2 * (phi1 + dphi1 / s)])


def mode_vector(p0, p1):
    p = np.zeros(14)
    p[:2] = p0, p1
    return p


def main():
    vectors = [(0.3, 0.2), (1.0, 0.5)]
    parameters = [5, 10, 20, 40]
    print("The largest difference of the four normalized entries, rows against integration:")
    print("p_0  p_1" + "".join(f"{'s = ' + str(s):>11}" for s in parameters))
    for p0, p1 in vectors:
        p = mode_vector(p0, p1)
        differences = [np.max(np.abs(expanded_entries(p, s) - integrated_entries(p, s)))
                       for s in parameters]
        print(f"{p0:.1f}  {p1:.1f}" + "".join(f"{d:11.1e}" for d in differences))
    p, s = mode_vector(*vectors[0]), 10
    print(f"\nAt s = {s}, p_0 = {vectors[0][0]}, p_1 = {vectors[0][1]}:")
    print(f"{'entry':<16} {'from the rows':>16} {'integrated':>16}")
    for name, row, direct in zip(ENTRIES, expanded_entries(p, s), integrated_entries(p, s)):
        print(f"{name:<16} {row:16.13f} {direct:16.13f}")


if __name__ == "__main__":
    main()
