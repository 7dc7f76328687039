#!/usr/bin/env bash
# A copy of the sources (scripts/copy_sources.sh, which every test's and script's copy runs) is
# the working tree as a commit of it would be: in a scratch repository, a committed file, one
# changed since, one not yet added and one not yet committed are in the copy and its list as they
# are now; an ignored one is not.
# Usage: check_copy_takes_uncommitted_files.sh COPY_SCRIPT SCRATCH_DIR
set -euo pipefail
copy_script=$1 scratch=$2
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
rm -rf "$scratch"
mkdir -p "$scratch/sources"
cd "$scratch/sources"
git init -q
echo 'ignored.txt' >.gitignore
echo committed >committed.txt
echo before >changed.txt
git add -A && git -c user.name=check -c user.email=check@localhost commit -qm sources
echo after >changed.txt
mkdir -p new
echo new >new/not_added.txt
echo added >added.txt
git add added.txt
echo ignored >ignored.txt

bash "$copy_script" "$scratch/sources" "$scratch/copy"
for file in committed.txt changed.txt new/not_added.txt added.txt; do
  [ -f "$scratch/copy/$file" ] || fail "the copy has no $file, which is in the working tree"
  cmp -s "$file" "$scratch/copy/$file" || fail "the copy's $file is not the working tree's"
done
[ ! -e "$scratch/copy/ignored.txt" ] || fail "the copy takes ignored.txt, which git ignores"
listed=$(bash "$copy_script" --list "$scratch/sources" | sort | tr '\n' ' ')
[ "$listed" = ".gitignore added.txt changed.txt committed.txt new/not_added.txt " ] ||
  fail "copy_sources.sh --list gives $listed"
echo "a copy takes the working tree's files, committed or not, and leaves out the ignored one"
rm -rf "$scratch"
