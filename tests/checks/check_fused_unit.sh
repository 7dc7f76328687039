#!/usr/bin/env bash
# The unit compiled for AVX and FMA (endseries/rounded_series_fused.cpp) gives no AVX code to any
# other unit. An inline function of external linkage that it defined would be a weak symbol, one
# function for the whole program, and the linker may keep this unit's AVX copy for every caller,
# to run on a processor without AVX; so the unit compiles a kernel of its own, whose functions
# have internal linkage (endseries/lanes.h). Read off two objects of the unit:
# - the build's own (the compute target's): it lets out no function but its two entry points, and
#   those hold AVX instructions (so this is the unit compiled for AVX);
# - the same unit compiled without optimization, where the compiler keeps the kernel's functions
#   out of line instead of inlining them all: the kernel's functions are there, and every one is
#   local; any other function it lets out comes from a header included before its target pragma
#   (the standard library's, the generated tables'), and holds no AVX instruction (none of the
#   VEX encoding: no ymm register, no v-prefixed form), so that it is the one copy every unit has.
# Usage: check_fused_unit.sh UNOPTIMIZED_OBJECT OBJECT... (the objects of the compute target, the
# fused one picked out by its name)
set -euo pipefail
unoptimized=$1
shift
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
object=$(printf '%s\n' "$@" | grep '/rounded_series_fused\.cpp\.o$' || true)
[ -n "$object" ] || fail "no object of rounded_series_fused.cpp among $*"
[ -f "$unoptimized" ] || fail "no object $unoptimized"
entry_points=$(printf '%s\n' endseries::end_series_certificates_on_fused_lanes \
  endseries::end_series_rounded_on_fused_lanes)

# let_out OBJECT: the mangled names of the functions it defines with external linkage (global,
# weak, or a GNU indirect function).
let_out() { nm --defined-only -g "$1" | awk '$2 ~ /^[TWi]$/ { print $3 }' | sort -u; }
# bare NAME...: the demangled names without their parameter lists.
bare() { printf '%s\n' "$@" | c++filt | sed 's/(.*//' | sort; }
# avx_functions OBJECT NAME...: those of the named functions whose code holds a VEX-encoded
# instruction (AT&T syntax: an operand in a ymm register, or a mnemonic of the v-prefixed forms).
avx_functions() {
  local file=$1
  shift
  objdump -d --no-show-raw-insn "$file" | awk -v names="$*" '
    BEGIN { n = split(names, list, " "); for (i = 1; i <= n; ++i) wanted[list[i]] = 1 }
    /^[0-9a-f]+ <.*>:$/ { name = substr($2, 2, length($2) - 3); next }
    /^$/ { name = ""; next }
    name in wanted && !(name in seen) {
      split($0, field, "\t")
      if (field[2] ~ /^v[a-z]/ || field[2] ~ /%ymm/) { seen[name] = 1; print name }
    }'
}

# The build's object.
functions=$(let_out "$object")
[ "$(bare $functions)" = "$entry_points" ] ||
  fail "$object lets out other functions than its entry points:"$'\n'"$(bare $functions)"
avx=$(avx_functions "$object" $functions)
[ "$(bare $avx)" = "$entry_points" ] ||
  fail "$object: its entry points hold no AVX instruction (AVX in:$(bare $avx | tr '\n' ' '))"

# The unoptimized object: the kernel's functions, all local.
kernel=$(nm -C --defined-only "$unoptimized" | awk '$2 ~ /^[tTwW]$/' | grep -c 'correct_rounding::' ||
  true)
[ "$kernel" -gt 0 ] ||
  fail "$unoptimized defines no function of the kernel: this check would see none of them"
shared=$(let_out "$unoptimized" | c++filt | grep 'correct_rounding::' || true)
[ -z "$shared" ] || fail "$unoptimized lets out functions of its kernel:"$'\n'"$shared"
others=$(let_out "$unoptimized" | while read -r name; do
  grep -qx "$(bare "$name")" <<<"$entry_points" || echo "$name"
done)
avx=$(avx_functions "$unoptimized" $others)
[ -z "$avx" ] || fail "$unoptimized lets out functions with AVX code:"$'\n'"$(bare $avx)"
echo "the fused unit lets out only its entry points, with AVX code: $(echo $entry_points);" \
  "unoptimized, its $kernel kernel functions are all its own, and the $(wc -w <<<"$others")" \
  "other functions it lets out hold no AVX code"
