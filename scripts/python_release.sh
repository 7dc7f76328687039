#!/usr/bin/env bash
# The Python package's release files, reproducibly: the sdist legendremodes_numpy-<version>.tar.gz
# (the distribution is named apart from the Octave package legendremodes-<version>.tar.gz) and
# the wheel built from it, legendremodes_numpy-<version>-<python>-<abi>-<platform>.whl, into
# OUT_DIR. The same sources give the same bytes: every time stamp is SOURCE_DATE_EPOCH (the last
# commit's time unless it is set), entries are sorted with fixed owners and modes, the gzip
# header carries no name or time, and the extension is built with its paths mapped away.
# Usage: python_release.sh SOURCE_DIR OUT_DIR [PYTHON]   (PYTHON: /usr/bin/python3, which has
# NumPy, setuptools, wheel and build; nothing is fetched)
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 SOURCE_DIR OUT_DIR [PYTHON]" >&2
  exit 2
fi
source_dir=$(cd "$1" && pwd)
mkdir -p "$2"
out_dir=$(cd "$2" && pwd)
python=${3:-/usr/bin/python3}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)
  if [ -z "$SOURCE_DATE_EPOCH" ]; then
    echo "$0: no commit in $source_dir to take the time from: set SOURCE_DATE_EPOCH" >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH
# No byte code, user site or build cache of this machine in what is built.
export PYTHONDONTWRITEBYTECODE=1 PYTHONNOUSERSITE=1 PYTHONHASHSEED=0 LC_ALL=C TZ=UTC

work=$(mktemp -d "${TMPDIR:-/tmp}/python-release.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The sources git tracks or would (not ignored), a copy since the build writes beside them; or
# every file but the builds where git is not.
mkdir "$work/source"
if git -C "$source_dir" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - -cf -) | tar -xf - -C "$work/source"
else
  tar -C "$source_dir" --exclude='./build*' --exclude='*.egg-info' -cf - . |
    tar -xf - -C "$work/source"
fi

(cd "$work/source" && "$python" -m build --no-isolation --sdist --outdir "$work/sdist" .) \
  > "$work/sdist.log" 2>&1 || { cat "$work/sdist.log" >&2; exit 1; }

# normalize sdist <raw> <out dir> | normalize wheel <raw> <out dir>: the archive rewritten with
# fixed time stamps, owners and modes, and the sdist's folder named as its file.
normalize() {
  "$python" - "$@" <<'EOF'
import gzip, io, os, re, sys, tarfile, time, zipfile

kind, raw, out_dir = sys.argv[1:]
epoch = int(os.environ["SOURCE_DATE_EPOCH"])

def mode_of(mode, is_dir):
    return 0o755 if is_dir or mode & 0o111 else 0o644

if kind == "sdist":
    name, version = re.match(r"(.+)-([^-]+)\.tar\.gz$", os.path.basename(raw)).groups()
    base = re.sub(r"[-_.]+", "_", name).lower() + "-" + version
    with tarfile.open(raw) as source:
        members = [(m, source.extractfile(m).read() if m.isfile() else None)
                   for m in source.getmembers()]
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.PAX_FORMAT) as target:
        renamed = []
        for member, data in members:
            parts = member.name.split("/", 1)
            member.name = base + ("/" + parts[1] if len(parts) > 1 else "")
            renamed.append((member, data))
        for member, data in sorted(renamed, key=lambda item: item[0].name):
            member.mtime = epoch
            member.uid = member.gid = 0
            member.uname = member.gname = ""
            member.mode = mode_of(member.mode, member.isdir())
            member.pax_headers = {}
            target.addfile(member, io.BytesIO(data) if data is not None else None)
    path = os.path.join(out_dir, base + ".tar.gz")
    with open(path, "wb") as file:
        with gzip.GzipFile(filename="", mode="wb", fileobj=file, mtime=0,
                           compresslevel=9) as compressed:
            compressed.write(buffer.getvalue())
else:
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # zip's times start in 1980
    path = os.path.join(out_dir, os.path.basename(raw))
    with zipfile.ZipFile(raw) as source, zipfile.ZipFile(path, "w") as target:
        for entry in source.infolist():  # the wheel's own order: its RECORD last
            info = zipfile.ZipInfo(entry.filename, date_time=stamp)
            info.create_system = 3
            info.external_attr = mode_of(entry.external_attr >> 16, entry.is_dir()) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            target.writestr(info, source.read(entry), compresslevel=9)
print(path)
EOF
}

sdist=$(normalize sdist "$(ls "$work"/sdist/*.tar.gz)" "$out_dir")

# The wheel from the sdist, as an installer would build it.
mkdir "$work/unpacked"
tar -xzf "$sdist" -C "$work/unpacked"
unpacked=$(ls -d "$work"/unpacked/*/)
(cd "$unpacked" && "$python" -m build --no-isolation --wheel --outdir "$work/wheel" .) \
  > "$work/wheel.log" 2>&1 || { cat "$work/wheel.log" >&2; exit 1; }
wheel=$(normalize wheel "$(ls "$work"/wheel/*.whl)" "$out_dir")

echo "wrote $sdist"
echo "wrote $wheel"
