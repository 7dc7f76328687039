"""The worked example's table, as its script prints it: the rows of endseries against direct
integration. The difference must fall with s as the first power the rows leave out, z^9 with
z = 1/(2s), does (a row or a conversion factor wrong, or a power of z off by one, leaves a
difference that falls like a lower power of z or not at all), until the integrator's own error.

    check_transfer_matrix.py python PYTHON_PACKAGE_DIR transfer_matrix.py
    check_transfer_matrix.py octave OCTAVE_CLI OCTAVE_MODULES_DIR transfer_matrix.m
"""
import os
import re
import subprocess
import sys

# Each doubling of s from 5 to 10 divides z^9 by 512: the difference must fall at least 64-fold.
SMALLEST_FALL = 64
# Every difference lies below 1000 z^9 (the rows' first left-out terms, whose factors here are
# below 50) plus 1e-12 for the integrator's own error (both integrators stay below 3e-13).
TERM_BOUND, INTEGRATOR_ERROR = 1000, 1e-12


def output_of(language, arguments):
    """What the example prints, run as the manual's build runs it."""
    if language == "python":
        package, script = arguments
        command = [sys.executable, script]
        environment = dict(os.environ, PYTHONPATH=package, PYTHONDONTWRITEBYTECODE="1")
    else:
        octave, modules, script = arguments
        command = [octave, "--no-history", "--no-init-file", "--no-window-system", "--quiet",
                   "--eval", f"warning ('off', 'Octave:shadowed-function'); addpath ('{modules}');"
                             f" source ('{script}')"]
        environment = None
    return subprocess.run(command, env=environment, capture_output=True, text=True,
                          check=True).stdout


def main(language, *arguments):
    path = os.path.basename(arguments[-1])
    text = output_of(language, arguments)
    header = re.search(r"^p_0  p_1((?:\s+s = \d+)+)$", text, re.M)
    if not header:
        sys.exit(f"FAIL: {path} shows no table of differences:\n{text}")
    parameters = [int(s) for s in re.findall(r"s = (\d+)", header.group(1))]
    rows = re.findall(r"^(\d\.\d)  (\d\.\d)((?:\s+\S+){%d})$" % len(parameters), text, re.M)
    if len(rows) < 2 or parameters[:2] != [5, 10]:
        sys.exit(f"FAIL: {path} shows no two mode vectors at s = 5, 10, ...:\n{text}")
    failures = []
    for p0, p1, values in rows:
        differences = [float(v) for v in values.split()]
        for s, difference in zip(parameters, differences):
            bound = TERM_BOUND * (1 / (2 * s)) ** 9 + INTEGRATOR_ERROR
            if not difference < bound:
                failures.append(f"p = ({p0}, {p1}), s = {s}: {difference:.1e} not below "
                                f"{bound:.1e}")
        if not differences[0] >= SMALLEST_FALL * differences[1]:
            failures.append(f"p = ({p0}, {p1}): {differences[0]:.1e} at s = 5 and "
                            f"{differences[1]:.1e} at s = 10, not {SMALLEST_FALL} times smaller")
    if failures:
        sys.exit("FAIL: the rows do not expand the integrated transfer matrix:\n  "
                 + "\n  ".join(failures) + "\n" + text)
    print(f"the difference falls from s = 5 to 10 at least {SMALLEST_FALL}-fold and stays below "
          f"{TERM_BOUND} z^9 + {INTEGRATOR_ERROR:g} for {len(rows)} mode vectors")


if __name__ == "__main__":
    main(*sys.argv[1:])
