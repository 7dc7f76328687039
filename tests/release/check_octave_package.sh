#!/usr/bin/env bash
# Installs the Octave package in a fresh home folder and runs its checks there (see
# check_octave_package.m): help, the package's own tests and the host-level tests against the
# installed functions, then pkg uninstall.
# Usage: check_octave_package.sh OCTAVE_CLI TARBALL PACKAGE_NAME "MODULE..." HOST_TEST_FILE...
set -euo pipefail
octave=$1 tarball=$2 name=$3 modules=$4
shift 4
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
status=0
HOME=$home "$octave" --no-history --no-init-file --no-window-system --quiet \
  "$(dirname "$0")/check_octave_package.m" "$tarball" "$name" "$modules" "$@" >"$home/log" 2>&1 ||
  status=$?
grep -v -E '^(warning: function .* shadows|For information about changes)' "$home/log" || true
exit "$status"
