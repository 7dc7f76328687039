#!/usr/bin/env bash
# Every hand-written C++ source is as clang-format writes it (the generated units are written by
# their generator, in their own layout).
# Usage: check_format.sh CLANG_FORMAT SOURCE_DIR
set -euo pipefail
clang_format=$1 source=$2
cd "$source"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null | grep -v '^generated/' ||
  find . -name '*.cpp' -o -name '*.h' | grep -v -E '^\./(generated|build)')
# Unquoted: one word a file.
"$clang_format" --dry-run -Werror $files
echo "$(wc -w <<<"$files") sources as clang-format writes them"
