# Sourced by the checks of the modules' tables: fail, and the names a .def file of platforms/windows
# lists (after its EXPORTS line, comments and blank lines dropped), sorted.
# shellcheck source=fail.sh
source "$(dirname "${BASH_SOURCE[0]}")/fail.sh"
listed() { sed -n '/^EXPORTS/,$p' "$1" | sed '1d;s/^ *//;/^$/d;/^;/d' | sort; }
