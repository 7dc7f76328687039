#!/usr/bin/env bash
# The zip's source kit built by other compilers with other flags, each as a stranger's build
# (platforms/kit): clang with its default -ffp-contract=on and with -ffp-contract=fast, and GCC with
# -ffp-contract=fast, each with fused multiply-adds available (-mfma, where this processor has
# them, so that contraction could happen). Each must give the Linux build's bits for the whole
# table of host calls, or refuse every call with <module>:contractedBuild; nothing between.
# (A NaN's sign and payload are compared as NaN only: IEEE arithmetic leaves them unspecified,
# and compilers may, for example, move a negation into a product.)
# Usage: check_kit_with_compilers.sh ZIP TOOLBOX_FOLDER SOURCE_DIR LINUX_REPORT_PROGRAM CLANG_CXX
#        MODULES HOST_FUNCTIONS BATCHED_MODULES
# (the last three CMake lists, as cmake/Signatures.cmake sets them)
set -euo pipefail
zip=$1 folder=$2 source=$3 linux_report=$4 clang=$5 modules=$6 functions=$7 batched=$8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
any_nan() { perl -pe 's/\b[7f]ff(?!0{13}\b)[0-9a-f]{13}\b/nan/g'; }
"$linux_report" | any_nan >"$work/linux.txt"
fma=""
if grep -qw fma /proc/cpuinfo; then fma=-mfma; fi
status=0
for variant in "$clang -ffp-contract=on" "$clang -ffp-contract=fast" "g++ -ffp-contract=fast"; do
  read -r compiler flags <<<"$variant"
  build=$work/build-$(basename "$compiler")${flags#-ffp-contract}
  cmake -S "$source/platforms/kit" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS="$flags $fma" \
    -DKIT_DIR="$work/$folder/source" -DMODULES="$modules" -DHOST_FUNCTIONS="$functions" \
    -DBATCHED_MODULES="$batched" >"$build.log" 2>&1 &&
    cmake --build "$build" -j "$(nproc)" >>"$build.log" 2>&1 ||
    { echo "FAIL: $variant $fma does not build"; tail -n 20 "$build.log"; status=1; continue; }
  "$build/host_call_report" | any_nan >"$work/kit.txt"
  if cmp -s "$work/linux.txt" "$work/kit.txt"; then
    echo "$variant $fma: the Linux build's bits for all $(wc -l <"$work/kit.txt") calls"
  elif ! grep -v -E '^[0-9]+ [a-z_]+ error [a-z_]+:contractedBuild( |$)' "$work/kit.txt" >/dev/null; then
    echo "$variant $fma: contracted, and every call refused with contractedBuild"
  else
    echo "FAIL: $variant $fma gives other results:"
    diff "$work/linux.txt" "$work/kit.txt" | head -n 10
    status=1
  fi
done
exit "$status"
