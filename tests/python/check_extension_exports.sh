#!/usr/bin/env bash
# The extension lets out its init alone, PyInit_<its name> (its version script hides the rest,
# the C++ runtime linked into it among them): the dynamic symbols it defines.
# Usage: check_extension_exports.sh EXTENSION
set -euo pipefail
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
extension=$1
name=$(basename "$extension")
init=PyInit_${name%%.*}
exported=$(nm -D --defined-only "$extension" | awk '$2 != "A" { sub(/@.*/, "", $3); print $3 }' | sort)
[ "$exported" = "$init" ] ||
  fail "$extension exports $(wc -l <<<"$exported") symbols, not $init alone: $(head -n 5 <<<"$exported" | tr '\n' ' ')"
echo "$name lets out $init alone"
