#!/usr/bin/env bash
# The Python release files are reproducible and named apart from the Octave package: the release
# script run twice, into two folders, writes the same bytes; the wheel is tagged for this
# interpreter and holds the package with every module of the list.
# Usage: check_release.sh PYTHON SOURCE_DIR WORK_DIR NAME VERSION MODULE...
set -euo pipefail
python=$1 source=$2 work=$3 name=$4 version=$5
shift 5
rm -rf "$work"
for run in first second; do
  bash "$source/scripts/python_release.sh" "$source" "$work/$run" "$python"
done
distribution=${name}_numpy-$version
sdist=$distribution.tar.gz
tag=$("$python" -c 'import sys, sysconfig; v = "cp%d%d" % sys.version_info[:2]; print(f"{v}-{v}-" + sysconfig.get_platform().replace("-", "_").replace(".", "_"))')
wheel=$distribution-$tag.whl
listed=$(cd "$work/first" && ls)
if [ "$listed" != "$(printf '%s\n' "$sdist" "$wheel" | sort)" ]; then
  echo "the release wrote $(echo $listed), not $sdist and $wheel" >&2
  exit 1
fi
if [ "$sdist" = "$name-$version.tar.gz" ]; then
  echo "the sdist $sdist has the Octave package's name" >&2
  exit 1
fi
for file in $listed; do
  cmp "$work/first/$file" "$work/second/$file"
done
contents=$(unzip -Z1 "$work/first/$wheel")
expected=("$name/__init__.py")
for module in "$@"; do expected+=("$name/_$module.py"); done
for file in "${expected[@]}"; do
  grep -qx "$file" <<<"$contents" || { echo "the wheel has no $file" >&2; exit 1; }
done
grep -qx "$name/_$name\..*\.so" <<<"$contents" || { echo "the wheel has no extension" >&2; exit 1; }
echo "$sdist and $wheel: the same bytes twice"
