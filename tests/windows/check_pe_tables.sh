#!/usr/bin/env bash
# The export and import tables of the Windows modules of one suffix: each exports exactly what
# the host looks for in a module of its interface, imports from the host only functions listed in that
# interface's .def files (together, all of them), and otherwise only system DLLs.
# .mexw32: PE32, exporting mexFunction (the gateway's object symbol with the i686 C decoration);
# .mexw64: PE32+, exporting mexFunction and mexfilerequiredapiversion (no decoration on x64).
# Usage: check_pe_tables.sh MODULE_DIR DEF_DIR WINDOWS_BUILD_DIR SUFFIX MODULE...
set -euo pipefail
modules=$1 defs=$2 build=$3 suffix=$4
shift 4
case "$suffix" in
  .mexw32) prefix=i686-w64-mingw32 format=pei-i386 interface="" symbol=_mexFunction
    host_looks_for="mexFunction" ;;
  .mexw64) prefix=x86_64-w64-mingw32 format=pei-x86-64 interface=_730 symbol=mexFunction
    host_looks_for="mexFunction mexfilerequiredapiversion" ;;
  *) echo "FAIL: unknown suffix $suffix"; exit 1 ;;
esac
# shellcheck source=../support/def_files.sh
source "$(dirname "$0")/../support/def_files.sh"
# The tables are read by the structure of objdump -p, not by its columns, which binutils
# changes (2.44 put a heading under each export table and wrote the import rows as vma,
# ordinal, hint, name): a table begins at its title line and ends at a blank line, each export
# row begins with its [index], each import row with its hexadecimal vma, and the name of an
# entry is its row's last field.
# entries TITLE: the names of the export table whose title line begins with TITLE.
entries() {
  awk -v title="$1" 'index($0, title) == 1 { inside = 1; next }
    inside && /^[ \t]*$/ { inside = 0 }
    inside && /^\t\[ *[0-9]+\]/ { print $NF }' <<<"$table"
}
# imports DLL: the names imported from DLL.
imports() {
  awk -v dll="$1" '/^\tDLL Name: / { inside = ($3 == dll); next }
    inside && /^[ \t]*$/ { inside = 0 }
    inside && $1 ~ /^[0-9a-f]+$/ { print $NF }' <<<"$table"
}
used=$(mktemp)
trap 'rm -f "$used"' EXIT
for module in "$@"; do
  file=$modules/$module$suffix
  [ -f "$file" ] || fail "$file missing"
  table=$("$prefix-objdump" -p "$file")
  grep -q "file format $format\$" <<<"$table" || fail "$file is not in the format $format"
  grep -qx $'\tDLL' <<<"$table" || fail "$file is not a DLL"
  exports=$(entries '[Ordinal/Name Pointer] Table' | sort)
  [ "$exports" = "$(printf '%s\n' $host_looks_for | sort)" ] || fail "$module exports: $exports"
  # Every exported address has its name: none is exported by ordinal alone.
  addresses=$(entries 'Export Address Table' | wc -l)
  [ "$addresses" -eq "$(wc -l <<<"$exports")" ] ||
    fail "$module exports $addresses addresses for the names $(echo $exports)"
  dlls=$(grep 'DLL Name:' <<<"$table" | awk '{print $3}' | sort | tr '\n' ' ')
  [ "$dlls" = "KERNEL32.dll libmex.dll libmx.dll msvcrt.dll " ] || fail "$module imports from $dlls"
  for library in libmx libmex; do
    imported=$(imports "$library.dll" | sort)
    [ -n "$imported" ] || fail "$module imports nothing from $library.dll"
    extra=$(comm -23 <(echo "$imported") <(listed "$defs/$library$interface.def"))
    [ -z "$extra" ] || fail "$module imports from $library.dll beyond its .def: $extra"
    echo "$imported" | sed "s/^/$library /" >>"$used"
  done
  object=$(find "$build" -path "*/bindings/mex/CMakeFiles/${module}_mex_windows.dir/*" -name "${module}.cpp.obj" | head -n 1)
  [ -n "$object" ] || fail "no gateway object for $module"
  "$prefix-nm" "$object" | grep -q " T $symbol\$" || fail "$object has no $symbol"
  echo "$module$suffix: exports only $(echo $exports), imports only listed host functions"
done
for library in libmx libmex; do
  missing=$(comm -13 <(grep "^$library " "$used" | awk '{print $2}' | sort -u) \
    <(listed "$defs/$library$interface.def"))
  [ -z "$missing" ] || fail "$library$interface.def lists functions no module calls: $missing"
done
echo "PE tables as expected"
