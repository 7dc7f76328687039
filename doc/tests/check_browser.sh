#!/usr/bin/env bash
# The manual's pages as a reader's browser shows them, from the file system: a headless Chromium
# opens each page, its screenshot must not be blank (one colour), and every image of the page
# must have loaded (a page of ours holds the manual's page in a frame and writes, after load,
# each image's natural width into its own DOM, which Chromium dumps).
# Usage: check_browser.sh CHROMIUM PYTHON HTML_DIR WORK_DIR PAGE...
set -euo pipefail
chromium=$1 python=$2 html=$(realpath "$3") work=$4
shift 4
rm -rf "$work"
mkdir -p "$work/profile" "$work/home"
# Chromium keeps its crash reports and settings in the home folder, whatever its profile: here a
# folder of the test's own.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
browse() {
  # As root Chromium runs only without its sandbox.
  "$chromium" --headless --no-sandbox --disable-gpu --no-first-run \
    --user-data-dir="$work/profile" --allow-file-access-from-files --hide-scrollbars \
    --window-size=1200,900 "$@" 2>/dev/null
}
status=0
for page in "$@"; do
  name=${page//\//_}
  browse --screenshot="$work/$name.png" "file://$html/$page" >/dev/null
  cat >"$work/$name.probe.html" <<PROBE
<!DOCTYPE html><html><body><pre id="result">not loaded</pre>
<iframe id="page" src="file://$html/$page" width="1200" height="900"></iframe>
<script>
document.getElementById("page").addEventListener("load", function () {
  var images = this.contentDocument.images, lines = [];
  for (var i = 0; i < images.length; ++i) {
    var loaded = images[i].complete && images[i].naturalWidth > 0;
    lines.push((loaded ? "loaded " : "broken ") + images[i].src);
  }
  document.getElementById("result").textContent =
    "images " + images.length + "\n" + lines.join("\n");
});
</script></body></html>
PROBE
  browse --virtual-time-budget=5000 --dump-dom "file://$work/$name.probe.html" >"$work/$name.dom"
  "$python" - "$work/$name.png" "$work/$name.dom" "$page" <<'CHECK' || status=1
import html, re, struct, sys, zlib

screenshot, dom, page = sys.argv[1:4]
data = open(screenshot, "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{page}: no screenshot"
chunks, at = {}, 8
idat = b""
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    at += 12 + length
channels = {2: 3, 6: 4}[colour]
raw = zlib.decompress(idat)
stride = width * channels + 1
# Rows are filtered; the colours of unfiltered bytes are enough to tell a blank page, whose
# every row is one value repeated, from a page with text and pictures.
distinct = set()
for row in range(0, height, 7):
    line = raw[row * stride + 1:(row + 1) * stride]
    distinct.update(line[i:i + channels] for i in range(0, len(line), channels * 13))
result = re.search(r'<pre id="result">(.*?)</pre>', open(dom).read(), re.S)
text = html.unescape(result.group(1)) if result else "no result"
failures = []
if len(distinct) < 8:
    failures.append(f"the screenshot is blank ({len(distinct)} colours)")
if not text.startswith("images "):
    failures.append(f"the page did not load in the frame: {text}")
failures += [line for line in text.splitlines() if line.startswith("broken ")]
if failures:
    sys.exit(f"FAIL: {page}: " + "; ".join(failures))
print(f"{page}: the screenshot shows {len(distinct)} colours; {text.splitlines()[0]}, all loaded")
CHECK
done
exit $status
