#!/usr/bin/env bash
# The Python package's release files, reproducibly: the sdist legendremodes_numpy-<version>.tar.gz
# (the distribution is named apart from the Octave package legendremodes-<version>.tar.gz) and
# the wheel built from it, legendremodes_numpy-<version>-<python>-<abi>-<platform>.whl, into
# OUT_DIR. The same sources give the same bytes: every time stamp is SOURCE_DATE_EPOCH (the last
# commit's time unless it is set), entries are sorted with fixed owners and modes, the gzip
# header carries no name or time, and the extension is built with its paths mapped away.
# The wheel moves between systems: its extension is built against NumPy 2's headers for NumPy
# 1.23's C API (it imports under NumPy 1.23 and later, 1.x and 2.x), and carries its C++ runtime,
# so that it needs of the system only the C library, at symbol versions no newer than those of
# glibc 2.17 (manylinux_glibc below); normalize_python_release.py reads them from the extension
# and tags the wheel manylinux_2_17_<machine> (in place of the build's linux_<machine>), or stops.
# Usage: python_release.sh SOURCE_DIR OUT_DIR [PYTHON] [--numpy2-include DIR]
#                          [--sdist-only | --wheel-only]
#   PYTHON: /usr/bin/python3, which has NumPy, setuptools, wheel and build; nothing is fetched.
#   --numpy2-include DIR: NumPy 2's headers (the folder of numpy/arrayobject.h) where PYTHON's
#     NumPy is 1.x; without it, PYTHON's NumPy must be 2.x, or the wheel is not built.
#   --sdist-only: the sdist alone (where no NumPy 2 headers are at hand).
#   --wheel-only: the wheel alone, built from an sdist that is not kept (another system's wheel
#     beside this release's sdist; give that release's SOURCE_DATE_EPOCH where the sources are
#     no git checkout).
set -euo pipefail
script_dir=$(cd "$(dirname "$0")" && pwd)
# The oldest C library whose symbol versions the wheel's extension may need.
manylinux_glibc=2.17
usage="usage: $0 SOURCE_DIR OUT_DIR [PYTHON] [--numpy2-include DIR] [--sdist-only | --wheel-only]"
positional=() numpy2_include= sdist_only= wheel_only=
while [ $# -gt 0 ]; do
  case "$1" in
    --numpy2-include)
      [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
      numpy2_include=$(cd "$2" && pwd)
      shift 2
      ;;
    --sdist-only) sdist_only=1; shift ;;
    --wheel-only) wheel_only=1; shift ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
if [ ${#positional[@]} -lt 2 ] || [ ${#positional[@]} -gt 3 ] ||
  { [ -n "$sdist_only" ] && [ -n "$wheel_only" ]; }; then
  echo "$usage" >&2
  exit 2
fi
source_dir=$(cd "${positional[0]}" && pwd)
mkdir -p "${positional[1]}"
out_dir=$(cd "${positional[1]}" && pwd)
python=${positional[2]:-/usr/bin/python3}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)
  if [ -z "$SOURCE_DATE_EPOCH" ]; then
    echo "$0: no commit in $source_dir to take the time from: set SOURCE_DATE_EPOCH" >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH
# No byte code, user site or build cache of this machine in what is built.
export PYTHONDONTWRITEBYTECODE=1 PYTHONNOUSERSITE=1 PYTHONHASHSEED=0 LC_ALL=C TZ=UTC

work=$(mktemp -d "${TMPDIR:-/tmp}/python-release.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A copy of the sources, since the build writes beside them.
bash "$source_dir/scripts/copy_sources.sh" "$source_dir" "$work/source"

(cd "$work/source" && "$python" -m build --no-isolation --sdist --outdir "$work/sdist" .) \
  > "$work/sdist.log" 2>&1 || { cat "$work/sdist.log" >&2; exit 1; }

# normalize sdist <raw> <out dir> | normalize wheel <raw> <out dir> <glibc>: the archive
# rewritten reproducibly, the wheel checked and tagged manylinux (normalize_python_release.py).
normalize() {
  "$python" "$script_dir/normalize_python_release.py" "$@"
}

if [ -n "$wheel_only" ]; then
  mkdir "$work/sdist-kept"
  sdist=$(normalize sdist "$(ls "$work"/sdist/*.tar.gz)" "$work/sdist-kept")
else
  sdist=$(normalize sdist "$(ls "$work"/sdist/*.tar.gz)" "$out_dir")
  echo "wrote $sdist"
fi
if [ -n "$sdist_only" ]; then
  echo "left out: the wheel (--sdist-only)"
  exit 0
fi

# The wheel from the sdist, as an installer would build it, against NumPy 2's headers (the
# build stops where they are 1.x's).
mkdir "$work/unpacked"
tar -xzf "$sdist" -C "$work/unpacked"
unpacked=$(ls -d "$work"/unpacked/*/)
export LEGENDREMODES_REQUIRE_NUMPY2_HEADERS=1 LEGENDREMODES_NUMPY2_INCLUDE_DIR=$numpy2_include
(cd "$unpacked" && "$python" -m build --no-isolation --wheel --outdir "$work/wheel" .) \
  > "$work/wheel.log" 2>&1 || {
  cat "$work/wheel.log" >&2
  if grep -q "give NumPy 2's headers as NUMPY2_INCLUDE_DIR" "$work/wheel.log"; then
    echo "$0: $python has NumPy 1.x: give NumPy 2's headers with --numpy2-include DIR," \
      "or --sdist-only" >&2
  fi
  exit 1
}
wheel=$(normalize wheel "$(ls "$work"/wheel/*.whl)" "$out_dir" "$manylinux_glibc")
echo "wrote $wheel"
