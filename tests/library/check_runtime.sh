#!/usr/bin/env bash
# The C library needs no C++ runtime: the shared library's NEEDED entries are the C library and
# libm alone, and a C program links the static archive with the C compiler and libm alone, no
# -lstdc++, and needs of the system no more than those.
# Usage: check_runtime.sh SHARED_LIBRARY STATIC_LIBRARY HEADER
set -euo pipefail
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
shared=$1 static=$2 header=$3
# The C library and libm of any C library's naming (libc.so.6, libm.so.6).
plain_c='^lib(c|m)\.so(\.[0-9]+)*$'
needed_by() { readelf -d "$1" | sed -n 's/.*Shared library: \[\(.*\)\].*/\1/p'; }
needed=$(needed_by "$shared")
[ -n "$needed" ] || fail "$shared needs no library at all: readelf -d says $(readelf -d "$shared")"
extra=$(grep -Ev "$plain_c" <<<"$needed" || true)
[ -z "$extra" ] || fail "$shared needs more than the C library and libm:" "$(tr "\n" " " <<<"$extra")"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The archive is one object: a program that calls one of its functions links all of its code.
printf '#include <legendremodes.h>\n#include <stdio.h>\nint main(void) { return puts(lm_version()) < 0; }\n' \
  >"$scratch/program.c"
cc -std=c99 -Wall -Wextra -Werror -I"$(dirname "$header")" "$scratch/program.c" "$static" -lm \
  -o "$scratch/program" >"$scratch/link.log" 2>&1 ||
  fail "a C program does not link the static archive with libm alone: $(cat "$scratch/link.log")"
"$scratch/program" >/dev/null || fail "the C program of the static archive does not run"
extra=$(needed_by "$scratch/program" | grep -Ev "$plain_c" || true)
[ -z "$extra" ] || fail "the C program of the static archive needs more than the C library and libm:" "$(tr "\n" " " <<<"$extra")"
echo "the shared library needs $(tr '\n' ' ' <<<"$needed")alone; the static archive links from C with libm"
