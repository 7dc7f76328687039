#!/usr/bin/env bash
# The set-up's install step, sourced by run.sh (and by the set-up's tests, for its functions):
# the Debian releases whose package names it knows, the package groups that run.sh's modes take,
# and the install of what is missing, waiting for another apt or dpkg at work.
#   debian_release: this system's "ID:CODENAME" (debian:bookworm), from /etc/os-release;
#   require_known_release ID:CODENAME: stops the script unless it is a release named here;
#   set_package_groups CODENAME: the groups' package names on that release (package_groups
#     names the groups);
#   install_missing PACKAGE...: the packages not yet installed, and their dependencies, from
#     Debian, saying each change to the system first; apt's output into build/apt.log.

# Where apt's and dpkg's output goes (the build folder of the sources this script is in).
apt_log=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/apt.log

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

# apt_step <command>...: the command once the package manager is free, its output into the log;
# another apt that takes a lock between our wait and the command makes it fail before it changes
# anything ("Could not get lock"), so then we wait again, saying so with apt's own words (should
# our look at the locks have missed it). Any other failure stops the script with the log's last
# lines.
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

# debian_release: "ID:CODENAME" of /etc/os-release, empty where it has none.
debian_release() {
  (. /etc/os-release 2>/dev/null && echo "${ID:-}:${VERSION_CODENAME:-}") || true
}

# The systems whose package names this script knows: Debian 12, 13 and testing. Their names
# agree (octave-dev is the real package on each, and clang with libclang-rt-dev is each release's
# default clang with its fuzzer runtime); another system is refused before apt-get is asked.
require_known_release() {
  case "$1" in
    debian:bookworm | debian:trixie | debian:forky) ;;
    *)
      echo "this script sets up Debian 12 (bookworm), Debian 13 (trixie) and Debian testing (forky);" \
        "this system's /etc/os-release says ${1:-nothing}: install the packages it names" \
        "by hand and build with CMake (see the README)" >&2
      exit 2
      ;;
  esac
}

# set_package_groups CODENAME: the arrays of package names below, as that release names them;
# package_groups names every array.
# shellcheck disable=SC2034 # the groups are for run.sh and the tests
set_package_groups() {
  # What every build needs, the demo's among them.
  build_packages=(cmake make g++ pkg-config libgmp-dev octave octave-dev)
  # What the tests, the benchmarks and the Python package need besides.
  development_packages=(libgtest-dev libbenchmark-dev python3-numpy python3-scipy python3-dask
    python3-pytest python3-pip git python3-venv python3-dev python3-setuptools python3-wheel
    python3-build python3-distributed python3-xarray mypy)
  # The cross compilers of the Windows modules, and what packs the release files.
  windows_packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64)
  # The manual (doc/) is a release file: Sphinx and makeinfo write it, and its tests open its
  # pages in a headless Chromium.
  manual_packages=(python3-sphinx texinfo)
  release_packages=("${windows_packages[@]}" zip "${manual_packages[@]}")
  # Octave draws the demos' figures without a display through gnuplot, with these fonts.
  figure_packages=(gnuplot-nox fonts-dejavu-core fonts-freefont-otf)
  # What the tests of this system's own tools need (the sanitizers and fuzzers' clang with its
  # runtime among them).
  system_test_packages=("${development_packages[@]}" "${release_packages[@]}" clang libclang-rt-dev
    valgrind unzip clang-format gfortran chromium "${figure_packages[@]}")
  # wine, which runs the Windows modules in the tests, is not in testing today (forky): there the
  # modules are built and their tables checked, and they run on the stable releases.
  wine_packages=(wine wine32:i386 wine64)
  if [ "$1" = forky ]; then wine_packages=(); fi
  # The runs on 64-bit ARM under qemu.
  other_processor_packages=(g++-aarch64-linux-gnu qemu-user libgmp-dev:arm64 libgtest-dev:arm64)
  # What makes the Debian trees of other releases (scripts/debian_tree.sh) and copies the
  # sources into them.
  tree_packages=(debootstrap git)
  package_groups=(build_packages development_packages windows_packages manual_packages release_packages
    figure_packages system_test_packages wine_packages other_processor_packages tree_packages)
}

# Why a package of another architecture is wanted.
declare -gA architecture_use=([i386]="wine's 32-bit half" [arm64]="the 64-bit ARM tests' libraries")

# install_missing PACKAGE...: those not installed, each once, with apt_step.
install_missing() {
  local package architecture count wanted missing=()
  [ $# -gt 0 ] || return 0
  # Each package once (groups share some), in the order first named.
  mapfile -t wanted < <(printf '%s\n' "$@" | awk '!seen[$0]++')
  for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  mkdir -p "$(dirname "$apt_log")"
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
}
