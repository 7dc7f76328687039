#!/usr/bin/env bash
# Installs the C library from the build into a scratch prefix, builds the consumer program
# against the installed tree as C99 through pkg-config and as C++ through find_package, runs
# both, and checks that they print the same and that GNU Octave's modules give the same bits.
# Usage: check_installed.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR OCTAVE_CLI OCTAVE_MODULE_DIR
set -euo pipefail
build=$1 source=$2 scratch=$3 octave=$4 modules=$5
here=$source/tests/library
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
cmake --install "$build" --component library --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name legendremodes.pc)")
libdir=$(realpath "$(pkg-config --variable=libdir legendremodes)")
# shellcheck disable=SC2046 # one word a flag
cc -std=c99 -Wall -Wextra -Werror -pedantic "$here/consumer.c" $(pkg-config --cflags --libs legendremodes) \
  -Wl,-rpath,"$libdir" -o "$scratch/c_consumer"
cmake -S "$here" -B "$scratch/cxx" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$scratch/cxx" >/dev/null
"$scratch/c_consumer" >"$scratch/c.txt"
"$scratch/cxx/consumer" >"$scratch/cxx.txt"
cmp "$scratch/c.txt" "$scratch/cxx.txt" || { echo "FAIL: the C and C++ consumers differ"; exit 1; }
for program in "$scratch/c_consumer" "$scratch/cxx/consumer"; do
  libraries=$(ldd "$program")
  grep -q "$libdir/liblegendremodes.so.1" <<<"$libraries" ||
    { echo "FAIL: $program does not run with the installed library"; exit 1; }
done
echo "C and C++ consumers built against $prefix: $(wc -l <"$scratch/c.txt") calls, the same bits"
"$octave" --no-history --no-init-file --no-window-system --quiet "$here/check_consumer_bits.m" \
  "$modules" "$scratch/c.txt"
rm -rf "$scratch"
