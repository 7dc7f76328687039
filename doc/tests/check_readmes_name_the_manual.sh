#!/usr/bin/env bash
# The READMEs of the Octave package and of the MATLAB zip point at the manual by the name of the
# file the release writes (a renamed or unreleased zip leaves them pointing at nothing).
# Usage: check_readmes_name_the_manual.sh MANUAL_ZIP ARCHIVE...
set -euo pipefail
manual=$(basename "$1")
shift
status=0
for archive in "$@"; do
  case "$archive" in
    *.tar.gz) readme=$(tar -xzOf "$archive" --wildcards '*/README') ;;
    *.zip) readme=$(unzip -p "$archive" '*/README') ;;
  esac
  if grep -qF "$manual" <<<"$readme"; then
    echo "$(basename "$archive"): its README names $manual"
  else
    echo "FAIL: the README of $(basename "$archive") does not name the manual's zip, $manual"
    status=1
  fi
done
exit $status
