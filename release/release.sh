#!/usr/bin/env bash
# Writes a release file from a manifest that the build writes, reproducibly: the same sources
# give the same bytes (sorted entries, every time stamp the last commit's, numeric owners,
# gzip -n).
#   release.sh octave-package MANIFEST OUT_DIR   OUT_DIR/NAME-VERSION.tar.gz, for pkg install
#   release.sh zip MANIFEST ZIP_FILE             the other host's toolbox
# Manifest lines, tab-separated: name, version, title, url (where the releases are published),
# depends (the Octave the package needs) and source (the source tree) with their value; folder
# NAME (the zip's top folder); function NAME SOURCE (a module, and its Texinfo help); file DEST
# SOURCE (copied); template DEST SOURCE (its @VAR@ filled in, as CMake's configure_file fills
# the build's own templates: @NAME@, @VERSION@, @TITLE@, @URL@, @DEPENDS@, @DATE@, @YEAR@,
# @MODULES@ (each function's usage and what it does), @SUMMARIES@ (the same as one paragraph of
# lines indented by a space, for a DESCRIPTION), @PLATFORMS@, and the lines that only a release
# with an address has; a line that is one variable alone is left out where that is empty);
# help DEST SOURCE
# (a module's help rendered as a help file the other host reads; Contents.m lists every such
# module); platform SUFFIX TEXT (which host loads the modules of SUFFIX, as @PLATFORMS@ of a
# template). The Octave package is followed by its entry for Octave's package index, written
# beside it as NAME-VERSION.index.yaml when the url is given: the entry is the tarball's address.
set -euo pipefail
export LC_ALL=C TZ=UTC
kind=$1 manifest=$2 out=$3

field() { awk -F'\t' -v key="$1" '$1 == key { print $2; exit }' "$manifest"; }
name=$(field name) version=$(field version) title=$(field title) source=$(field source)
url=$(field url) depends=$(field depends)

# The time of the last commit, or SOURCE_DATE_EPOCH outside a repository.
epoch=$(git -C "$source" log -1 --format=%ct 2>/dev/null || echo "${SOURCE_DATE_EPOCH:-0}")

# A module's help: the first ## block of its .m file (Texinfo), rendered by makeinfo as plain
# ASCII. texinfo 7 writes @samp and @result as UTF-8 quotes and arrows (texinfo 6 as ' and =>),
# which a MATLAB that reads .m files in the system's code page shows garbled:
# --disable-encoding (texinfo 6 too) keeps texinfo 6's ASCII.
rendered_help() {
  {
    printf '\\input texinfo\n@setfilename help.info\n@node Top\n@top\n\n'
    sed -n '/^##/!q; s/^## \{0,1\}//p' "$1" | sed '1{/-\*- texinfo -\*-/d;}'
    printf '\n@bye\n'
  } >"$stage/help.texi"
  makeinfo --plaintext --no-headers --disable-encoding "$stage/help.texi"
  rm -f "$stage/help.texi"
}

# A rendered help: its usage line, its first paragraph as one line (what the function does),
# and the rest, each set off by a tab: "usage\tsummary\tline\tline...". The body loses the
# five columns by which makeinfo indents a definition.
help_parts() {
  rendered_help "$1" | awk '
    NR == 1 { sub(/^ -- (: )?/, ""); usage = $0; next }
    !in_body && $0 == "" { if (summary != "") in_body = 1; next }
    !in_body { sub(/^ +/, ""); summary = summary (summary == "" ? "" : " ") $0; next }
    { sub(/^     /, ""); body = body "\t" $0 }
    END { sub(/\t+$/, "", body); printf "%s\t%s%s\n", usage, summary, body }'
}

# The help as a % comment block whose first line names the function and says what it does.
plain_help() {
  help_parts "$1" | awk -F'\t' -v name="$2" '{
    printf "%%%s %s\n%%   %s\n%%\n", toupper(name), $2, $1
    for (i = 3; i <= NF; ++i) print ($i == "" ? "%" : "%   " $i) }'
}

# Two lines per module for a README: its usage and what it does.
module_lines() {
  awk -F'\t' '$1 == "function" { print $3 }' "$manifest" | while read -r help; do
    help_parts "$help" | awk -F'\t' '{ printf "  %s\n      %s\n", $1, $2 }'
  done
}

# "name (what it does), ..." as lines of at most 72 characters, each after a space.
module_summaries() {
  awk -F'\t' '$1 == "function" { print $2 "\t" $3 }' "$manifest" | while IFS=$'\t' read -r module help; do
    help_parts "$help" | awk -F'\t' -v module="$module" '{ sub(/\.$/, "", $2); print module " (" $2 ")" }'
  done | paste -sd';' | sed 's/;/; /g' | fold -s -w 71 | sed 's/ *$//; s/^/ /'
}

# The templates' values, each in the environment as TEMPLATE_<name> (read as it stands: awk's -v
# would take its backslashes as escapes); their names in template_names.
template_names=
template_value() {
  export "TEMPLATE_$1=$2"
  template_names="$template_names $1"
}
fill_template() {
  awk -v names="$template_names" '
    function replaced(text, from, to,   out, at) {
      out = ""
      while ((at = index(text, from)) > 0) {
        out = out substr(text, 1, at - 1) to
        text = substr(text, at + length(from))
      }
      return out text
    }
    BEGIN { count = split(names, name, " "); for (i = 1; i <= count; ++i) value[name[i]] = ENVIRON["TEMPLATE_" name[i]] }
    /^@[A-Z_]+@$/ { alone = substr($0, 2, length($0) - 2); if ((alone in value) && value[alone] == "") next }
    {
      line = $0
      for (i = 1; i <= count; ++i) line = replaced(line, "@" name[i] "@", value[name[i]])
      print line
    }' "$1"
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$(field folder)
[ "$kind" != octave-package ] || top=$stage/$name-$version
mkdir -p "$top"
date=$(date -u -d "@$epoch" +%Y-%m-%d) year=$(date -u -d "@$epoch" +%Y)
template_value NAME "$name"
template_value VERSION "$version"
template_value TITLE "$title"
template_value URL "$url"
template_value DEPENDS "$depends"
template_value DATE "$date"
template_value YEAR "$year"
# The lines that only a release with an address has, each alone on its line in its template.
page_line= url_field= citation_url= citation_howpublished=
if [ -n "$url" ]; then
  page_line="The project's page is $url." url_field="Url: $url" citation_url="  $url"
  citation_howpublished="    howpublished = {\\url{$url}},"
fi
template_value PAGE_LINE "$page_line"
template_value URL_FIELD "$url_field"
template_value CITATION_URL "$citation_url"
template_value CITATION_HOWPUBLISHED "$citation_howpublished"
while IFS=$'\t' read -r what dest from; do
  case "$what" in
    file)
      mkdir -p "$(dirname "$top/$dest")"
      cp "$from" "$top/$dest"
      ;;
    template)
      mkdir -p "$(dirname "$top/$dest")"
      if [ -z "${filled+set}" ]; then
        filled=1
        template_value MODULES "$(module_lines)"
        template_value SUMMARIES "$(module_summaries)"
        template_value PLATFORMS "$(awk -F'\t' '$1 == "platform" {
          printf "  *%-9s %s\n", $2, $3 }' "$manifest")"
      fi
      fill_template "$from" >"$top/$dest"
      ;;
    help)
      plain_help "$from" "$(basename "$dest" .m)" >"$top/$dest"
      ;;
  esac
done <"$manifest"

if [ "$kind" = zip ]; then
  {
    echo "% $title"
    echo "% Version $version $(date -u -d "@$epoch" +%d-%b-%Y)"
    echo "%"
    awk -F'\t' '$1 == "help" { print $2 }' "$manifest" | while read -r help; do
      module=$(basename "$help" .m)
      printf '%%   %-9s - %s\n' "$module" "$(sed -n '1s/^%[A-Z]* //p' "$top/$help")"
    done
  } >"$top/Contents.m"
fi

# Every file and folder of the stage at the commit's time.
find "$stage" -exec touch -h -d "@$epoch" {} +
case "$kind" in
  octave-package)
    file=$out/$name-$version.tar.gz
    mkdir -p "$out"
    tar --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --format=gnu \
      -C "$stage" -cf - "$(basename "$top")" | gzip -n -9 >"$file"
    # Its entry for Octave's package index: the url is where the tarball is to be published.
    index_entry=$out/$name-$version.index.yaml
    if [ -z "$url" ]; then
      rm -f "$index_entry"
      echo "no package index entry: it needs the address where the releases are published;" \
        "give it with cmake -DRELEASE_URL=https://..."
    else
      cat >"$index_entry" <<ENTRY
- id: "$version"
  date: "$date"
  sha256: "$(sha256sum "$file" | cut -d' ' -f1)"
  url: "$url/releases/$name-$version.tar.gz"
  depends:
  - "$depends"
  - "pkg"
ENTRY
    fi
    ;;
  zip)
    file=$out
    mkdir -p "$(dirname "$file")"
    rm -f "$file"
    (cd "$stage" && find "$(basename "$top")" | sort | zip -X -q -D "$file" -@)
    ;;
  *)
    echo "usage: $0 octave-package|zip MANIFEST OUT" >&2
    exit 2
    ;;
esac
echo "wrote $file"
