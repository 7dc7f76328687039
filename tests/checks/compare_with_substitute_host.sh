#!/usr/bin/env bash
# Runs the table of host calls through the other host's modules in our stand-in host (which
# checks each outcome against the table), under wine for the Windows modules, and compares its
# report with the substitute host's: the same table through this build's gateways in the
# substitute host (tests/substitute_host), output bits, and each error's identifier and message.
# Usage: compare_with_substitute_host.sh [--any-nan] SUBSTITUTE_REPORT_PROGRAM MODULE_DIR
#        HOST_PROGRAM [WINE WINEPREFIX]
# (HOST_PROGRAM is run in MODULE_DIR, where the modules and the stand-in libraries are.) With
# --any-nan, for modules of another compiler than this build's, a NaN's sign and payload are
# compared as NaN only: IEEE arithmetic leaves them unspecified, and compilers differ in where
# they put a negation.
set -euo pipefail
any_nan=(cat)
if [ "${1:-}" = --any-nan ]; then
  any_nan=(perl -pe 's/\b[7f]ff(?!0{13}\b)[0-9a-f]{13}\b/nan/g')
  shift
fi
substitute_report=$1 modules=$2 host=$3 wine=${4:-}
runner=()
if [ -n "$wine" ]; then
  # The prefix's menus and file types go into the prefix too, never into the home folder.
  export WINEPREFIX=$5 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
  export XDG_DATA_HOME=$WINEPREFIX/xdg/data XDG_CONFIG_HOME=$WINEPREFIX/xdg/config
  mkdir -p "$WINEPREFIX"
  runner=("$wine")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$substitute_report" | "${any_nan[@]}" >"$work/substitute.txt"
if ! (cd "$modules" && "${runner[@]}" "./$host" 2>"$work/checks.txt") | tr -d '\r' |
  "${any_nan[@]}" >"$work/host.txt"; then
  echo "FAIL: the modules in $modules do not give what the table expects:"
  tr -d '\r' <"$work/checks.txt" | head -n 40
  exit 1
fi
tr -d '\r' <"$work/checks.txt"
cases=$(wc -l <"$work/substitute.txt")
[ "$cases" -gt 0 ] || { echo "FAIL: no cases"; exit 1; }
if ! diff "$work/substitute.txt" "$work/host.txt" >"$work/diff.txt"; then
  echo "FAIL: the modules in $modules differ from the substitute host:"
  head -c 4000 "$work/diff.txt"
  exit 1
fi
echo "$cases cases, the modules of $modules and the substitute host bitwise equal ($(grep -c ' error ' "$work/substitute.txt") of them host errors, with the same identifiers and messages)"
