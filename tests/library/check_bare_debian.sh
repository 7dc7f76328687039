#!/usr/bin/env bash
# The C library alone on a bare machine, as a new user's is: a Debian 12 tree made by debootstrap
# --variant=minbase with build-essential and cmake and nothing else (Debian's packages, from the
# mirror this machine's apt takes its own from), kept in TREE_DIR and reused by the next run. In
# it a fresh copy of the sources configures, builds and installs the library by the manual's
# commands (the C library's section of its page on installing, doc/installing.rst), the
# configure saying in a line that the tests are left out, and the installed C example builds and
# runs against the installed library once ldconfig, as the manual says, has seen it.
# Usage: check_bare_debian.sh SOURCE_DIR TREE_DIR (as root)
set -euo pipefail
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
source=$1 tree=$2
# The library's commands, as the manual gives them: the section whose title (the line above an
# underline) names the library.
commands=$(awk '/^[-=~^]+$/ && previous != "" { inside = previous ~ /`liblegendremodes`/ }
  inside && /^    cmake / { sub(/^ +/, ""); print } { previous = $0 }' "$source/doc/installing.rst")
[ "$(wc -l <<<"$commands")" -ge 3 ] ||
  fail "the manual's C library section gives no configure, build and install commands: $commands"
mirror=$( (sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null
  sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) .*/\2/p' /etc/apt/sources.list 2>/dev/null) |
  grep -m 1 '/debian/\{0,1\}$' || true)
[ -n "$mirror" ] || fail "this machine's apt sources name no Debian mirror (a URI ending in /debian)"

# A tree that debootstrap finished has no debootstrap/ folder left inside.
if [ -x "$tree/usr/bin/cmake" ] && [ ! -e "$tree/debootstrap" ]; then
  echo "reusing the bare Debian 12 tree $tree ($(du -sh --one-file-system "$tree" | cut -f1))"
else
  rm -rf --one-file-system "$tree"
  mkdir -p "$tree"
  echo "making a bare Debian 12 tree in $tree (build-essential and cmake, from $mirror)"
  debootstrap --variant=minbase --include=build-essential,cmake bookworm "$tree" "$mirror" \
    >"$tree.log" 2>&1 || { tail -n 20 "$tree.log"; fail "debootstrap failed (its output: $tree.log)"; }
  # The downloaded packages are installed now: what the tree keeps is the system alone.
  rm -f "$tree"/var/cache/apt/archives/*.deb
fi
# Nothing of an earlier run's install, and a fresh copy of the sources.
rm -rf --one-file-system "$tree/usr/local" "$tree/root/legendremodes"
mkdir -p "$tree/usr/local/lib" "$tree/root/legendremodes"
bash "$source/scripts/copy_sources.sh" "$source" "$tree/root/legendremodes"

# The commands in the tree, in a mount namespace of its own (the kernel's file systems mounted
# for it go with it, however it ends), with no more of this machine's environment than a login.
unshare --mount --propagation private -- /bin/sh -c '
  tree=$1; shift
  mount -t proc proc "$tree/proc" && mount -t tmpfs tmpfs "$tree/tmp" || exit 1
  exec chroot "$tree" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    /bin/sh -c "$@"' in_tree "$tree" '
  set -e
  cd /root/legendremodes
  echo "$1" | while read -r command; do
    echo "> $command"
    $command >>/tmp/commands.log 2>&1 || { tail -n 30 /tmp/commands.log; exit 1; }
  done
  grep "tests are left out" /tmp/commands.log || { echo "no line says that the tests are left out"; exit 1; }
  ldconfig
  cc -std=c99 -Wall -Wextra -Werror -pedantic /usr/local/share/doc/legendremodes/example.c \
    -I/usr/local/include -L/usr/local/lib -llegendremodes -o /tmp/example
  /tmp/example' sh "$commands" || fail "the library does not build, install or run on a bare Debian 12"
echo "the library configures, builds and installs by the manual's commands on a bare Debian 12," \
  "and the installed example runs"
