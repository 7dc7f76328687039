#!/usr/bin/env bash
# Copies the sources into DEST_DIR (made if missing): the files git tracks or would (not
# ignored; every build folder ignores itself, whatever its name), or, where SOURCE_DIR is not
# in git, every file but the build folders (each holds a CMakeCache.txt; build* may also hold
# Debian trees) and setuptools' egg-info. The one copy of the sources that the tests, the
# Debian trees and the release scripts take. A file that goes away while it is copied (a test
# writing beside the sources) is left out. With --list, prints the files a copy takes from a
# SOURCE_DIR in git, one a line.
# Usage: copy_sources.sh SOURCE_DIR DEST_DIR | copy_sources.sh --list SOURCE_DIR
set -euo pipefail
tracked() { git -C "$1" ls-files -z --cached --others --exclude-standard; }
if [ "$1" = --list ]; then
  tracked "$2" | tr '\0' '\n'
  exit
fi
source_dir=$1 dest=$2
mkdir -p "$dest"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  tracked "$source_dir" | (cd "$source_dir" && tar --null -T - --ignore-failed-read -cf - 2>/dev/null) |
    tar -C "$dest" -xf -
else
  tar -C "$source_dir" --exclude='./build*' --exclude-tag-all=CMakeCache.txt \
    --exclude='*.egg-info' -cf - . | tar -C "$dest" -xf -
fi
