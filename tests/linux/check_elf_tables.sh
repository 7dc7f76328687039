#!/usr/bin/env bash
# The dynamic tables of the 64-bit Linux modules: each is a shared object that exports exactly
# what platforms/linux/module.map lets out, needs libmx.so and libmex.so (and otherwise only the C
# library and libm), takes from the host only functions listed in platforms/windows/*_730.def (the
# 64-bit Windows host's lists, which are the Linux host's too: the same interface 7.3; together,
# all of them), and requires no C++ runtime symbol versions
# (GLIBCXX_, CXXABI_, GCC_) and no GLIBC_ version above 2.17, so that it loads beside the
# host's own older runtime on older systems.
# Usage: check_elf_tables.sh MODULE_DIR DEF_DIR MODULE...
set -euo pipefail
modules=$1 defs=$2
shift 2
# shellcheck source=../support/def_files.sh
source "$(dirname "$0")/../support/def_files.sh"
host_functions=$( (listed "$defs/libmx_730.def"; listed "$defs/libmex_730.def") | sort)
used=$(mktemp)
trap 'rm -f "$used"' EXIT
for module in "$@"; do
  file=$modules/$module.mexa64
  [ -f "$file" ] || fail "$file missing"
  readelf -h "$file" | grep -q 'Type: *DYN' || fail "$file is not a shared object"
  objdump -p "$file" | grep -q 'file format elf64-x86-64' || fail "$file is not x86-64"
  needed=$(readelf -d "$file" | awk '/NEEDED/ { gsub(/[][]/, "", $NF); print $NF }' | sort |
    tr '\n' ' ')
  case "$needed" in
    "libc.so.6 libm.so.6 libmex.so libmx.so " | "libc.so.6 libmex.so libmx.so ") ;;
    *) fail "$module needs $needed" ;;
  esac
  # Bind, Ndx and Name[@version] of each symbol, found by the columns' heading (Num: Value Size
  # Type Bind Vis Ndx Name), not by their places, which a readelf may change; a row begins
  # with its number and a colon.
  symbols=$(readelf --dyn-syms -W "$file" | awk '
    $1 == "Num:" { for (i = 1; i <= NF; ++i) column[$i] = i; next }
    $1 ~ /^[0-9]+:$/ { print $column["Bind"], $column["Ndx"], $column["Name"] }')
  [ -n "$symbols" ] || fail "$module: no dynamic symbol read"
  exports=$(awk '$2 != "UND" && $1 == "GLOBAL" { print $3 }' <<<"$symbols" | sort | tr '\n' ' ')
  [ "$exports" = "mexFunction mexfilerequiredapiversion " ] || fail "$module exports $exports"
  versions=$(awk '{ n = split($3, part, "@"); if (n > 1) print part[n] }' <<<"$symbols" | sort -u)
  if grep -E '^(GLIBCXX|CXXABI|GCC)_' <<<"$versions"; then
    fail "$module needs these runtime versions"
  fi
  newest=$(grep '^GLIBC_' <<<"$versions" | sed 's/^GLIBC_//' | sort -V | tail -n 1)
  [ "$(printf '%s\n2.17\n' "$newest" | sort -V | tail -n 1)" = 2.17 ] ||
    fail "$module needs GLIBC_$newest, above 2.17"
  # Undefined, unversioned and not weak: what the host must provide.
  from_host=$(awk '$2 == "UND" && $1 == "GLOBAL" && $3 !~ /@/ { print $3 }' <<<"$symbols" | sort)
  extra=$(comm -23 <(echo "$from_host") <(echo "$host_functions"))
  [ -z "$extra" ] || fail "$module takes from the host beyond the listed functions: $extra"
  echo "$from_host" >>"$used"
  echo "$module.mexa64: exports $exports; needs $needed; newest GLIBC_$newest"
done
missing=$(comm -13 <(sort -u "$used") <(echo "$host_functions"))
[ -z "$missing" ] || fail "the .def files list functions no module calls: $missing"
echo "ELF tables as expected"
