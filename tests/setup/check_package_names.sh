#!/usr/bin/env bash
# Every package that the set-up installs (each group of scripts/install_packages.sh, which
# run.sh's modes take) is one of each Debian release the set-up knows, by the name that release
# gives it: read offline by apt-cache from the package lists of this system and of each Debian
# tree at hand (scripts/debian_tree.sh's), for the release they are of. A name of another
# architecture is checked where that architecture's lists are there; a system or tree without
# lists of a known release is left out, and with none at all the test is skipped.
# Usage: check_package_names.sh INSTALL_SCRIPT TREES_DIR
set -euo pipefail
install_script=$1 trees=$2
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
# shellcheck source=scripts/install_packages.sh
source "$install_script"

# apt_cache ROOT ARGUMENT...: apt-cache over the configuration and package lists of the system
# at ROOT, writing no cache of its own there.
apt_cache() {
  local root=$1
  shift
  apt-cache -o Dir="$root" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= "$@"
}

# check_release RELEASE ROOT: every name of the groups, as set for RELEASE, has a candidate in
# the lists of the system at ROOT (which must be RELEASE's).
checked=()
check_release() {
  local release=$1 root=$2 sources group names=() name wanted=() left_out=() missing=()
  if ! (require_known_release "debian:$release") 2>/dev/null; then
    echo "left out: $root, of Debian $release, which the set-up does not know"
    return 0
  fi
  sources=$(apt_cache "$root" policy)
  if ! grep -q "[ ,]n=$release," <<<"$sources"; then
    echo "left out: $root, which has no package lists of $release"
    return 0
  fi
  set_package_groups "$release"
  for group in "${package_groups[@]}"; do
    group="${group}[@]"
    names+=("${!group}")
  done
  # Each name once (the groups share some).
  mapfile -t names < <(printf '%s\n' "${names[@]}" | awk '!seen[$0]++')
  for name in "${names[@]}"; do
    if [[ "$name" == *:* ]] && ! grep -q " ${name##*:} Packages$" <<<"$sources"; then
      left_out+=("$name")
    else
      wanted+=("$name")
    fi
  done
  # apt-cache policy NAME...: "NAME:" and its "  Candidate: VERSION" or "(none)"; nothing at all
  # for a name that no list knows.
  local candidates
  candidates=$(apt_cache "$root" policy "${wanted[@]}" |
    awk '/^[^ ].*:$/ { name = substr($0, 1, length($0) - 1) } /^  Candidate: / { print name, $2 }')
  for name in "${wanted[@]}"; do
    grep -qx "$name [^(].*" <<<"$candidates" || missing+=("$name")
  done
  [ ${#missing[@]} -eq 0 ] ||
    fail "Debian $release ($root) has no package ${missing[*]}, which the set-up installs"
  local unchecked=
  if [ ${#left_out[@]} -gt 0 ]; then
    unchecked="; without their architectures' lists, not checked: ${left_out[*]}"
  fi
  echo "Debian $release ($root): all ${#wanted[@]} package names of the set-up are there$unchecked"
  checked+=("$release")
}

release=$(debian_release)
case "$release" in
  debian:*) check_release "${release#debian:}" / ;;
esac
# debian_tree.sh's trees; one that debootstrap has not finished still holds its debootstrap/.
for tree in "$trees"/*/; do
  if [ ! -x "$tree/usr/bin/apt-get" ] || [ -e "$tree/debootstrap" ]; then continue; fi
  release=$( (. "$tree/etc/os-release" && echo "${VERSION_CODENAME:-}") 2>/dev/null || true)
  [ -z "$release" ] || check_release "$release" "${tree%/}"
done
if [ ${#checked[@]} -eq 0 ]; then
  echo "no package lists of a Debian release here or in $trees: the package names are not checked"
  exit 77
fi
