"""The Python package's release files rewritten to the same bytes every time, for
python_release.sh (run with /usr/bin/python3, which has every module it imports).

normalize_python_release.py sdist RAW OUT_DIR | normalize_python_release.py wheel RAW OUT_DIR GLIBC:
the archive RAW rewritten into OUT_DIR with SOURCE_DATE_EPOCH's time stamps, fixed owners and
modes, and the sdist's folder named as its file; the wheel's extensions checked for what they
need of the system, and the wheel tagged manylinux_<GLIBC>_<machine> (its name, its WHEEL file
and that file's line in RECORD). Prints the path written.
"""
import base64
import gzip
import hashlib
import io
import os
import re
import struct
import sys
import tarfile
import time
import zipfile

# The libraries of the C library itself, which every glibc system has (the rest of what a
# manylinux wheel may take from the system is not wanted: the C++ runtime is linked in).
SYSTEM_LIBRARIES = {"libc.so.6", "libm.so.6", "libpthread.so.0", "libdl.so.2", "librt.so.1",
                    "ld-linux-x86-64.so.2", "ld-linux-aarch64.so.1"}


def elf_needs(data):
    """The DT_NEEDED libraries of a 64-bit little-endian ELF shared object and the symbol
    versions that it needs of them (its SHT_GNU_verneed section), read from the file itself."""
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        sys.exit("an extension of the wheel is no 64-bit little-endian ELF file")
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
    sections = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize)
                for i in range(shnum)]

    def string(section, offset):
        start = sections[section][4] + offset
        return data[start:data.index(b"\0", start)].decode()

    libraries, versions = [], []
    for _, kind_, _, _, offset, size, link, _, _, _ in sections:
        if kind_ == 6:  # SHT_DYNAMIC: (tag, value) pairs, DT_NEEDED = 1
            for at in range(offset, offset + size, 16):
                tag, value = struct.unpack_from("<qQ", data, at)
                if tag == 1:
                    libraries.append(string(link, value))
        elif kind_ == 0x6FFFFFFE:  # SHT_GNU_verneed: Verneed entries, each with its Vernaux
            at = offset
            while True:
                _, count, file, aux, following = struct.unpack_from("<HHIII", data, at)
                entry = at + aux
                for _ in range(count):
                    _, _, _, name, aux_next = struct.unpack_from("<IHHII", data, entry)
                    versions.append((string(link, file), string(link, name)))
                    entry += aux_next
                if following == 0:
                    break
                at += following
    return libraries, versions


def check_extension(name, data, glibc):
    """Stops unless the extension needs only the C library, at versions up to glibc's."""
    libraries, versions = elf_needs(data)
    others = sorted(set(libraries) - SYSTEM_LIBRARIES)
    if others:
        sys.exit(f"{name} needs {', '.join(others)}, beyond the C library: no manylinux wheel")
    baseline = tuple(int(part) for part in glibc.split("."))
    for library, version in versions:
        match = re.fullmatch(r"GLIBC_([0-9]+(?:\.[0-9]+)*)", version)
        if not match:
            sys.exit(f"{name} needs {version} of {library}, not the C library's")
        if tuple(int(part) for part in match.group(1).split(".")) > baseline:
            sys.exit(f"{name} needs {version} of {library}, newer than glibc {glibc}: no "
                     f"manylinux_{glibc.replace('.', '_')} wheel")
    newest = max((v for _, v in versions), key=lambda v: [int(p) for p in v[6:].split(".")],
                 default="no version")
    print(f"{name}: needs {', '.join(sorted(set(libraries)))}; newest {newest}", file=sys.stderr)


def record_hash(data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"sha256={digest},{len(data)}"


def mode_of(mode, is_dir):
    """A member's mode: executable (folders too) or not, nothing else of the build's."""
    return 0o755 if is_dir or mode & 0o111 else 0o644


def normalize_sdist(raw, out_dir, epoch):
    """The sdist RAW with its folder named as its file, as OUT_DIR/<name>-<version>.tar.gz."""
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
    return path


def normalize_wheel(raw, out_dir, epoch, glibc):
    """The wheel RAW, its extensions checked, tagged manylinux_<glibc>_<machine> in OUT_DIR."""
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # zip's times start in 1980
    base = os.path.basename(raw)
    match = re.fullmatch(r"(.+)-([^-]+)-([^-]+)-linux_([^-.]+)\.whl", base)
    if not match:
        sys.exit(f"{base} is not tagged for this system's platform linux_<machine>")
    tag = f"{match.group(2)}-{match.group(3)}-manylinux_{glibc.replace('.', '_')}_{match.group(4)}"
    old_tag = f"{match.group(2)}-{match.group(3)}-linux_{match.group(4)}"
    path = os.path.join(out_dir, f"{match.group(1)}-{tag}.whl")
    with zipfile.ZipFile(raw) as source:
        entries = [(entry, source.read(entry)) for entry in source.infolist()]
    contents = {}
    for entry, data in entries:
        if entry.filename.endswith(".so"):
            check_extension(entry.filename, data, glibc)
        if re.fullmatch(r"[^/]+\.dist-info/WHEEL", entry.filename):
            text = data.decode()
            if f"Tag: {old_tag}\n" not in text:
                sys.exit(f"{entry.filename} holds no line Tag: {old_tag}")
            data = text.replace(f"Tag: {old_tag}\n", f"Tag: {tag}\n").encode()
            wheel_file = entry.filename
        contents[entry.filename] = data
    # The WHEEL file's line in RECORD (path,sha256=...,size) for its new bytes.
    record = next(name for name in contents if re.fullmatch(r"[^/]+\.dist-info/RECORD", name))
    lines = contents[record].decode().splitlines(keepends=True)
    for k, line in enumerate(lines):
        if line.startswith(wheel_file + ","):
            lines[k] = f"{wheel_file},{record_hash(contents[wheel_file])}\n"
            break
    else:
        sys.exit(f"{record} lists no {wheel_file}")
    contents[record] = "".join(lines).encode()
    with zipfile.ZipFile(path, "w") as target:
        for entry, _ in entries:  # the wheel's own order: its RECORD last
            info = zipfile.ZipInfo(entry.filename, date_time=stamp)
            info.create_system = 3
            info.external_attr = mode_of(entry.external_attr >> 16, entry.is_dir()) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            target.writestr(info, contents[entry.filename], compresslevel=9)
    return path


def main():
    kind, raw, out_dir = sys.argv[1:4]
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    if kind == "sdist":
        print(normalize_sdist(raw, out_dir, epoch))
    else:
        print(normalize_wheel(raw, out_dir, epoch, sys.argv[4]))


if __name__ == "__main__":
    main()
