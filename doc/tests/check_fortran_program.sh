#!/usr/bin/env bash
# The Fortran page's first program builds against the build's module and library (Fortran 2003,
# every warning an error) and prints what the page shows: the literal block after the page's
# line "It prints::", without its indent, line for line.
# Usage: check_fortran_program.sh GFORTRAN MODULE_F90 LIBRARY PROGRAM_F90 PAGE WORK_DIR
set -euo pipefail
gfortran=$1 module=$2 library=$3 program=$4 page=$5 work=$6
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && "$gfortran" -std=f2003 -Wall -Wextra -Werror -pedantic "$module" "$program" \
  "$library" -Wl,-rpath,"$(dirname "$library")" -o first_program)
expected=$(awk '/^It prints::$/ { inside = 1; next } inside && /^[^ ]/ { exit }
  inside && /^    / { sub(/^    /, ""); print }' "$page")
[ -n "$expected" ] || { echo "FAIL: $page shows no output after \"It prints::\""; exit 1; }
if ! diff <(echo "$expected") <("$work/first_program"); then
  echo "FAIL: $(basename "$program") prints the lines marked > where $page shows those marked <"
  exit 1
fi
echo "$(basename "$program") prints what $page shows ($(wc -l <<<"$expected") lines)"
