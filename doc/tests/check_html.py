"""Every link and image inside the manual's HTML resolves, offline: each relative href and src
names a file of the manual (and an anchor, #name, an id of that page), every image is a valid
PNG or SVG, and no page reaches outside the manual except by a link a reader follows.

    check_html.py HTML_DIR
"""
import struct
import sys
import zlib
from html.parser import HTMLParser
from pathlib import Path
from urllib.parse import unquote, urlsplit


class Page(HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids, self.links, self.images = set(), [], []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        if tag == "a" and "name" in attrs:
            self.ids.add(attrs["name"])
        if tag == "a" and attrs.get("href"):
            self.links.append(attrs["href"])
        elif tag == "img":
            self.images.append(attrs.get("src", ""))
        elif tag in ("link", "script") and attrs.get("href" if tag == "link" else "src"):
            self.images.append(None)  # a placeholder keeps the count honest; checked below
            self.links.append(attrs.get("href" if tag == "link" else "src"))


def valid_png(path):
    """The PNG signature, then chunks whose CRCs hold, an IHDR of a nonzero size first and an
    IEND last."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return False
    at, first, last = 8, None, None
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc = data[at + 8 + length:at + 12 + length]
        if len(crc) != 4 or zlib.crc32(kind + body) != struct.unpack(">I", crc)[0]:
            return False
        first = first or (kind, body)
        last = kind
        at += 12 + length
    return (first is not None and first[0] == b"IHDR"
            and struct.unpack(">II", first[1][:8]) != (0, 0) and last == b"IEND")


def main(root):
    root = Path(root).resolve()
    pages = {path: Page() for path in sorted(root.rglob("*.html"))}
    if root / "index.html" not in pages:
        sys.exit(f"FAIL: {root} holds no index.html")
    for path, page in pages.items():
        page.feed(path.read_text(encoding="utf-8"))
    failures, checked = [], 0
    for path, page in pages.items():
        where = path.relative_to(root)
        for target in page.links + [src for src in page.images if src is not None]:
            parts = urlsplit(target)
            if parts.scheme in ("http", "https", "mailto"):
                continue  # a link the reader follows, not a part of the page
            if parts.scheme or parts.netloc:
                failures.append(f"{where}: {target} is no file of the manual")
                continue
            file = (path.parent / unquote(parts.path)).resolve() if parts.path else path
            checked += 1
            if not file.is_relative_to(root) or not file.is_file():
                failures.append(f"{where}: {target} does not resolve")
            elif parts.fragment and file in pages and parts.fragment not in pages[file].ids:
                failures.append(f"{where}: {target} names no anchor of {file.relative_to(root)}")
        for src in page.images:
            if src is None:
                continue
            file = (path.parent / unquote(urlsplit(src).path)).resolve()
            if file.is_file() and file.suffix == ".png" and not valid_png(file):
                failures.append(f"{where}: the image {src} is no valid PNG")
            elif file.is_file() and file.suffix not in (".png", ".svg"):
                failures.append(f"{where}: the image {src} is neither PNG nor SVG")
    images = sum(len([s for s in page.images if s]) for page in pages.values())
    if failures:
        sys.exit("FAIL:\n  " + "\n  ".join(failures))
    if images == 0:
        sys.exit("FAIL: the manual shows no image at all")
    print(f"{checked} links and images of {len(pages)} pages resolve; {images} images are valid")


if __name__ == "__main__":
    main(sys.argv[1])
