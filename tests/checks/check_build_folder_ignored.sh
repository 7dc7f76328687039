#!/usr/bin/env bash
# A build folder inside the tree ignores itself, whatever its name: in a copy of the sources
# (one commit, as a checkout is), the project configured into out/, where CMake writes C++ files
# of its own (its compiler check's, the module list's headers); then the files that every copy
# of the sources takes (scripts/copy_sources.sh, which the tests' and the
# release scripts' copies run) are those of before, nothing of out/, and the format check,
# in git and outside it, checks the same sources, none of out/.
# Usage: check_build_folder_ignored.sh SOURCE_DIR SCRATCH_DIR CLANG_FORMAT
set -euo pipefail
source=$1 scratch=$2 clang_format=$3
copy=$scratch/source
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
rm -rf "$scratch"
mkdir -p "$copy"
bash "$source/scripts/copy_sources.sh" "$source" "$copy"
cd "$copy"
git init -q && git add -A && git -c user.name=copy -c user.email=copy@localhost commit -qm copy
taken() { bash scripts/copy_sources.sh --list .; }
before=$(taken)

# The least configure there is: every part off, no generator (GMP is not looked for).
cmake -S . -B out -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF -DBUILD_OCTAVE_MODULES=OFF \
  -DBUILD_MATLAB_MODULES=OFF -DBUILD_PYTHON_PACKAGE=OFF -DBUILD_RELEASE_FILES=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON >"$scratch/configure.log" 2>&1 ||
  { tail -n 20 "$scratch/configure.log"; fail "the copy does not configure into out/"; }
# Sources of the build's own, which a copy or the format check would take.
written=$(find out -name '*.cpp' -o -name '*.h' | wc -l)
[ "$written" -gt 0 ] || fail "the configure wrote no C++ file into out/: nothing to ignore"
# A build inside that build (the cross builds' folders) is covered by the same file.
mkdir -p out/windows64/CMakeFiles && touch out/windows64/CMakeCache.txt out/windows64/module.cpp

after=$(taken)
leaked=$(grep '^out/' <<<"$after" || true)
[ -z "$leaked" ] ||
  fail "a copy of the sources takes $(wc -l <<<"$leaked") files of the build folder out/:" \
    "$(head -n 3 <<<"$leaked" | tr '\n' ' ')"
[ "$after" = "$before" ] || fail "after the configure a copy takes other files than before"

in_git=$(bash tests/checks/check_format.sh "$clang_format" .) ||
  { echo "$in_git" | tail -n 5; fail "the format check fails in the copy with out/"; }
rm -rf .git
outside=$(bash tests/checks/check_format.sh "$clang_format" .) ||
  { echo "$outside" | tail -n 5; fail "the format check outside git fails with out/"; }
[ "$outside" = "$in_git" ] ||
  fail "the format check outside git takes other sources ($outside) than in git ($in_git)"
echo "a build folder out/ of $written C++ files of its own: nothing of it in a copy or the" \
  "format check ($in_git)"
rm -rf "$scratch"
