#!/usr/bin/env bash
# The developer's install: pip install -e of the sources (a copy of their tracked files)
# without build isolation or an index, into a fresh virtual environment that sees the system's
# NumPy. The package is imported from the build's own folder, build/setuptools/editable, and an
# edit of one of its Python files shows after `cmake --build` of that folder.
# Usage: check_editable.sh PYTHON SOURCE_DIR WORK_DIR
set -euo pipefail
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
python=$1 source=$2 work=$3
rm -rf "$work"
mkdir -p "$work/source"
bash "$source/scripts/copy_sources.sh" "$source" "$work/source"
"$python" -m venv --system-site-packages "$work/venv"
(cd "$work/source" && CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-6} \
  "$work/venv/bin/python" -m pip install --quiet --no-cache-dir --no-build-isolation --no-index -e .) \
  >"$work/pip.log" 2>&1 || { tail -n 20 "$work/pip.log"; fail "pip install -e of the sources fails"; }
package=$work/source/build/setuptools/editable/python/package/legendremodes
ask() { (cd "$work" && "$work/venv/bin/python" -c "import legendremodes, numpy as np; $1"); }
[ "$(ask 'print(legendremodes.__file__)')" = "$package/__init__.py" ] ||
  fail "the editable install imports legendremodes from $(ask 'print(legendremodes.__file__)'), not $package"
[ "$(ask 'print(float(legendremodes.endresid(np.eye(16)[15])))')" = 0.05 ] ||
  fail "the editable install's endresid does not give the documented 0.05"
echo 'EDITED_FOR_THE_TEST = True' >>"$work/source/bindings/python/dask_arrays.py"
cmake --build "$work/source/build/setuptools/editable" --target python_package >"$work/rebuild.log" 2>&1 ||
  { tail -n 20 "$work/rebuild.log"; fail "the editable install's build folder does not rebuild"; }
[ "$(ask 'import legendremodes._dask_arrays as d; print(d.EDITED_FOR_THE_TEST)')" = True ] ||
  fail "an edit of bindings/python/dask_arrays.py does not show after cmake --build"
echo "pip install -e: legendremodes from $package, an edit shown after cmake --build"
rm -rf "$work"
