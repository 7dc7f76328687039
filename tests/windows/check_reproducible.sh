#!/usr/bin/env bash
# A second cross build from the same sources, in another folder, gives the same bytes.
# Usage: check_reproducible.sh SOURCE_DIR FIRST_MODULE_DIR SCRATCH_BUILD_DIR MODULE...
set -euo pipefail
source=$1 first=$2 again=$3
shift 3
rm -rf "$again"
cmake -S "$source/cross/windows" -B "$again" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMODULES="$(IFS=';'; echo "$*")" >/dev/null
cmake --build "$again" -j "$(nproc)" >/dev/null
for module in "$@"; do
  cmp "$first/$module.mexw32" "$again/modules/$module.mexw32"
  echo "$module.mexw32: identical ($(sha256sum <"$first/$module.mexw32" | cut -c1-16))"
done
rm -rf "$again"
