#!/usr/bin/env bash
# The committed compute units, each in its module's folder (<module>/generated/), against what
# the generator writes now: any difference fails, with the first differing lines. To accept a
# deliberate change:
#   cmake --build build --target accept_generated_units
# Usage: check_generated_units.sh GENERATOR SOURCE_DIR SCRATCH_DIR
set -euo pipefail
generator=$1 source=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
"$generator" --write-units "$scratch"
# The modules the generator writes units for, and every file it writes or they hold.
folders=$(cd "$scratch" && find . -mindepth 2 -maxdepth 2 -type d -name generated | sort)
[ -n "$folders" ] || { echo "FAIL: the generator writes no module's generated/"; exit 1; }
status=0 units=0 constants=0
for folder in $folders; do
  folder=${folder#./}
  for name in $( (ls "$scratch/$folder"; ls "$source/$folder" 2>/dev/null) | sort -u); do
    units=$((units + 1))
    if ! diff -u --label "committed/$folder/$name" --label "regenerated/$folder/$name" \
      "$source/$folder/$name" "$scratch/$folder/$name" >"$scratch.diff" 2>&1; then
      echo "FAIL: $folder/$name differs from what the generator writes:"
      head -n 30 "$scratch.diff"
      status=1
    fi
  done
  # The C header's shape constants of the module (shape_constants.cmake, "set(<name> <value>)
  # # <header>") are those that its units' headers declare.
  lines=0
  while read -r line; do
    lines=$((lines + 1))
    if [[ $line =~ ^set\(([a-z_]+)\ ([0-9]+)\)\ \ \#\ ([a-z_]+\.h)$ ]] &&
      grep -qxF "inline constexpr int ${BASH_REMATCH[1]} = ${BASH_REMATCH[2]};" \
        "$scratch/$folder/${BASH_REMATCH[3]}" 2>/dev/null; then
      constants=$((constants + 1))
    else
      echo "FAIL: $folder/shape_constants.cmake's line '$line' is not a constant its header declares"
      status=1
    fi
  done < <(grep -v '^#' "$scratch/$folder/shape_constants.cmake")
  if [ "$lines" -eq 0 ]; then
    echo "FAIL: $folder/shape_constants.cmake sets no shape constant"
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "$units generated units match the generator," \
  "and their $constants shape constants their headers"
rm -f "$scratch.diff"
exit "$status"
