#!/usr/bin/env bash
# A program of the manual prints what its page shows: the literal block after the page's line
# "It prints::", without its indent, is the program's output line for line.
# Usage: check_program_output.sh PAGE PROGRAM [ARGUMENT...]
set -euo pipefail
page=$1
shift
expected=$(awk '/^It prints::$/ { inside = 1; next } inside && /^[^ ]/ { exit }
  inside && /^    / { sub(/^    /, ""); print }' "$page")
[ -n "$expected" ] || { echo "FAIL: $page shows no output after \"It prints::\""; exit 1; }
if ! diff <(echo "$expected") <("$@"); then
  echo "FAIL: $(basename "$1") prints the lines marked > where $page shows those marked <"
  exit 1
fi
echo "$(basename "$1") prints what $page shows ($(wc -l <<<"$expected") lines)"
