#!/usr/bin/env bash
# A second cross build from the same sources, in another folder, gives the same bytes.
# Usage: check_reproducible.sh SOURCE_DIR TOOLCHAIN FIRST_MODULE_DIR SCRATCH_BUILD_DIR SUFFIX
#        INTERFACE BINDINGS MODULES FUNCTION...
# (MODULES the build's list of modules, as one CMake list; each FUNCTION a host function whose
# module is compared)
set -euo pipefail
source=$1 toolchain=$2 first=$3 again=$4 suffix=$5 interface=$6 bindings=$7 modules=$8
shift 8
rm -rf "$again"
cmake -S "$source/platforms/windows" -B "$again" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF -DMODULE_SUFFIX="$suffix" \
  -DHOST_INTERFACE="$interface" -DMODULE_BINDINGS="$bindings" -DMODULES="$modules" >/dev/null
cmake --build "$again" -j "$(nproc)" >/dev/null
for module in "$@"; do
  cmp "$first/$module$suffix" "$again/modules/$module$suffix"
  echo "$module$suffix: identical ($(sha256sum <"$first/$module$suffix" | cut -c1-16))"
done
rm -rf "$again"
