#!/usr/bin/env bash
# Writes the manual's HTML as a zip, reproducibly: the same pages give the same bytes (sorted
# entries, every time stamp the last commit's, no extra fields such as owners).
# Usage: manual_zip.sh HTML_DIR FOLDER ZIP_FILE SOURCE_DIR
set -euo pipefail
export LC_ALL=C TZ=UTC
html=$1 folder=$2 file=$3 source=$4
epoch=$(git -C "$source" log -1 --format=%ct 2>/dev/null || echo "${SOURCE_DATE_EPOCH:-0}")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -r "$html" "$stage/$folder"
rm -f "$stage/$folder/.buildinfo"
find "$stage" -exec touch -h -d "@$epoch" {} +
mkdir -p "$(dirname "$file")"
rm -f "$file"
(cd "$stage" && find "$folder" | sort | zip -X -q -D "$file" -@)
echo "wrote $file"
