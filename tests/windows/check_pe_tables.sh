#!/usr/bin/env bash
# The export and import tables of the .mexw32 modules: each exports exactly mexFunction, imports
# from the host only functions listed in our .def files (together, all of them), and otherwise
# only system DLLs.
# Usage: check_pe_tables.sh MODULE_DIR DEF_DIR WINDOWS_BUILD_DIR MODULE...
set -euo pipefail
modules=$1 defs=$2 build=$3
shift 3
objdump=i686-w64-mingw32-objdump
listed() { sed -n '/^EXPORTS/,$p' "$1" | sed '1d;s/^ *//;/^$/d;/^;/d' | sort; }
fail() { echo "FAIL: $*"; exit 1; }
used=$(mktemp)
trap 'rm -f "$used"' EXIT
for module in "$@"; do
  file=$modules/$module.mexw32
  [ -f "$file" ] || fail "$file missing"
  table=$($objdump -p "$file")
  grep -q 'file format pei-i386' <<<"$table" || fail "$file is not a PE32 file"
  grep -qx $'\tDLL' <<<"$table" || fail "$file is not a DLL"
  exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$table" | sed '1d;/^$/d' |
    awk '{print $NF}')
  [ "$exports" = mexFunction ] || fail "$module exports: $exports"
  dlls=$(grep 'DLL Name:' <<<"$table" | awk '{print $3}' | sort | tr '\n' ' ')
  [ "$dlls" = "KERNEL32.dll libmex.dll libmx.dll msvcrt.dll " ] || fail "$module imports from $dlls"
  for library in libmx libmex; do
    imported=$(awk -v dll="$library.dll" '/DLL Name:/{inside = ($3 == dll)}
      inside && /^\t[0-9a-f]+\t +[0-9]+ +/{print $3}' <<<"$table" | sort)
    extra=$(comm -23 <(echo "$imported") <(listed "$defs/$library.def"))
    [ -z "$extra" ] || fail "$module imports from $library.dll beyond its .def: $extra"
    echo "$imported" | sed "s/^/$library /" >>"$used"
  done
  # The gateway's object symbol carries the i686 C decoration.
  object=$(find "$build" -path "*${module}_mex.dir*" -name "${module}_gateway.cpp.obj" | head -n 1)
  [ -n "$object" ] || fail "no gateway object for $module"
  i686-w64-mingw32-nm "$object" | grep -q ' T _mexFunction$' || fail "$object has no _mexFunction"
  echo "$module: exports only mexFunction, imports only listed host functions"
done
for library in libmx libmex; do
  missing=$(comm -13 <(grep "^$library " "$used" | awk '{print $2}' | sort -u) \
    <(listed "$defs/$library.def"))
  [ -z "$missing" ] || fail "$library.def lists functions no module calls: $missing"
done
echo "PE tables as expected"
