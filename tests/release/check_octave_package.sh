#!/usr/bin/env bash
# Installs the Octave package in a fresh home folder and runs its checks there: help, pkg's and
# citation's view of it, the package's own tests and the host-level tests against the installed
# functions (check_octave_package.m); that its modules hold no GNU unique symbol (which would
# keep a module loaded after clear, so that one installed again in the same session would not
# be loaded); every demo and the example, headless, against the loaded package (demos_test.m);
# then pkg uninstall.
# Usage: check_octave_package.sh OCTAVE_CLI TARBALL PACKAGE_NAME "MODULE..." "FUNCTION..."
#        DEMOS_TEST HOST_TEST_FILE...
# (the modules' demos are run; every host function, the batched ones too, is checked installed,
# with its help and its tests)
set -euo pipefail
octave=$1 tarball=$2 name=$3 modules=$4 functions=$5 demos=$6
shift 6
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
run_octave() {
  HOME=$home "$octave" --no-history --no-init-file --no-window-system --quiet "$@"
}
status=0
run_octave "$(dirname "$0")/check_octave_package.m" "$tarball" "$name" "$functions" "$@" \
  >"$home/log" 2>&1 || status=$?
modules_built=$(find "$home" -name '*.oct')
[ -n "$modules_built" ] || { status=1; echo "FAIL: no installed module" >>"$home/log"; }
for module in $modules_built; do
  if readelf -sW "$module" | grep -w UNIQUE >>"$home/log"; then
    status=1
    echo "FAIL: $module holds GNU unique symbols" >>"$home/log"
  fi
done
run_octave --eval "pkg load $name; demo_modules = strsplit ('$modules'); source ('$demos')" \
  >>"$home/log" 2>&1 || status=$?
run_octave --eval "pkg uninstall -local $name; exit (any (strcmp (cellfun (@(d) d.name, \
  pkg ('list'), 'uniformoutput', false), '$name')))" >>"$home/log" 2>&1 ||
  { status=$?; echo "FAIL: pkg uninstall" >>"$home/log"; }
grep -v -E '^(warning: function .* shadows|For information about changes)' "$home/log" || true
exit "$status"
