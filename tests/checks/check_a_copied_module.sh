#!/usr/bin/env bash
# A module is its folder and its line in the module list. A copy of the project in which
# endresid/ is copied to a new folder under a new name, with only the module's name changed
# (endresid to endcopy and ENDRESID to ENDCOPY, in its files and their names: every other name
# of the module lives in its namespace, and its include guards follow its folder; clang-format
# run over the renamed hand-written sources as an editor would), a line with that name appended
# to modules.txt and nothing else (but its mode count given as a number, which a module may do):
# it configures, builds, and passes beside the others, its own
# tests (found in its tests/ folder: its C++ tests, Python tests, Octave host test, host calls)
# and its fuzzer included, and the new module is in the Octave package's INDEX, the zip (its
# modules of every platform, its help, Contents.m) and the kit's check.
# Usage: check_a_copied_module.sh SOURCE_DIR SCRATCH_DIR CLANG_CXX CLANG_FORMAT [CMAKE_ARG...]
# (the arguments after the fourth configure the copy as the build that runs this test is).
set -euo pipefail
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
source=$1 scratch=$2 clang=$3 clang_format=$4
shift 4
copy=$scratch/source
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
rm -rf "$scratch"
mkdir -p "$copy"
bash "$source/scripts/copy_sources.sh" "$source" "$copy"
cd "$copy"
mkdir endcopy
(cd endresid && find . -type f) | while read -r file; do
  renamed=$(sed 's/endresid/endcopy/g' <<<"$file")
  mkdir -p "endcopy/$(dirname "$renamed")"
  sed 's/endresid/endcopy/g; s/ENDRESID/ENDCOPY/g' "endresid/$file" >"endcopy/$renamed"
done
# A module may state its counts as plain numbers, as a hand-written one without shape constants
# does: the copy's signature gives its mode count so.
modes=$(sed -n 's/^set(residual_modes \([0-9]*\)).*/\1/p' endresid/generated/shape_constants.cmake)
[ -n "$modes" ] || fail "endresid's shape constants name no residual_modes"
sed -i "s/\"modes\": \"residual_modes\"/\"modes\": $modes/" endcopy/signature.json
grep -q "\"modes\": $modes," endcopy/signature.json || fail "the copy's signature has no mode count to set"
find endcopy -path endcopy/generated -prune -o \( -name '*.cpp' -o -name '*.h' \) -print |
  xargs "$clang_format" -i
[ -f modules.txt ] || fail "no module list modules.txt to add to"
[ -z "$(tail -c 1 modules.txt)" ] || echo >>modules.txt
echo endcopy >>modules.txt
git init -q && git add -A && git -c user.name=copy -c user.email=copy@localhost commit -qm copy

cmake -S . -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DREQUIRE_EVERY_HOST=ON \
  -DCLANG_CXX="$clang" -DBUILD_BENCHMARKS=OFF -DTEST_A_COPIED_MODULE=OFF "$@" \
  >"$scratch/configure.log" 2>&1 ||
  { tail -n 30 "$scratch/configure.log"; fail "the copy does not configure"; }
cmake --build "$scratch/build" -j "$jobs" >"$scratch/build.log" 2>&1 ||
  { grep -E 'error|Error' "$scratch/build.log" | head -n 30; fail "the copy does not build"; }
ctest --test-dir "$scratch/build" -j "$jobs" --output-on-failure >"$scratch/test.log" 2>&1 ||
  { grep -E '\*\*\*|Failed|FAIL' "$scratch/test.log" | head -n 30; fail "the copy fails its tests"; }
tail -n 3 "$scratch/test.log" | head -n 1
grep -rqx "#define LM_ENDCOPY_MODES $modes" "$scratch/build" --include=legendremodes.h ||
  fail "the C header does not declare the copy's mode count $modes"
# The copy's own tests ran, found in its folder as the original's are.
for kind in 'endcopy\.ResidualEstimate' 'endcopy\.ResidualTable' 'endcopy_host_test'; do
  grep -qE "Test +#[0-9]+: [^ ]*$kind" "$scratch/test.log" ||
    fail "the copy's tests leave out $kind (endcopy/tests/)"
done

cmake -S . -B "$scratch/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clang" \
  -DSANITIZERS=address,undefined -DBUILD_FUZZERS=ON -DFUZZ_SECONDS=5 -DBUILD_OCTAVE_MODULES=OFF \
  -DBUILD_BENCHMARKS=OFF -DBUILD_MATLAB_MODULES=OFF -DBUILD_RELEASE_FILES=OFF >/dev/null
cmake --build "$scratch/fuzz" -j "$jobs" --target endcopy_fuzzer >"$scratch/fuzz.log" 2>&1 ||
  { tail -n 30 "$scratch/fuzz.log"; fail "the copy's fuzzer does not build"; }
ctest --test-dir "$scratch/fuzz" -R '^fuzz_endcopy$' --output-on-failure >>"$scratch/fuzz.log" 2>&1 ||
  { tail -n 30 "$scratch/fuzz.log"; fail "the copy's fuzzer fails"; }

release=$scratch/build/release
# The version as the build took it, from the Octave package's name.
package=$(cd "$release" && ls legendremodes-[0-9]*.tar.gz)
version=${package#legendremodes-}
version=${version%.tar.gz}
tar -xzOf "$release/legendremodes-$version.tar.gz" "legendremodes-$version/INDEX" |
  grep -qx ' endcopy' || fail "the package's INDEX does not list endcopy"
listing=$(unzip -Z1 "$release/legendremodes-$version-matlab.zip")
for file in endcopy.m endcopy.mexw32 endcopy.mexw64 endcopy.mexa64 source/bindings/mex/endcopy.cpp; do
  grep -qx "legendremodes/$file" <<<"$listing" || fail "the zip holds no $file"
done
unzip -p "$release/legendremodes-$version-matlab.zip" legendremodes/Contents.m |
  grep -q '^%   endcopy ' || fail "Contents.m does not list endcopy"
unzip -p "$release/legendremodes-$version-matlab.zip" legendremodes/build_modules.m |
  grep -q '@endcopy_known_results' || fail "the kit's check leaves endcopy out"
echo "a copy of endresid as endcopy builds, passes every test and its fuzzer, and is in the" \
  "package, the zip and the kit"
rm -rf "$scratch"
