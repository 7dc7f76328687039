#!/usr/bin/env bash
# Writing the release files again, into another folder, gives the same bytes.
# Usage: check_reproducible.sh RELEASE_SCRIPT NAME VERSION SOURCE_DIR HELP_HEADER_DIR
#        WINDOWS_MODULE_DIR RELEASE_DIR SCRATCH_DIR
set -euo pipefail
script=$1 name=$2 version=$3 source=$4 help=$5 modules=$6 first=$7 again=$8
rm -rf "$again"
mkdir -p "$again"
files=("$name-$version.tar.gz")
bash "$script" octave-package "$name" "$version" "$source" "$help" "$again" >/dev/null
if [ -d "$modules" ]; then
  files+=("$name-$version-win32.zip")
  bash "$script" windows-zip "$name" "$version" "$source" "$modules" "$again" >/dev/null
fi
for file in "${files[@]}"; do
  cmp "$first/$file" "$again/$file"
  echo "$file: the same bytes again ($(sha256sum <"$again/$file" | cut -c1-16))"
done
rm -rf "$again"
