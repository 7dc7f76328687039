#!/usr/bin/env bash
# The zip holds exactly the files of its manifest in one top folder; its modules are the bytes
# the builds made; each help file starts with its help line and holds no Texinfo left unrendered;
# every text it writes and every .m file is plain ASCII; Contents.m names the version, and with
# OCTAVE_CLI given, "help <toolbox>" finds it once the one folder is on the path (as the other
# host finds it, by the folder's name).
# Usage: check_zip.sh ZIP MANIFEST [OCTAVE_CLI]
set -euo pipefail
zip=$1 manifest=$2 octave=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
unzip -q "$zip" -d "$work"
top=$(awk -F'\t' '$1 == "folder" { print $2 }' "$manifest")
want=$( (awk -F'\t' '$1 ~ /^(file|template|help)$/ { print $2 }' "$manifest"; echo Contents.m) |
  sed "s|^|$top/|" | sort)
listed=$(cd "$work" && find . -type f | sed 's|^\./||' | sort)
[ "$listed" = "$want" ] || fail "the zip holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$want"
while IFS=$'\t' read -r what dest from; do
  case "$what" in
    file) cmp "$work/$top/$dest" "$from" ;;
    help)
      module=$(basename "$dest" .m)
      head -n 1 "$work/$top/$dest" | grep -q "^%${module^^} [A-Z]" ||
        fail "$dest does not start with its help line"
      if grep -n -E '@[a-z]+(\{|$| )' "$work/$top/$dest"; then fail "$dest holds Texinfo"; fi
      ;;
  esac
done <"$manifest"
# The text written into the zip (help files, Contents.m, the templates such as README) and every
# .m file is plain ASCII: a MATLAB that reads .m files in the system's code page would show any
# other byte garbled (the UTF-8 quotes and arrows of texinfo 7's makeinfo, say).
texts=$( (awk -F'\t' '$1 ~ /^(template|help)$/ || $2 ~ /\.m$/ { print $2 }' "$manifest"
  echo Contents.m) | sort -u)
for text in $texts; do
  if LC_ALL=C grep -n -P '[^\x00-\x7F]' "$work/$top/$text"; then
    fail "$text is not plain ASCII (the lines above)"
  fi
done
version=$(awk -F'\t' '$1 == "version" { print $2 }' "$manifest")
grep -q "^% Version $version " "$work/$top/Contents.m" || fail "Contents.m does not name $version"
if [ -n "$octave" ]; then
  help=$("$octave" --no-history --no-init-file --no-window-system --quiet \
    --eval "warning ('off', 'all'); addpath ('$work/$top'); help $top" 2>&1)
  grep -q "Version $version" <<<"$help" || fail "help $top does not show Contents.m: $help"
fi
echo "the zip holds the $(wc -l <<<"$want") files of its manifest; its modules are the builds' bytes"
