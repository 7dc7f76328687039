#!/usr/bin/env bash
# The Python release files are reproducible, named apart from the Octave package, and move
# between systems: the release script run twice, into two folders, writes the same bytes; the
# wheel is tagged for this interpreter (one of the tags its pip takes) and a manylinux platform,
# its RECORD holds every file's hash and size, its extension was built against NumPy 2's
# headers and needs of the system only the C library, at symbol versions no newer than the tag
# says; the wheel installs offline into a fresh virtual environment and passes the package's
# tests there, under this system's NumPy (1.x or 2.x); and the sdist installs the same way, built
# from source against this system's NumPy, and passes them too; the sdist holds each module's
# sources and none of its .m files or fuzz seeds; and pip keeps nothing in the home folder.
# Usage: check_release.sh PYTHON SOURCE_DIR WORK_DIR NAME VERSION NUMPY2_INCLUDE MODULE... --
#        TEST_FILE...
#   NUMPY2_INCLUDE: NumPy 2's headers for the wheel, "system" where PYTHON's NumPy is 2.x, or
#   "none" where there are none: the sdist alone is checked.   (The tests' environment is the
#   caller's.)
set -euo pipefail
python=$1 source=$2 work=$3 name=$4 version=$5 numpy2=$6
shift 6
modules=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do modules+=("$1"); shift; done
[ $# -gt 0 ] || { echo "usage: $0 PYTHON SOURCE_DIR WORK_DIR NAME VERSION NUMPY2_INCLUDE MODULE... -- TEST_FILE..." >&2; exit 2; }
shift
tests=("$@")
fail() {
  echo "$*" >&2
  exit 1
}
options=()
case "$numpy2" in
  none) options=(--sdist-only) ;;
  system) ;;
  *) options=(--numpy2-include "$numpy2") ;;
esac
# The time stamps of the release files: the last commit's (as the release script takes it), or
# where the sources are no git checkout (or git is not installed), their top file's.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && ! git -C "$source" log -1 --format=%ct >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(stat -c %Y "$source/CMakeLists.txt")
  export SOURCE_DATE_EPOCH
fi
rm -rf "$work"
for run in first second; do
  bash "$source/release/python_release.sh" "$source" "$work/$run" "$python" "${options[@]}"
done
distribution=${name}_numpy-$version
sdist=$distribution.tar.gz
[ "$sdist" != "$name-$version.tar.gz" ] || fail "the sdist $sdist has the Octave package's name"
listed=$(cd "$work/first" && ls)
wheel=
if [ "$numpy2" = none ]; then
  [ "$listed" = "$sdist" ] || fail "the release wrote $(echo $listed), not $sdist alone"
else
  wheel=$(cd "$work/first" && ls "$distribution"-*.whl 2>/dev/null || true)
  [ "$listed" = "$(printf '%s\n' "$sdist" "$wheel" | sort)" ] && [ -n "$wheel" ] &&
    [ "$(wc -l <<<"$wheel")" = 1 ] || fail "the release wrote $(echo $listed), not $sdist and a wheel"
fi
for file in $listed; do
  cmp "$work/first/$file" "$work/second/$file"
done

# The sdist carries what the extension's build reads, each module's sources and Python files
# among them, and none of the modules' .m files (help, Octave tests, known results) or fuzz
# seeds, which only the other hosts and the fuzzers read.
contents=$(tar -tzf "$work/first/$sdist" | sed -n "s|^$distribution/||p")
expected=(CMakeLists.txt modules.txt setup.py pyproject.toml bindings/python/extension.cpp
  bindings/python/mode_vector.cpp.in calls/input_checks.h)
for module in "${modules[@]}"; do
  expected+=("$module/CMakeLists.txt" "$module/signature.json" "$module/$module.py"
    "$module/tests/test_$module.py")
done
for file in "${expected[@]}"; do
  grep -qx "$file" <<<"$contents" || fail "the sdist $sdist has no $file"
done
unwanted=$(grep -E '\.m$|(^|/)fuzz/.' <<<"$contents" || true)
[ -z "$unwanted" ] || fail "the sdist $sdist carries $(wc -l <<<"$unwanted") .m files or fuzz" \
  "seeds: $(head -n 3 <<<"$unwanted" | tr '\n' ' ')"
echo "$sdist: $(grep -c '[^/]$' <<<"$contents") files, no .m file or fuzz seed"

# pip_install VENV FILE: pip's offline install there. pip keeps the wheels it builds from an
# sdist in its cache, in the home folder, which the tests leave alone: no cache, and a home of its
# own (its place for the cache), which shows it once every install is done.
pip_home=$work/home
mkdir -p "$pip_home"
pip_install() {
  HOME=$pip_home XDG_CACHE_HOME=$pip_home/.cache "$1/bin/python" -m pip install --quiet \
    --no-cache-dir --no-build-isolation --no-index "$2"
}

# run_tests VENV: the package's tests against the package installed there, from outside the tree.
run_tests() {
  (cd "$work" && LEGENDREMODES_EXPECTED_LOCATION="$1" PYTHONPATH="$source/tests/python" \
    "$1/bin/python" -m pytest -p no:cacheprovider --import-mode=importlib --rootdir="$work" -q \
    "${tests[@]}")
}

if [ -n "$wheel" ]; then
  whl=$work/first/$wheel
  # The tag: the file's name and its WHEEL file agree, it is one of this interpreter's (CPython's
  # own version and ABI, not a pure or stable-ABI tag) and names a manylinux platform.
  glibc=$("$python" - "$whl" "$distribution" <<'EOF'
import base64, hashlib, re, sys, zipfile
try:
    from packaging.tags import sys_tags
except ImportError:  # pip's own copy, where packaging is not installed on its own
    from pip._vendor.packaging.tags import sys_tags

path, distribution = sys.argv[1:]
tag = path.rsplit("/", 1)[-1][len(distribution) + 1:-len(".whl")]
interpreter = "cp%d%d" % sys.version_info[:2]
taken = {str(t) for t in sys_tags()}
if sys.implementation.name != "cpython" or not tag.startswith(f"{interpreter}-{interpreter}-"):
    sys.exit(f"the wheel's tag {tag} is not CPython {interpreter}'s own")
if tag not in taken:
    sys.exit(f"the wheel's tag {tag} is not among this interpreter's ({len(taken)} tags)")
match = re.fullmatch(r"[^-]+-[^-]+-manylinux_([0-9]+)_([0-9]+)_[a-z0-9_]+", tag)
if not match:
    sys.exit(f"the wheel's tag {tag} names no manylinux platform")
with zipfile.ZipFile(path) as wheel:
    names = wheel.namelist()
    info = f"{distribution}.dist-info"
    if f"Tag: {tag}" not in wheel.read(f"{info}/WHEEL").decode().splitlines():
        sys.exit(f"{info}/WHEEL does not say Tag: {tag}")
    # RECORD: each file once, with its hash and size; RECORD itself without.
    listed = {}
    for line in wheel.read(f"{info}/RECORD").decode().splitlines():
        file, digest, size = line.rsplit(",", 2)
        if file in listed:
            sys.exit(f"RECORD lists {file} twice")
        listed[file] = (digest, size)
    if set(listed) != set(names):
        sys.exit(f"RECORD lists {sorted(set(listed) ^ set(names))} apart from the wheel's files")
    for file in names:
        if file == f"{info}/RECORD":
            if listed[file] != ("", ""):
                sys.exit("RECORD gives itself a hash")
            continue
        data = wheel.read(file)
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        if listed[file] != (f"sha256={digest}", str(len(data))):
            sys.exit(f"RECORD's hash or size of {file} is not its bytes'")
print(f"{match.group(1)}.{match.group(2)}")
EOF
) || fail "the wheel $wheel is not tagged as it must be"
  contents=$(unzip -Z1 "$whl")
  expected=("$name/__init__.py")
  for module in "${modules[@]}"; do expected+=("$name/_$module.py"); done
  for file in "${expected[@]}"; do
    grep -qx "$file" <<<"$contents" || fail "the wheel has no $file"
  done
  extension=$(grep -x "$name/_$name\..*\.so" <<<"$contents") || fail "the wheel has no extension"
  mkdir "$work/unzipped"
  unzip -q "$whl" "$extension" -d "$work/unzipped"
  so=$work/unzipped/$extension
  # NumPy 2's init looks for numpy._core first (NumPy 1.x's headers know numpy.core alone).
  grep -q "numpy\._core\._multiarray_umath" "$so" ||
    fail "$extension was not built against NumPy 2's headers"
  # Its libraries and the symbol versions it needs of them, as readelf reads them.
  needed=$(readelf -d "$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | sort | tr '\n' ' ')
  for library in $needed; do
    case "$library" in
      libc.so.6 | libm.so.6 | libpthread.so.0 | libdl.so.2 | librt.so.1 | ld-linux-*.so.*) ;;
      *) fail "$extension needs $library (needed: $needed), beyond the C library" ;;
    esac
  done
  versions=$(readelf -V -W "$so" | grep -o 'Name: [^ ]*' | sed 's/^Name: //' | sort -u)
  [ -n "$versions" ] || fail "readelf shows no symbol versions that $extension needs"
  others=$(grep -v '^GLIBC_[0-9.]*$' <<<"$versions" || true)
  [ -z "$others" ] || fail "$extension needs these versions, not the C library's: $others"
  newest=$(sed 's/^GLIBC_//' <<<"$versions" | sort -V | tail -n 1)
  [ "$(printf '%s\n%s\n' "$newest" "$glibc" | sort -V | tail -n 1)" = "$glibc" ] ||
    fail "$extension needs GLIBC_$newest, newer than the $glibc that its tag claims"
  echo "$wheel: needs $needed; newest GLIBC_$newest (tagged $glibc)"

  "$python" -m venv --system-site-packages "$work/wheel-venv"
  pip_install "$work/wheel-venv" "$whl"
  run_tests "$work/wheel-venv"
fi

# The sdist, built from source by pip against this system's NumPy.
"$python" -m venv --system-site-packages "$work/sdist-venv"
pip_install "$work/sdist-venv" "$work/first/$sdist"
run_tests "$work/sdist-venv"
[ ! -e "$pip_home/.cache/pip" ] ||
  fail "pip kept what it built in the home folder's cache: $(find "$pip_home/.cache/pip" -type f | head -n 3 | tr '\n' ' ')"
echo "$listed: the same bytes twice; installed and tested"
