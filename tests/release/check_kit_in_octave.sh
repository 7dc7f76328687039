#!/usr/bin/env bash
# The zip's source kit builds with its one script in GNU Octave (with Octave's own mex), in a
# fresh folder, and the modules it builds give the table of host calls, bitwise the Linux
# build's results.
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
