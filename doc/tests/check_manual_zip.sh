#!/usr/bin/env bash
# The release's zip of the manual is what a fresh build of the same sources zips again, byte for
# byte: Sphinx's pages and the zip's entries carry nothing of the time or the machine.
# Usage: check_manual_zip.sh MANUAL_ZIP_SCRIPT FRESH_HTML_DIR RELEASE_ZIP WORK_DIR SOURCE_DIR
set -euo pipefail
script=$1 html=$2 released=$3 work=$4 source=$5
rm -rf "$work"
mkdir -p "$work"
name=$(basename "$released" .zip)
bash "$script" "$html" "$name" "$work/$name.zip" "$source" >/dev/null
if ! cmp "$released" "$work/$name.zip"; then
  echo "FAIL: the manual built again zips to other bytes than $released"
  exit 1
fi
echo "$(basename "$released"): the same bytes again ($(sha256sum <"$released" | cut -c1-16))"
rm -rf "$work"
