#!/usr/bin/env bash
# The unit compiled for AVX and FMA (endseries/rounded_series_fused.cpp) defines no function but
# its own entry points and what it instantiates for the AVX lanes (which no other unit can):
# any other, an inline function of a header included after its target pragma, would be a weak
# symbol that the linker may take for every unit, and run AVX instructions where the processor
# has none. Its data (the tables) may be shared.
# Usage: check_fused_unit.sh OBJECT... (the objects of the compute target; the fused one is
# picked out by its name)
set -euo pipefail
object=$(printf '%s\n' "$@" | grep '/rounded_series_fused\.cpp\.o$' || true)
[ -n "$object" ] || { echo "FAIL: no object of rounded_series_fused.cpp among $*"; exit 1; }
functions=$(nm -C --defined-only -g "$object" | awk '$2 ~ /^[TWi]$/ { $1 = $2 = ""; print }' |
  grep -v 'correct_rounding::AvxLanes' | sed 's/^ *//; s/(.*//' | sort)
expected=$(printf '%s\n' end_series_certificates_on_fused_lanes end_series_rounded_on_fused_lanes)
if [ "$functions" != "$expected" ]; then
  echo "FAIL: the fused unit defines other functions than its entry points:"
  echo "$functions"
  exit 1
fi
echo "the fused unit defines only its entry points: $(echo $functions)"
