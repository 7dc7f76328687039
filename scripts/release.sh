#!/usr/bin/env bash
# Writes the release files, reproducibly: the same sources give the same bytes (sorted entries,
# every time stamp the last commit's, numeric owners, gzip -n).
#   release.sh octave-package NAME VERSION SOURCE_DIR HELP_HEADER_DIR OUT_DIR
#       OUT_DIR/NAME-VERSION.tar.gz, installable with pkg install
#   release.sh windows-zip NAME VERSION SOURCE_DIR MODULE_DIR OUT_DIR
#       OUT_DIR/NAME-VERSION-win32.zip: the .mexw32 modules, their help, Contents.m, README
set -euo pipefail
export LC_ALL=C TZ=UTC
kind=$1 name=$2 version=$3 source=$4 input=$5 out=$6
modules=(endseries endresid legendre)

# The time of the last commit, or SOURCE_DATE_EPOCH outside a repository.
epoch=$(git -C "$source" log -1 --format=%ct 2>/dev/null || echo "${SOURCE_DATE_EPOCH:-0}")

fresh_stage() {
  rm -rf "$out/stage-$kind"
  mkdir -p "$out/stage-$kind/$1"
  echo "$out/stage-$kind/$1"
}

# Every file and folder of the stage at the commit's time.
stamp() {
  find "$1" -exec touch -h -d "@$epoch" {} +
}

# The first ## block of a module's help (Texinfo), as a help file both hosts read: a % comment
# block whose first line names the function and says what it does.
plain_help() {
  awk -v name="$1" '
    function plain(line, inner) {
      while (match(line, /@(var|code)\{[^}]*\}/)) {
        inner = substr(line, RSTART, RLENGTH); sub(/^@(var|code)\{/, "", inner); sub(/\}$/, "", inner)
        line = substr(line, 1, RSTART - 1) inner substr(line, RSTART + RLENGTH)
      }
      gsub(/@dots\{\}/, "...", line); gsub(/@result\{\}/, "=>", line)
      sub(/^@item /, "  ", line)
      return line
    }
    !/^##/ { exit }
    { sub(/^## ?/, "") }
    /^-\*- texinfo -\*-$/ || /^@end (deftypefn|table|example)$/ || /^@table / || /^@example$/ { next }
    /^@deftypefn/ {
      usage = $0
      sub(/^@deftypefn \{\} \{/, "", usage); sub(/ =\} /, " = ", usage); sub(/^\{\} /, "", usage)
      usage = plain(usage)
      next
    }
    {
      line = plain($0)
      if (!started) {
        printf "%%%s %s\n%%\n%%   %s\n", toupper(name), line, usage
        started = 1
        next
      }
      printf "%%%s\n", line == "" ? "" : "   " line
    }' "$source/$1/$1.m"
}

case "$kind" in
  octave-package)
    top=$(fresh_stage "$name-$version")
    sed -e "s/@NAME@/$name/g" -e "s/@VERSION@/$version/g" \
      -e "s/@DATE@/$(date -u -d "@$epoch" +%Y-%m-%d)/g" \
      "$source/scripts/octave_package/DESCRIPTION.in" >"$top/DESCRIPTION"
    cp "$source/LICENSE" "$top/COPYING"
    cp "$source/NEWS" "$source/scripts/octave_package/INDEX" \
      "$source/scripts/octave_package/post_install.m" "$top/"
    mkdir -p "$top/inst" "$top/src"
    for module in "${modules[@]}"; do
      cp "$source/$module/$module.m" "$top/inst/"  # help and tests, moved beside the module
      cp "$source/$module/${module}_native.cpp" "$source/$module/${module}_call.h" \
        "$input/$module/${module}_help.h" "$top/src/"
    done
    cp "$source/scripts/octave_package/Makefile" "$source/host/input_checks.h" \
      "$source/host/input_checks.cpp" "$source/host/octave_arguments.h" \
      "$source/legendre/legendre_table.h" "$source/legendre/legendre_table.cpp" \
      "$source/endresid/residual_estimate.h" "$source/endresid/residual_estimate.cpp" \
      "$source/endseries/correct_rounding.h" "$source/endseries/exact_coefficient.h" \
      "$source/endseries/exact_coefficient.cpp" \
      "$source"/generated/*.h "$source"/generated/*.cpp "$top/src/"
    stamp "$(dirname "$top")"
    file="$out/$name-$version.tar.gz"
    tar --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --format=gnu \
      -C "$(dirname "$top")" -cf - "$name-$version" | gzip -n -9 >"$file"
    ;;
  windows-zip)
    top=$(fresh_stage "$name-$version-win32")
    for module in "${modules[@]}"; do
      cp "$input/$module.mexw32" "$top/"
      plain_help "$module" >"$top/$module.m"
    done
    {
      echo "% Legendre-mode end-point series"
      echo "% Version $version $(date -u -d "@$epoch" +%d-%b-%Y)"
      echo "%"
      for module in "${modules[@]}"; do
        printf '%%   %-9s - %s\n' "$module" "$(sed -n '1s/^%[A-Z]* //p' "$top/$module.m")"
      done
    } >"$top/Contents.m"
    sed -e "s/@NAME@/$name/g" -e "s/@VERSION@/$version/g" \
      "$source/scripts/windows_README.in" >"$top/README"
    cp "$source/LICENSE" "$top/LICENSE"
    stamp "$(dirname "$top")"
    file="$out/$name-$version-win32.zip"
    rm -f "$file"
    (cd "$(dirname "$top")" && find "$name-$version-win32" | sort | zip -X -q -D "$file" -@)
    ;;
  *)
    echo "usage: $0 octave-package|windows-zip NAME VERSION SOURCE_DIR INPUT_DIR OUT_DIR" >&2
    exit 2
    ;;
esac
rm -rf "$out/stage-$kind"
echo "$(sha256sum "$file" | cut -d' ' -f1)  $(basename "$file")"
