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
[ "$status" -ne 0 ] || echo "$(ls "$scratch" | wc -l) generated units match the generator"
rm -f "$scratch.diff"
exit "$status"
