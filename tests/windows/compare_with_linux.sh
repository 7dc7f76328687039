#!/usr/bin/env bash
# Runs the table of host calls through the .mexw32 modules under wine, where the Windows test
# host checks each outcome against the table, and through the Linux build, and compares the two
# reports: output bits, and each error's identifier and message.
# Usage: compare_with_linux.sh WINE MODULE_DIR LINUX_REPORT_PROGRAM WINEPREFIX
set -euo pipefail
wine=$1 modules=$2 linux_report=$3
export WINEPREFIX=$4 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$linux_report" >"$work/linux.txt"
if ! (cd "$modules" && "$wine" wine_host.exe 2>"$work/checks.txt") | tr -d '\r' >"$work/windows.txt"; then
  echo "FAIL: the Windows modules do not give what the table expects:"
  tr -d '\r' <"$work/checks.txt" | head -n 40
  exit 1
fi
tr -d '\r' <"$work/checks.txt" | tail -n 1
cases=$(wc -l <"$work/linux.txt")
[ "$cases" -gt 0 ] || { echo "FAIL: no cases"; exit 1; }
if ! diff "$work/linux.txt" "$work/windows.txt" >"$work/diff.txt"; then
  echo "FAIL: the Windows modules differ from the Linux build:"
  head -c 4000 "$work/diff.txt"
  exit 1
fi
echo "$cases cases, Windows and Linux results bitwise equal ($(grep -c ' error ' "$work/linux.txt") of them host errors, with the same identifiers and messages)"
