#!/usr/bin/env bash
# The package installed as a user installs it, offline: a fresh virtual environment that sees
# the system's NumPy, SciPy, dask and pytest; pip install of the source tree (a copy of its
# tracked files, so that the build writes nothing beside the sources) without build isolation
# or an index; then the Python tests against the installed package, run from outside the tree.
# Usage: check_install.sh PYTHON SOURCE_DIR WORK_DIR TEST_FILE...   (the tests' environment is
# the caller's)
set -euo pipefail
python=$1 source=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work/source"
bash "$source/scripts/copy_sources.sh" "$source" "$work/source"
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/python" -m pip install --quiet --no-cache-dir --no-build-isolation --no-index "$work/source"
cd "$work"
LEGENDREMODES_EXPECTED_LOCATION="$work/venv" PYTHONPATH="$source/tests/python" \
  "$work/venv/bin/python" -m pytest -p no:cacheprovider --import-mode=importlib \
  --rootdir="$work" -q "$@"
