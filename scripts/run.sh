#!/usr/bin/env bash
# Builds the modules and runs them: `run.sh demo` (every module's demo in Octave, its figures
# into build/demo), `run.sh test` (every test), `run.sh test-system` (every test of this system's
# own tools: all but the Windows modules under wine and the runs on other processors under qemu),
# `run.sh test-on RELEASE` (test-system in a Debian tree of that release, see debian_tree.sh),
# `run.sh windows` (just the Windows modules, into build/windows32/modules and
# build/windows64/modules) or `run.sh release` (the Octave package and the MATLAB zip, into
# build/release). Installs what is missing from Debian's packages first; safe to run again.
set -euo pipefail

# Debian's package manager serialises itself with fcntl locks: dpkg's (its front end's and its
# own), apt's on the package lists (apt-get update) and on the downloaded packages. apt-get's
# DPkg::Lock::Timeout waits for dpkg's two alone (apt 2.6: update and the download stop at once
# with exit 100), and dpkg --add-architecture takes none, so we wait for all four ourselves.
apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
  /var/cache/apt/archives/lock)
# How long another apt may keep them before we give up.
apt_lock_patience=1800

# lock_holder FILE...: "PID FILE" for a process that holds an fcntl lock on one of the files,
# nothing when they are all free. flock(1) cannot see these locks, and a fresh machine has no
# lsof or fuser: /proc/locks names each lock's holder and inode, and the holder must have the
# file open too (an inode number alone may repeat across file systems).
lock_holder() {
  local file inode entry pid fd locks
  # Read at once: other processes take and let go of locks while we look.
  locks=$(</proc/locks)
  for file in "$@"; do
    [ -e "$file" ] || continue
    file=$(readlink -f "$file")
    inode=$(stat -c %i "$file")
    while read -ra entry; do
      # "N: POSIX ADVISORY WRITE PID MAJOR:MINOR:INODE START END"; a waiter's line has "->"
      # after N: and holds nothing (and no locks at all read as one empty line).
      if [ ${#entry[@]} -lt 6 ] || [ "${entry[1]}" = "->" ] || [ "${entry[5]##*:}" != "$inode" ]; then
        continue
      fi
      pid=${entry[4]}
      for fd in /proc/"$pid"/fd/*; do
        if [ "$(readlink "$fd" 2>/dev/null)" = "$file" ]; then
          echo "$pid $file"
          return 0
        fi
      done
    done <<<"$locks"
  done
}

# wait_for_locks FILE...: returns once no process holds a lock on the files, saying once what it
# waits for; stops the script when one is held longer than apt_lock_patience.
wait_for_locks() {
  local holder pid file said='' start=$SECONDS
  while holder=$(lock_holder "$@") && [ -n "$holder" ]; do
    read -r pid file <<<"$holder"
    if [ -z "$said" ]; then
      echo "waiting for $file, held by process $pid ($(cat /proc/"$pid"/comm 2>/dev/null ||
        echo gone)): another apt or dpkg is at work (on a fresh machine, often the unattended upgrades)"
      said=yes
    fi
    if [ $((SECONDS - start)) -ge "$apt_lock_patience" ]; then
      echo "$file is still held by process $pid after $apt_lock_patience s: let it finish (or stop it) and run again" >&2
      exit 1
    fi
    sleep 1
  done
}

# Sourced (as the set-up's tests do), the script defines the functions above and stops here.
if [ "${BASH_SOURCE[0]}" != "$0" ]; then
  return 0
fi

cd "$(dirname "$0")/.."
mode=${1:-}
case "$mode" in
  demo | test | test-system | windows | release) ;;
  test-on) [ $# -eq 2 ] || { echo "usage: $0 test-on bookworm|trixie|forky" >&2; exit 2; } ;;
  *) echo "usage: $0 demo|test|test-system|windows|release, or $0 test-on bookworm|trixie|forky" >&2; exit 2 ;;
esac

# apt_step <command>...: the command once the package manager is free, its output into the log;
# another apt that takes a lock between our wait and the command makes it fail before it changes
# anything ("Could not get lock"), so then we wait again, saying so with apt's own words (should
# our look at the locks have missed it). Any other failure stops the script with the log's last
# lines.
apt_log=$PWD/build/apt.log
apt_step() {
  local lines locked said='' start=$SECONDS
  while true; do
    wait_for_locks "${apt_locks[@]}"
    lines=$(wc -l <"$apt_log")
    if "$@" >>"$apt_log" 2>&1; then
      return 0
    fi
    locked=$(tail -n +$((lines + 1)) "$apt_log" | sed -n 's/^E: \(Could not get lock .*\)/\1/p;T;q')
    if [ -z "$locked" ] || [ $((SECONDS - start)) -ge "$apt_lock_patience" ]; then
      echo "$* failed; the last lines of its output ($apt_log):" >&2
      tail -n 20 "$apt_log" >&2
      exit 1
    fi
    if [ -z "$said" ]; then
      echo "waiting for another apt or dpkg: $locked"
      said=yes
    fi
    sleep 1
  done
}

# The systems whose package names this script knows: Debian 12, 13 and testing. Their names
# agree (octave-dev is the real package on each, and clang with libclang-rt-dev is each release's
# default clang with its fuzzer runtime); another system is refused before apt-get is asked.
debian_release=$( (. /etc/os-release 2>/dev/null && echo "${ID:-}:${VERSION_CODENAME:-}") || true)
case "$debian_release" in
  debian:bookworm | debian:trixie | debian:forky) ;;
  *)
    echo "this script sets up Debian 12 (bookworm), Debian 13 (trixie) and Debian testing (forky);" \
      "this system's /etc/os-release says ${debian_release:-nothing}: install the packages it names" \
      "by hand and build with CMake (see the README)" >&2
    exit 2
    ;;
esac
# wine, which runs the Windows modules in the tests, is not in testing today (forky): there the
# modules are built and their tables checked, and they run on the stable releases.
wine_packages=(wine wine32:i386 wine64) run_windows_modules=ON
if [ "$debian_release" = debian:forky ]; then
  wine_packages=() run_windows_modules=OFF
fi
# What every build needs, the demo's among them.
packages=(cmake make g++ pkg-config libgmp-dev octave octave-dev)
# What the tests, the benchmarks and the Python package need besides.
development_packages=(libgtest-dev libbenchmark-dev python3-numpy python3-scipy python3-dask
  python3-pytest python3-pip git python3-venv python3-dev python3-setuptools python3-wheel
  python3-build python3-distributed mypy)
release_packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 zip texinfo)
# Octave draws the demos' figures without a display through gnuplot, with these fonts.
figure_packages=(gnuplot-nox fonts-dejavu-core fonts-freefont-otf)
# What the tests of this system's own tools need (the sanitizers and fuzzers' clang with its
# runtime among them), and what the runs of other hosts and processors need besides.
system_test_packages=("${development_packages[@]}" "${release_packages[@]}" clang libclang-rt-dev
  valgrind unzip clang-format gfortran "${figure_packages[@]}")
case "$mode" in
  test)
    packages+=("${system_test_packages[@]}" "${wine_packages[@]}" g++-aarch64-linux-gnu qemu-user
      libgmp-dev:arm64 libgtest-dev:arm64 debootstrap)
    ;;
  test-system) packages+=("${system_test_packages[@]}") ;;
  demo) packages+=("${figure_packages[@]}") ;;
  windows) packages+=("${development_packages[@]}" g++-mingw-w64-i686 g++-mingw-w64-x86-64) ;;
  release) packages+=("${development_packages[@]}" "${release_packages[@]}") ;;
  # The tree installs its own packages; here only what makes it and copies the sources.
  test-on) packages=(debootstrap git) ;;
esac
# Debian 12 has NumPy 1 alone, and the wheel is built against NumPy 2's headers (so that it
# imports under both): the test and release commands take them from a Debian 13 tree, made for
# them, where the release also builds Debian 13's wheel.
numpy2_from_tree=
if [ "$debian_release" = debian:bookworm ] && { [ "$mode" = test ] || [ "$mode" = release ]; }; then
  numpy2_from_tree=yes
  packages+=(debootstrap)
fi
# Why a package of another architecture is wanted.
declare -A architecture_use=([i386]="wine's 32-bit half" [arm64]="the 64-bit ARM tests' libraries")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  mkdir -p build
  : >"$apt_log"
  echo "installing what is missing from Debian's packages; apt's and dpkg's output goes to $apt_log"
  for architecture in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
    if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
      echo "adding the package architecture $architecture (for ${architecture_use[$architecture]:-its packages})"
      apt_step dpkg --add-architecture "$architecture"
    fi
  done
  echo "updating the package lists from Debian (apt-get update)"
  apt_step apt-get update
  count="${#missing[@]} packages"
  if [ ${#missing[@]} -eq 1 ]; then count="1 package"; fi
  echo "installing $count from Debian (and their dependencies): ${missing[*]}"
  apt_step env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    "${missing[@]}"
fi

if [ "$mode" = test-on ]; then
  exec bash scripts/debian_tree.sh "$2"
fi
numpy2=()
if [ -n "$numpy2_from_tree" ]; then
  numpy2=(-DNUMPY2_INCLUDE_DIR="$(bash scripts/debian_tree.sh trixie --numpy-headers)")
fi

jobs=$(nproc)
# Each configure names every part, on or off, so that build/ gets this command's parts whichever
# command ran there last. The demo takes only the Octave modules (in build/ all the same, where
# the README points users to them and where a later test run finds them built); the other
# commands take every part.
parts=(-DBUILD_OCTAVE_MODULES=ON -DBUILD_MATLAB_MODULES=ON -DBUILD_PYTHON_PACKAGE=ON
  -DBUILD_RELEASE_FILES=ON -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=ON)
# The tests' clang (a build without them would warn of an unused variable).
clang=(-DCLANG_CXX=clang++)
if [ "$mode" = demo ]; then
  parts=(-DBUILD_OCTAVE_MODULES=ON -DBUILD_MATLAB_MODULES=OFF -DBUILD_PYTHON_PACKAGE=OFF
    -DBUILD_RELEASE_FILES=OFF -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF)
  clang=()
  echo "left out: the other host's modules (Windows and Linux), the Python package, the release files," \
    "the tests and the benchmarks, which the demo does not need; bash scripts/run.sh test builds them"
fi
# The test command wants every host's suite, and the release command every release file: a
# missing host or toolchain stops the configure.
require_every_host=OFF require_release_toolchains=OFF
# test-system leaves out, by name, what runs other hosts and processors; the rest is required.
# The library on a bare Debian is a tree of another system too, made only by the test command.
run_other_processors=ON bare_debian=OFF
case "$mode" in
  test) require_every_host=ON bare_debian=ON ;;
  test-system) require_every_host=ON run_windows_modules=OFF run_other_processors=OFF ;;
esac
if [ "$mode" = release ]; then require_release_toolchains=ON; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${parts[@]}" -DREQUIRE_EVERY_HOST=$require_every_host \
  -DREQUIRE_RELEASE_TOOLCHAINS=$require_release_toolchains -DRUN_WINDOWS_MODULES=$run_windows_modules \
  -DRUN_OTHER_PROCESSORS=$run_other_processors -DTEST_ON_A_BARE_DEBIAN=$bare_debian "${clang[@]}" \
  "${numpy2[@]}"
case "$mode" in
  demo)
    cmake --build build -j "$jobs" --target demo
    exit 0
    ;;
  windows)
    cmake --build build -j "$jobs" --target windows32 windows64
    ls -l build/windows32/modules/*.mexw32 build/windows64/modules/*.mexw64
    exit 0
    ;;
  release)
    cmake --build build -j "$jobs" --target release
    # A wheel for each CPython of the supported systems: Debian 13's is built in its tree.
    if [ -n "$numpy2_from_tree" ]; then
      echo "the wheel for Debian 13's CPython, built in a Debian 13 tree:"
      for wheel in $(bash scripts/debian_tree.sh trixie --python-wheel build/release); do
        (cd build/release && sha256sum "$wheel")
      done
    fi
    exit 0
    ;;
esac
cmake --build build -j "$jobs"
# ctest names each test as it ends, and the longest, a whole build of its own, ends well after
# the rest.
tests=$(ctest --test-dir build -N | sed -n 's/^Total Tests: //p')
echo "running the $tests tests, $jobs side by side: the last, a copied module's whole build and" \
  "suite, ends a minute or more after the others, without output meanwhile"
ctest --test-dir build --output-on-failure -j "$jobs"

# The unit and gateway tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# libFuzzer on each gateway from its seed corpus. The release files are the main build's (packed
# by a script, nothing for the sanitizers), and the Python package too (its extension would load
# into an uninstrumented interpreter).
# On another system the fuzzers are built and run to show that they work there; the long search
# for faults of our own is Debian 12's.
fuzz_seconds=60
if [ "$mode" = test-system ]; then fuzz_seconds=10; fi
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSANITIZERS=address,undefined -DBUILD_FUZZERS=ON -DFUZZ_SECONDS=$fuzz_seconds \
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
