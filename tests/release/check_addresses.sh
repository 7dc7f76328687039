#!/usr/bin/env bash
# The release files name an address only when one is given: written as the build wrote them
# (its url, usually none) and again with an address, every archive's README says how to report a
# problem and what to include; without an address no file holds one (no placeholder) and no
# package index entry is written; with one, DESCRIPTION, CITATION, both READMEs and the index
# entry hold it; and the texts filled in from templates are plain ASCII.
# Usage: check_addresses.sh RELEASE_SCRIPT PACKAGE_MANIFEST ZIP_MANIFEST
set -euo pipefail
script=$1 package_manifest=$2 zip_manifest=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
field() { awk -F'\t' -v key="$1" '$1 == key { print $2; exit }' "$2"; }
field_values() { awk -F'\t' -v key="$1" '$1 == key { print $2 }' "$2"; }
name=$(field name "$package_manifest") version=$(field version "$package_manifest")

# Writes both archives from the manifests with the url $1 into $work/$2 and unpacks them there.
write_with_url() {
  local out=$work/$2
  mkdir -p "$out/unpacked"
  for manifest in "$package_manifest" "$zip_manifest"; do
    awk -F'\t' -v OFS='\t' -v url="$1" '$1 == "url" { $2 = url } 1' "$manifest" \
      >"$out/$(basename "$manifest")"
  done
  bash "$script" octave-package "$out/$(basename "$package_manifest")" "$out" >/dev/null
  bash "$script" zip "$out/$(basename "$zip_manifest")" "$out/$name.zip" >/dev/null
  tar -xzf "$out/$name-$version.tar.gz" -C "$out/unpacked"
  unzip -q "$out/$name.zip" -d "$out/unpacked"
}

package=$name-$version zip_top=$(field folder "$zip_manifest")
for url in "$(field url "$package_manifest")" https://releases.invalid/"$name"; do
  what=${url:-no address}
  write_with_url "$url" "run-${#url}"
  unpacked=$work/run-${#url}/unpacked
  for readme in "$package/README" "$package/doc/README" "$zip_top/README"; do
    grep -q '^Reporting a problem$' "$unpacked/$readme" && grep -q '^Please include:$' "$unpacked/$readme" ||
      fail "$what: $readme does not say how to report a problem and what to include"
  done
  # The texts filled in from templates (DESCRIPTION, CITATION, the READMEs), with or without an
  # address, are plain ASCII, as texinfo 6 rendered the modules' summaries in them (texinfo 7
  # writes UTF-8 quotes unless told not to).
  for text in $(field_values template "$package_manifest" | sed "s|^|$package/|") \
    $(field_values template "$zip_manifest" | sed "s|^|$zip_top/|"); do
    if LC_ALL=C grep -n -P '[^\x00-\x7F]' "$unpacked/$text"; then
      fail "$what: $text is not plain ASCII (the lines above)"
    fi
  done
  index_entry=$work/run-${#url}/$package.index.yaml
  if [ -z "$url" ]; then
    if grep -rIn -e '://' -e '^Url:' -e 'howpublished' -e "project's page is" -e '@[A-Z_]\+@' \
      "$unpacked"; then
      fail "$what: the archives above hold an address or its empty place"
    fi
    [ ! -e "$index_entry" ] || fail "$what: a package index entry was written"
  else
    grep -qxF "Url: $url" "$unpacked/$package/DESCRIPTION" || fail "$what: DESCRIPTION's Url"
    [ "$(grep -cF "$url" "$unpacked/$package/CITATION")" = 2 ] ||
      fail "$what: the citation and its BibTeX entry do not both name $url"
    for readme in "$package/README" "$zip_top/README"; do
      grep -qxF "The project's page is $url." "$unpacked/$readme" || fail "$what: $readme's address"
    done
    grep -qF "url: \"$url/releases/$package.tar.gz\"" "$index_entry" ||
      fail "$what: the package index entry's url"
  fi
  echo "$what: every README says how to report a problem; the address is where it belongs"
done
