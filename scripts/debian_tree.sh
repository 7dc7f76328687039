#!/usr/bin/env bash
# run.sh test-on RELEASE: the tests of one system (run.sh test-system) in a Debian tree of that
# release, made by debootstrap from Debian's own packages under build/debian/RELEASE and kept
# there for the next run. The sources are copied afresh (the files git tracks or would, as one
# commit, as a clean clone has them), and the tree's own run.sh installs there what it needs.
# Usage: debian_tree.sh RELEASE: run.sh test-system in a fresh copy of the sources;
#        debian_tree.sh RELEASE COMMAND...: that command in the tree (as root, in /);
#        debian_tree.sh RELEASE --numpy-headers: NumPy's C headers of that release (installed in
# the tree when missing), whose folder it prints: Debian 12 builds its wheel against Debian 13's
# NumPy 2 headers, so that the wheel imports under NumPy 1 and 2 alike.
#        debian_tree.sh RELEASE --python-wheel OUT_DIR: the Python package's wheel for that
# release's CPython, built there from a fresh copy of the sources, into OUT_DIR.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
release=${1:-}
shift || true
# The Debian mirror this machine's apt takes its packages from (its deb822 sources or its
# sources.list), so that the tree comes from the same place.
mirror=$( (sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null
  sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) .*/\2/p' /etc/apt/sources.list 2>/dev/null) |
  grep -m 1 '/debian/\{0,1\}$' || true)
if [ -z "$mirror" ]; then
  echo "this machine's apt sources name no Debian mirror (a URI ending in /debian) for the tree" >&2
  exit 1
fi
case "$release" in
  bookworm | trixie) script=$release ;;
  # Testing's debootstrap script is sid's (debootstrap of an older Debian has none by its name).
  forky) script=sid ;;
  *)
    echo "usage: run.sh test-on bookworm|trixie|forky" >&2
    exit 2
    ;;
esac
tree=$source_dir/build/debian/$release
# Every command runs in the tree in a mount namespace of its own (in_tree below), which unshare
# makes only as root and where / is a mount point, not in a plain chroot: said before the tree is
# made.
if ! refused=$(unshare --mount --propagation private true 2>&1); then
  echo "cannot enter a Debian tree here: unshare --mount --propagation private fails (${refused:-no message})." \
    "It needs root, and / a mount point, which / is not in a plain chroot: run this on a machine," \
    "a virtual machine or a container, or enter the chroot with its folder bound over itself" \
    "(mount --bind DIR DIR, then chroot DIR)" >&2
  exit 1
fi

# A tree that debootstrap finished has no debootstrap/ folder left inside.
if [ -x "$tree/usr/bin/apt-get" ] && [ ! -e "$tree/debootstrap" ]; then
  echo "reusing the Debian $release tree in build/debian/$release ($(du -sh --one-file-system "$tree" | cut -f1));" \
    "remove that folder to start from a new one" >&2
else
  rm -rf --one-file-system "$tree"
  mkdir -p "$tree"
  # What the packages of this use add to debootstrap's 300 MB.
  case "${1:-}" in
    --numpy-headers) then_added="NumPy alone then adds about 150 MB" ;;
    --python-wheel) then_added="the wheel's compiler and Python tools then add about 650 MB" ;;
    "") then_added="the suite's packages then add about 4 GB" ;;
    *) then_added="what the command installs comes on top" ;;
  esac
  echo "making a Debian $release tree in build/debian/$release with debootstrap (a few minutes, about 300 MB;" \
    "$then_added); its output goes to build/debian/$release.log" >&2
  if ! debootstrap --variant=minbase "$release" "$tree" "$mirror" \
    "/usr/share/debootstrap/scripts/$script" >"$tree.log" 2>&1; then
    echo "debootstrap failed; the last lines of its output ($tree.log):" >&2
    tail -n 20 "$tree.log" >&2
    exit 1
  fi
fi
# Testing's package lists are served as a snapshot whose Valid-Until date may have passed; a
# stable release carries no such date, so the setting changes nothing there.
echo 'Acquire::Check-Valid-Until "false";' >"$tree/etc/apt/apt.conf.d/90snapshot-lists"
cp /etc/resolv.conf "$tree/etc/resolv.conf" 2>/dev/null || true

# in_tree COMMAND...: the command in the tree, in a mount namespace of its own, so that the
# kernel's file systems mounted for it go with it, however it ends.
in_tree() {
  unshare --mount --propagation private -- /bin/sh -c '
    tree=$1; shift
    mount -t proc proc "$tree/proc" && mount --rbind /dev "$tree/dev" &&
      mount --rbind /sys "$tree/sys" && mount -t tmpfs tmpfs "$tree/tmp" || exit 1
    exec chroot "$tree" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      LANG=C.UTF-8 TERM=dumb CI="${CI:-}" "$@"' in_tree "$tree" "$@"
}

# install_in_tree PACKAGE...: the packages the tree lacks, from Debian, apt's output into the
# tree's log.
install_in_tree() {
  in_tree /bin/sh -c 'for package in "$@"; do
      dpkg-query -W -f="\${Status}" "$package" 2>/dev/null | grep -q "install ok installed" || exit 1
    done' sh "$@" && return 0
  echo "installing in the Debian $release tree: $*" >&2
  in_tree /bin/sh -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"' \
    sh "$@" >"$tree.log" 2>&1 || { tail -n 20 "$tree.log" >&2; exit 1; }
}

# copy_sources: the sources into /root/legendremodes in the tree, as one commit of the files git
# tracks or would, dated as the sources' own last commit, so that the release files' dates agree
# with a build outside.
copy=$tree/root/legendremodes
copy_sources() {
  local date
  rm -rf --one-file-system "$copy"
  mkdir -p "$copy"
  bash "$source_dir/scripts/copy_sources.sh" "$source_dir" "$copy"
  date=$(git -C "$source_dir" log -1 --format=%cI 2>/dev/null || date -u +%FT%TZ)
  (cd "$copy" && git init -q && git add -A &&
    GIT_AUTHOR_DATE=$date GIT_COMMITTER_DATE=$date git -c user.name=copy -c user.email=copy@localhost \
      commit -qm "the sources as copied into Debian $release")
}

case "${1:-}" in
  --numpy-headers)
    install_in_tree python3-numpy
    echo "$tree/usr/lib/python3/dist-packages/numpy/_core/include"
    exit 0
    ;;
  --python-wheel)
    [ $# -eq 2 ] || { echo "usage: $0 RELEASE --python-wheel OUT_DIR" >&2; exit 2; }
    mkdir -p "$2"
    out_dir=$(cd "$2" && pwd)
    install_in_tree cmake make g++ git python3-dev python3-numpy python3-setuptools python3-wheel \
      python3-build python3-pip
    copy_sources
    in_tree /bin/bash -c 'cd /root/legendremodes &&
      bash release/python_release.sh . build/wheel /usr/bin/python3 --wheel-only' >&2
    cp "$copy"/build/wheel/*.whl "$out_dir"/
    ls "$copy"/build/wheel/*.whl | sed 's|.*/||'
    exit 0
    ;;
esac
if [ $# -gt 0 ]; then
  in_tree "$@"
  exit $?
fi

copy_sources
echo "the sources copied into the tree; running run.sh test-system there (Debian $release)"
start=$SECONDS
in_tree /bin/bash -c 'cd /root/legendremodes && exec bash scripts/run.sh test-system'
echo "the tests of Debian $release passed in $((SECONDS - start)) s"

# The same bits and messages as this system's build (run.sh test's, of these sources): the line
# that stands for every output over many inputs, and the whole table of host calls.
for program in output_digest host_call_report; do
  here=$source_dir/build/tests/$program
  if [ ! -x "$here" ]; then
    echo "no build/tests/$program here (run.sh test builds it): Debian $release's outputs are not compared with this system's"
    continue
  fi
  if ! cmp -s <("$here") <(in_tree /root/legendremodes/build/tests/$program); then
    echo "FAIL: $program gives other outputs on Debian $release than here:" >&2
    diff <("$here") <(in_tree /root/legendremodes/build/tests/$program) | head -n 10 >&2
    exit 1
  fi
done
if [ -x "$source_dir/build/tests/output_digest" ]; then
  echo "the same outputs on Debian $release as here: digest $("$source_dir/build/tests/output_digest")," \
    "and the same table of $("$source_dir/build/tests/host_call_report" | wc -l) host calls"
fi
