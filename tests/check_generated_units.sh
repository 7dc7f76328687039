#!/usr/bin/env bash
# The committed compute units against what the generator writes now: any difference fails,
# with the first differing lines. To accept a deliberate change:
#   cmake --build build --target accept_generated_units
# Usage: check_generated_units.sh GENERATOR COMMITTED_DIR SCRATCH_DIR
set -euo pipefail
generator=$1 committed=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
"$generator" --write-units "$scratch"
status=0
for name in $( (ls "$scratch"; ls "$committed") | sort -u); do
  if ! diff -u --label "committed/$name" --label "regenerated/$name" "$committed/$name" \
    "$scratch/$name" >"$scratch.diff" 2>&1; then
    echo "FAIL: generated/$name differs from what the generator writes:"
    head -n 30 "$scratch.diff"
    status=1
  fi
done
# The C header's shape constants (shape_constants.cmake, "set(<name> <value>)  # <header>") are
# those that the units' headers declare.
constants=0 lines=0
while read -r line; do
  lines=$((lines + 1))
  if [[ $line =~ ^set\(([a-z_]+)\ ([0-9]+)\)\ \ \#\ ([a-z_]+\.h)$ ]] &&
    grep -qxF "inline constexpr int ${BASH_REMATCH[1]} = ${BASH_REMATCH[2]};" \
      "$scratch/${BASH_REMATCH[3]}" 2>/dev/null; then
    constants=$((constants + 1))
  else
    echo "FAIL: shape_constants.cmake's line '$line' is not a constant its header declares"
    status=1
  fi
done < <(grep -v '^#' "$scratch/shape_constants.cmake")
if [ "$lines" -eq 0 ]; then
  echo "FAIL: shape_constants.cmake sets no shape constant"
  status=1
fi
[ "$status" -ne 0 ] || echo "$(ls "$scratch" | wc -l) generated units match the generator," \
  "and its $constants shape constants their headers"
rm -f "$scratch.diff"
exit "$status"
