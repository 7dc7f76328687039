#!/usr/bin/env bash
# Builds the modules and runs them: `run.sh demo` (every module's demo in Octave, its figures
# into build/demo), `run.sh test` (every test), `run.sh windows` (just the Windows modules, into
# build/windows32/modules and build/windows64/modules) or `run.sh release` (the Octave package
# and the MATLAB zip, into build/release). Installs what is missing from Debian's packages
# first; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
mode=${1:-}
case "$mode" in
  demo | test | windows | release) ;;
  *) echo "usage: $0 demo|test|windows|release" >&2; exit 2 ;;
esac

# The clang of the sanitizer and fuzzing build, with its fuzzer runtime of the same version.
clang_version=14
packages=(cmake make g++ pkg-config libgmp-dev libgtest-dev libbenchmark-dev octave liboctave-dev
  python3-numpy python3-scipy python3-dask python3-pytest python3-pip python3-venv python3-dev
  python3-setuptools python3-wheel python3-build)
release_packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 zip texinfo)
# Octave draws the demos' figures without a display through gnuplot, with these fonts.
figure_packages=(gnuplot-nox fonts-dejavu-core fonts-freefont-otf)
case "$mode" in
  test)
    packages+=("${release_packages[@]}" "clang-$clang_version" "libclang-rt-$clang_version-dev"
      valgrind wine wine32:i386 wine64 unzip clang-format "${figure_packages[@]}"
      g++-aarch64-linux-gnu qemu-user libgmp-dev:arm64 libgtest-dev:arm64)
    ;;
  demo) packages+=("${figure_packages[@]}") ;;
  windows) packages+=(g++-mingw-w64-i686 g++-mingw-w64-x86-64) ;;
  release) packages+=("${release_packages[@]}") ;;
esac
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  # Packages of another architecture (wine's 32-bit half, the ARM tests' libraries).
  for architecture in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
    dpkg --print-foreign-architectures | grep -qx "$architecture" ||
      dpkg --add-architecture "$architecture"
  done
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
# The test command wants every host's suite, and the release command every release file: a
# missing host or toolchain stops the configure.
require_every_host=OFF require_release_toolchains=OFF
if [ "$mode" = test ]; then require_every_host=ON; fi
if [ "$mode" = release ]; then require_release_toolchains=ON; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DREQUIRE_EVERY_HOST=$require_every_host \
  -DREQUIRE_RELEASE_TOOLCHAINS=$require_release_toolchains -DCLANG_CXX="clang++-$clang_version"
if [ "$mode" = windows ]; then
  cmake --build build -j "$jobs" --target windows32 windows64
  ls -l build/windows32/modules/*.mexw32 build/windows64/modules/*.mexw64
  exit 0
fi
if [ "$mode" = release ]; then
  cmake --build build -j "$jobs" --target release
  exit 0
fi
cmake --build build -j "$jobs"

if [ "$mode" = demo ]; then
  cmake --build build --target demo
  exit 0
fi

ctest --test-dir build --output-on-failure -j "$jobs"

# The unit and gateway tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# minute of libFuzzer on each gateway from its seed corpus.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="clang++-$clang_version" \
  -DSANITIZERS=address,undefined -DBUILD_FUZZERS=ON -DFUZZ_SECONDS=60 \
  -DBUILD_OCTAVE_MODULES=OFF -DBUILD_BENCHMARKS=OFF -DBUILD_MATLAB_MODULES=OFF
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
