# Sourced by the checks of the modules' tables: fail, and the names a .def file of platforms/windows
# lists (after its EXPORTS line, comments and blank lines dropped), sorted.
fail() { echo "FAIL: $*"; exit 1; }
listed() { sed -n '/^EXPORTS/,$p' "$1" | sed '1d;s/^ *//;/^$/d;/^;/d' | sort; }
