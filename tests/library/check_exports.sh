#!/usr/bin/env bash
# The C library lets out exactly the functions its header declares: the shared library's
# dynamic symbols and the static archive's global ones, no C++ symbol among them.
# Usage: check_exports.sh SHARED_LIBRARY STATIC_LIBRARY HEADER
set -euo pipefail
shared=$1 static=$2 header=$3
declared=$(grep -o '\blm_[a-z_]* *(' "$header" | tr -d ' (' | sort -u)
[ -n "$declared" ] || { echo "FAIL: $header declares no function"; exit 1; }
exported=$(nm -D --defined-only "$shared" | awk '$2 != "A" { sub(/@.*/, "", $3); print $3 }' | sort)
[ "$exported" = "$declared" ] || { echo "FAIL: $shared exports:"; echo "$exported"; exit 1; }
global=$(nm -g --defined-only "$static" | awk 'NF == 3 { print $3 }' | sort)
[ "$global" = "$declared" ] || { echo "FAIL: $static lets out:"; echo "$global"; exit 1; }
echo "both libraries let out exactly the $(wc -w <<<"$declared") functions of $(basename "$header")"
