"""Shared helpers of the content tools: paths, deterministic writes, plists, SVG rendering."""

import os
import plistlib
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = os.path.join(ROOT, "art")
RES = os.path.join(ROOT, "Resources")

# Every image is made at twice its size in points.
SCALE = 2

FONT_REGULAR = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_CONDENSED_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
FONT_CJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def res(*parts):
    """Path of a file under Resources/."""
    return os.path.join(RES, *parts)


def art(*parts):
    """Path of a file under art/."""
    return os.path.join(ART, *parts)


def rel(path):
    """Path relative to the repository, for messages."""
    return os.path.relpath(path, ROOT)


def write_bytes(path, data):
    """Writes a file only when its content changes, so untouched outputs keep their dates."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    with open(path, "wb") as f:
        f.write(data)
    return True


def write_text(path, text):
    return write_bytes(path, text.encode("utf-8"))


def write_plist(path, value):
    """XML property list with sorted keys (plistlib sorts), stable across runs."""
    return write_bytes(path, plistlib.dumps(value, fmt=plistlib.FMT_XML, sort_keys=True))


def save_png(path, image):
    """Saves a PIL image as PNG without time stamps or other varying chunks."""
    import io
    buf = io.BytesIO()
    image.save(buf, format="PNG", optimize=True)
    return write_bytes(path, buf.getvalue())


def render_svg(svg_path, scale=SCALE):
    """Renders an SVG whose width/height are in points to a PIL RGBA image at `scale`."""
    import io
    from PIL import Image
    out = subprocess.run(["rsvg-convert", "--zoom", str(scale), "--format", "png", svg_path],
                         check=True, capture_output=True).stdout
    img = Image.open(io.BytesIO(out))
    img.load()
    return img.convert("RGBA")


def fail(msg):
    print("error: " + msg, file=sys.stderr)
    sys.exit(1)


def walk_files(base, suffix):
    """Files under `base` ending with `suffix`, as sorted paths relative to `base`."""
    found = []
    for dirpath, _dirs, files in os.walk(base):
        for name in files:
            if name.endswith(suffix):
                found.append(os.path.relpath(os.path.join(dirpath, name), base))
    return sorted(found)


def pack(sizes, max_width=1024, padding=2):
    """Shelf packing, tallest first; returns positions in input order and the sheet size."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    positions = [None] * len(sizes)
    x = y = padding
    shelf = 0
    width = 0
    for i in order:
        w, h = sizes[i]
        if w + 2 * padding > max_width:
            fail(f"frame {i} is wider than a sheet")
        if x + w + padding > max_width:
            x = padding
            y += shelf + padding
            shelf = 0
        positions[i] = (x, y)
        x += w + padding
        shelf = max(shelf, h)
        width = max(width, x)
    height = y + shelf + padding
    return positions, (width, height)
