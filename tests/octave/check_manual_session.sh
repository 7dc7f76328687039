#!/usr/bin/env bash
# The manual's Octave session (its page for developers, doc/developers.rst) is what Octave
# prints: its commands (up to the first help) run in octave-cli, with the modules' folder of
# this build in place of build/octave-native, and give the output the page shows, line for line.
# Usage: check_manual_session.sh PAGE OCTAVE_CLI OCTAVE_NATIVE_DIR
set -euo pipefail
page=$1 octave=$2 modules=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The session: the indented block that starts with the first ">> " line, without its indent.
session=$(awk '/^    >> / { inside = 1 } inside && !/^    / && !/^$/ { exit }
  inside { sub(/^    /, ""); print }' "$page" | sed '/^>> help /,$d')
[ -n "$session" ] || { echo "FAIL: $page shows no Octave session"; exit 1; }
commands=$(sed -n 's/^>> //p' <<<"$session" |
  sed "s|addpath (\"build/octave-native\")|addpath (\"$modules\")|")
expected=$(grep -v '^>> ' <<<"$session")
got=$(cd "$work" && "$octave" --no-history --no-init-file --no-window-system --quiet \
  --eval "$commands" 2>&1)
# Blank lines at the end are the page's paragraph break, not output.
if ! diff <(sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' <<<"$expected") \
  <(sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' <<<"$got"); then
  echo "FAIL: Octave prints the lines marked > where the page shows those marked <"
  exit 1
fi
echo "the manual's session prints what the manual shows ($(wc -l <<<"$commands") commands)"
