#!/usr/bin/env bash
# The Windows zip holds exactly its list of files in one top folder, and its modules are the
# ones the cross build made.
# Usage: check_windows_zip.sh ZIP TOP_FOLDER MODULE_DIR
set -euo pipefail
zip=$1 top=$2 modules=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
expected="Contents.m LICENSE README endresid.m endresid.mexw32 endseries.m endseries.mexw32 legendre.m legendre.mexw32"
listed=$(cd "$work" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
want=$(for f in $expected; do echo "$top/$f"; done | sort | tr '\n' ' ')
[ "$listed" = "$want" ] || { echo "FAIL: the zip holds $listed"; exit 1; }
for module in endseries endresid legendre; do
  cmp "$work/$top/$module.mexw32" "$modules/$module.mexw32"
  head -n 1 "$work/$top/$module.m" | grep -q "^%${module^^} " ||
    { echo "FAIL: $module.m does not start with its help line"; exit 1; }
done
grep -q "^% Version [0-9][0-9.]* " "$work/$top/Contents.m" || { echo "FAIL: no version line"; exit 1; }
echo "the zip holds its $(wc -w <<<"$expected") files; its modules are the cross build's"
