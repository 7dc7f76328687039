#!/usr/bin/env bash
# Every hand-written C++ source is as clang-format writes it (the generated units are written by
# their generator, in their own layout).
# Usage: check_format.sh CLANG_FORMAT SOURCE_DIR
set -euo pipefail
clang_format=$1 source=$2
cd "$source"
# Outside git: every source but the generated ones and those of a build folder, whatever its
# name (each holds a CMakeCache.txt; build/ may hold a Debian tree without one).
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null | grep -v '^[^/]*/generated/' ||
  find . \( -path './*/generated' -o -path './build*' \) -prune -o \
    -type d -exec test -e '{}/CMakeCache.txt' \; -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -type f -print | sort)
# Unquoted: one word a file.
"$clang_format" --dry-run -Werror $files
echo "$(wc -w <<<"$files") sources as clang-format writes them"
