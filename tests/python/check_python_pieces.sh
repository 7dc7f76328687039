#!/usr/bin/env bash
# A module's folder holds its Python pieces, and the configure names each that a folder lacks:
# in a copy of the sources without one of them (endresid's, for each piece in turn), both the
# project's configure and the Python package's own (setup.py's, PYTHON_PACKAGE_ONLY) stop with
# a message that names the missing file.
# Usage: check_python_pieces.sh SOURCE_DIR WORK_DIR
set -euo pipefail
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
source=$1 work=$2
module=endresid
rm -rf "$work"
mkdir -p "$work"
for piece in "$module.py" "tests/test_$module.py"; do
  copy=$work/source
  rm -rf "$copy"
  bash "$source/scripts/copy_sources.sh" "$source" "$copy"
  rm "$copy/$module/$piece"
  for only in OFF ON; do
    if cmake -S "$copy" -B "$work/build-$only" -DPYTHON_PACKAGE_ONLY=$only -DBUILD_TESTING=OFF \
      -DBUILD_BENCHMARKS=OFF -DBUILD_OCTAVE_MODULES=OFF -DBUILD_MATLAB_MODULES=OFF \
      -DBUILD_RELEASE_FILES=OFF -DBUILD_PYTHON_PACKAGE=OFF >"$work/configure.log" 2>&1; then
      fail "without $module/$piece the configure (PYTHON_PACKAGE_ONLY=$only) goes on"
    fi
    tr -s ' \n' ' ' <"$work/configure.log" | grep -qF "$module/$piece" ||
      { tail -n 20 "$work/configure.log"; fail "the configure (PYTHON_PACKAGE_ONLY=$only) does not name $module/$piece"; }
    rm -rf "$work/build-$only"
  done
done
echo "the configure names each Python piece that a module's folder lacks"
rm -rf "$work"
