#!/usr/bin/env bash
# Builds the modules and runs them: `run.sh demo` (every module's demo in Octave, its figures
# into build/demo), `run.sh test` (every test), `run.sh test-system` (every test of this system's
# own tools: all but the Windows modules under wine and the runs on other processors under qemu),
# `run.sh test-on RELEASE` (test-system in a Debian tree of that release, see debian_tree.sh),
# `run.sh windows` (just the Windows modules, into build/windows32/modules and
# build/windows64/modules) or `run.sh release` (the Octave package and the MATLAB zip, into
# build/release). Installs what is missing from Debian's packages first (install_packages.sh);
# safe to run again. Each mode below names its packages, its configure and its steps.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/install_packages.sh
source scripts/install_packages.sh
mode=${1:-}
invocation="run.sh $*"
release=$(debian_release)
set_package_groups "${release#*:}"
jobs=$(nproc)

# tree_step WHAT ARGUMENT...: scripts/debian_tree.sh with the arguments (its output, a folder or
# a file name, on stdout); where it fails, a line that says which step of this command stopped.
tree_step() {
  local what=$1
  shift
  bash scripts/debian_tree.sh "$@" && return 0
  echo "$invocation stopped at $what (bash scripts/debian_tree.sh $*): the lines above say why," \
    "and build/debian/$1.log holds the tree's own output; mend that and run again" >&2
  exit 1
}

# Debian 12 has NumPy 1 alone, and the wheel is built against NumPy 2's headers (so that it
# imports under both): the test and release commands take them from a Debian 13 tree, made for
# them, where the release also builds Debian 13's wheel.
numpy2_from_tree=
if [ "$release" = debian:bookworm ]; then numpy2_from_tree=yes; fi
numpy2=()
numpy2_headers() {
  if [ -n "$numpy2_from_tree" ]; then
    numpy2=(-DNUMPY2_INCLUDE_DIR="$(tree_step "the Debian 13 tree for NumPy 2's headers" trixie --numpy-headers)")
  fi
}

# Each configure names every part, on or off, so that build/ gets this command's parts whichever
# command ran there last; a mode below changes what it needs. The test command wants every
# host's suite, and the release command every release file: there a missing host or toolchain
# stops the configure.
parts=(-DBUILD_OCTAVE_MODULES=ON -DBUILD_MATLAB_MODULES=ON -DBUILD_PYTHON_PACKAGE=ON
  -DBUILD_RELEASE_FILES=ON -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=ON)
require_every_host=OFF require_release_toolchains=OFF run_other_processors=ON
# The Windows modules run under wine where the release has it.
run_windows_modules=ON
if [ ${#wine_packages[@]} -eq 0 ]; then run_windows_modules=OFF; fi
# The library on a bare Debian is a tree of another system, made only by the test command.
bare_debian=OFF
configure() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${parts[@]}" -DREQUIRE_EVERY_HOST=$require_every_host \
    -DREQUIRE_RELEASE_TOOLCHAINS=$require_release_toolchains -DRUN_WINDOWS_MODULES=$run_windows_modules \
    -DRUN_OTHER_PROCESSORS=$run_other_processors "$@"
}
# With the tests' options: the bare Debian's, and their clang (a build without the tests would
# warn of unused variables).
configure_with_tests() {
  configure -DTEST_ON_A_BARE_DEBIAN=$bare_debian -DCLANG_CXX=clang++ "$@"
}

# main_suite: everything built and every test run. ctest names each test as it ends, and the
# longest, a whole build of its own, ends well after the rest.
main_suite() {
  local tests
  cmake --build build -j "$jobs"
  tests=$(ctest --test-dir build -N | sed -n 's/^Total Tests: //p')
  echo "running the $tests tests, $jobs side by side: the last, a copied module's whole build and" \
    "suite, ends a minute or more after the others, without output meanwhile"
  ctest --test-dir build --output-on-failure -j "$jobs"
}

# sanitized_suite FUZZ_SECONDS: the unit and gateway tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and libFuzzer on each gateway from its seed corpus for that long.
# The release files are the main build's (packed by a script, nothing for the sanitizers), and
# the Python package too (its extension would load into an uninstrumented interpreter).
sanitized_suite() {
  local fuzz_seconds=$1 fuzzers side_by_side rounds
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DSANITIZERS=address,undefined -DBUILD_FUZZERS=ON -DFUZZ_SECONDS="$fuzz_seconds" \
    -DBUILD_OCTAVE_MODULES=OFF -DBUILD_MATLAB_MODULES=OFF -DBUILD_PYTHON_PACKAGE=OFF \
    -DBUILD_RELEASE_FILES=OFF -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=OFF
  cmake --build build-sanitize -j "$jobs"
  # The fuzzers print nothing until they stop, so say how long that takes.
  fuzzers=$(ctest --test-dir build-sanitize -N -R '^fuzz_' | sed -n 's/^Total Tests: //p')
  side_by_side=$((fuzzers < jobs ? fuzzers : jobs))
  rounds=$(((fuzzers + side_by_side - 1) / side_by_side))
  echo "the sanitized tests, and $fuzz_seconds s of fuzzing for each of the $fuzzers gateways," \
    "$side_by_side side by side: after the quick tests, about $((rounds * fuzz_seconds)) s without output"
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
}

case "$mode" in
  demo)
    packages=("${build_packages[@]}" "${figure_packages[@]}")
    # Only the Octave modules (in build/ all the same, where the README points users to them and
    # where a later test run finds them built).
    parts=(-DBUILD_OCTAVE_MODULES=ON -DBUILD_MATLAB_MODULES=OFF -DBUILD_PYTHON_PACKAGE=OFF
      -DBUILD_RELEASE_FILES=OFF -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF)
    run_mode() {
      echo "left out: the other host's modules (Windows and Linux), the Python package, the release files," \
        "the tests and the benchmarks, which the demo does not need; bash scripts/run.sh test builds them"
      configure
      cmake --build build -j "$jobs" --target demo
    }
    ;;
  test)
    # The bare Debian's tree and the Debian 13 one of NumPy 2's headers.
    packages=("${build_packages[@]}" "${system_test_packages[@]}" "${wine_packages[@]}"
      "${other_processor_packages[@]}" "${tree_packages[@]}")
    require_every_host=ON bare_debian=ON
    run_mode() {
      numpy2_headers
      configure_with_tests "${numpy2[@]}"
      main_suite
      # The long search for faults of our own is Debian 12's.
      sanitized_suite 60
    }
    ;;
  test-system)
    # Leaves out, by name, what runs other hosts and processors; the rest is required.
    packages=("${build_packages[@]}" "${system_test_packages[@]}")
    require_every_host=ON run_windows_modules=OFF run_other_processors=OFF
    run_mode() {
      configure_with_tests
      main_suite
      # On another system the fuzzers are built and run to show that they work there.
      sanitized_suite 10
    }
    ;;
  test-on)
    [ $# -eq 2 ] || { echo "usage: $0 test-on bookworm|trixie|forky" >&2; exit 2; }
    # The tree installs its own packages; here only what makes it and copies the sources.
    packages=("${tree_packages[@]}")
    run_mode() { tree_step "the tests in the Debian $1 tree" "$1"; }
    ;;
  windows)
    packages=("${build_packages[@]}" "${development_packages[@]}" "${windows_packages[@]}")
    run_mode() {
      configure_with_tests
      cmake --build build -j "$jobs" --target windows32 windows64
      ls -l build/windows32/modules/*.mexw32 build/windows64/modules/*.mexw64
    }
    ;;
  release)
    packages=("${build_packages[@]}" "${development_packages[@]}" "${release_packages[@]}")
    if [ -n "$numpy2_from_tree" ]; then packages+=("${tree_packages[@]}"); fi
    require_release_toolchains=ON
    run_mode() {
      local wheels wheel
      numpy2_headers
      configure_with_tests "${numpy2[@]}"
      cmake --build build -j "$jobs" --target release
      # A wheel for each CPython of the supported systems: Debian 13's is built in its tree.
      if [ -n "$numpy2_from_tree" ]; then
        echo "the wheel for Debian 13's CPython, built in a Debian 13 tree:"
        wheels=$(tree_step "the Debian 13 wheel" trixie --python-wheel build/release)
        for wheel in $wheels; do
          (cd build/release && sha256sum "$wheel")
        done
      fi
    }
    ;;
  *)
    echo "usage: $0 demo|test|test-system|windows|release, or $0 test-on bookworm|trixie|forky" >&2
    exit 2
    ;;
esac

require_known_release "$release"
install_missing "${packages[@]}"
run_mode "${@:2}"
