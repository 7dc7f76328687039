#!/usr/bin/env bash
# The README's Octave session is what Octave prints: its commands (up to the first help) run in
# octave-cli, with the modules' folder of this build in place of build/octave-native, and give
# the output the README shows, line for line.
# Usage: check_readme_session.sh README OCTAVE_CLI OCTAVE_NATIVE_DIR
set -euo pipefail
readme=$1 octave=$2 modules=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The session: the indented block that starts with the first ">> " line, without its indent.
session=$(awk '/^    >> / { inside = 1 } inside && !/^    / && !/^$/ { exit }
  inside { sub(/^    /, ""); print }' "$readme" | sed '/^>> help /,$d')
[ -n "$session" ] || { echo "FAIL: the README shows no Octave session"; exit 1; }
commands=$(sed -n 's/^>> //p' <<<"$session" |
  sed "s|addpath (\"build/octave-native\")|addpath (\"$modules\")|")
expected=$(grep -v '^>> ' <<<"$session")
got=$(cd "$work" && "$octave" --no-history --no-init-file --no-window-system --quiet \
  --eval "$commands" 2>&1)
# Blank lines at the end are the README's paragraph break, not output.
if ! diff <(sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' <<<"$expected") \
  <(sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' <<<"$got"); then
  echo "FAIL: Octave prints the lines marked > where the README shows those marked <"
  exit 1
fi
echo "the README's session prints what the README shows ($(wc -l <<<"$commands") commands)"
