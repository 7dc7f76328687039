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
# A sanitizer's instrumentation may define symbols of its runtime in our objects, which objcopy
# cannot make local (clang 19's AddressSanitizer a common ___asan_globals_registered, one copy for
# the whole program). Their names are reserved to the implementation (two underscores or more,
# then the sanitizer's own prefix), so no source of ours defines one; they are set apart only in
# an archive that calls such a runtime, and every other global symbol must be a declared function.
runtime_prefix='^__+(asan|ubsan|sanitizer|sancov)_'
global=$(nm -g --defined-only "$static" | awk 'NF == 3 { print $3 }' | sort)
runtime=
if nm -u "$static" | awk '{ print $NF }' | grep -Eq "$runtime_prefix"; then
  runtime=$(grep -E "$runtime_prefix" <<<"$global" | tr '\n' ' ' || true)
  global=$(grep -Ev "$runtime_prefix" <<<"$global" || true)
fi
[ "$global" = "$declared" ] || { echo "FAIL: $static lets out:"; echo "$global"; exit 1; }
echo "both libraries let out exactly the $(wc -w <<<"$declared") functions of $(basename "$header")"
[ -z "$runtime" ] || echo "(and the static one the sanitizer runtime's $runtime)"
