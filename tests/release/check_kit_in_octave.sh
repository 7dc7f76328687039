#!/usr/bin/env bash
# The zip's source kit builds with its one script in GNU Octave (with Octave's own mex), in a
# fresh folder, and the modules it builds give the table of host calls, bitwise the Linux
# build's results. Built again in the same session, after the modules were called, its check
# tests the new modules: with a source made wrong, the second build must fail its check.
# Usage: check_kit_in_octave.sh OCTAVE_CLI ZIP TOOLBOX_FOLDER RUN_TEST_FILE HOST_CALLS_TEST
# (HOST_CALLS_DATA in the environment names the table, as for the other Octave host tests.)
set -euo pipefail
octave=$1 zip=$2 folder=$3 run_test_file=$4 host_calls_test=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
run_octave() {
  HOME=$work "$octave" --no-history --no-init-file --no-window-system --quiet "$@"
}
(cd "$work/$folder" &&
  run_octave --eval "warning ('off', 'Octave:shadowed-function'); build_modules") ||
  { echo "FAIL: build_modules"; exit 1; }
run_octave "$run_test_file" "$work/$folder" "$host_calls_test"

# P_0 = 2 instead of 1: legendre's known results catch it, if the new module is the one called.
cp -r "$work/$folder" "$work/again"
wrong_source=$work/again/source/legendre/legendre_table.cpp
grep -q 'row0\[i\] = 1.0;' "$wrong_source" || { echo "FAIL: no P_0 = 1 to make wrong"; exit 1; }
(cd "$work/again" && run_octave --eval "warning ('off', 'Octave:shadowed-function');
  build_modules; legendre (1, 2);
  system ('sed -i \"s/row0\\[i\\] = 1.0;/row0[i] = 2.0;/\" source/legendre/legendre_table.cpp');
  try
    build_modules;
    disp ('FAIL: the second build_modules passed its check with a wrong legendre');
  catch err
    printf ('%s\n', err.identifier);
  end") >"$work/again.log" 2>&1 || true
if grep -q -E 'not reloaded|FAIL' "$work/again.log" ||
  ! grep -qx 'build_modules:wrongResults' "$work/again.log"; then
  cat "$work/again.log"
  echo "FAIL: build_modules again in one session did not check the module it had just built"
  exit 1
fi
echo "build_modules again in one session checks the new modules: a wrong legendre is refused"
