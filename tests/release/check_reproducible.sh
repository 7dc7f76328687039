#!/usr/bin/env bash
# Writing the release files again, into another folder, gives the same bytes.
# Usage: check_reproducible.sh RELEASE_SCRIPT SCRATCH_DIR MANIFEST... -- RELEASE_FILE...
# (one release file for each manifest, in the same order).
set -euo pipefail
script=$1 again=$2
shift 2
manifests=()
while [ "$1" != -- ]; do manifests+=("$1"); shift; done
shift
files=("$@")
[ ${#files[@]} -eq ${#manifests[@]} ] || { echo "FAIL: one release file per manifest"; exit 1; }
rm -rf "$again"
mkdir -p "$again"
for i in "${!manifests[@]}"; do
  name=$(basename "${files[$i]}")
  case "$name" in
    *.tar.gz) bash "$script" octave-package "${manifests[$i]}" "$again" >/dev/null ;;
    *) bash "$script" zip "${manifests[$i]}" "$again/$name" >/dev/null ;;
  esac
  cmp "${files[$i]}" "$again/$name"
  echo "$name: the same bytes again ($(sha256sum <"$again/$name" | cut -c1-16))"
done
rm -rf "$again"
