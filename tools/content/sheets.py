"""Sprite sheets: every folder art/sheets/<sheet>/ becomes Resources/<sheet>.png and
Resources/<sheet>.plist. Each SVG inside, at <frame>.svg, is one frame named <frame>.png,
rendered at twice its size in points. Frames are packed in shelves, 2 px apart, unrotated and
untrimmed, and listed in the usual frames/metadata property list."""

import os

from PIL import Image

from common import art, res, render_svg, save_png, write_plist, walk_files, pack

# Sheets written somewhere else than Resources/<sheet>.
OUTPUT = {"candy": "share/candy", "thunder": "ani/thunder"}

def make_sheet(sheet):
    base = art("sheets", sheet)
    names = walk_files(base, ".svg")
    images = [render_svg(os.path.join(base, n)) for n in names]
    positions, size = pack([im.size for im in images])
    atlas = Image.new("RGBA", size, (0, 0, 0, 0))
    frames = {}
    for name, im, (x, y) in zip(names, images, positions):
        atlas.paste(im, (x, y))
        w, h = im.size
        frames[name[:-4] + ".png"] = {
            "frame": f"{{{{{x},{y}}},{{{w},{h}}}}}",
            "offset": "{0,0}",
            "rotated": False,
            "sourceSize": f"{{{w},{h}}}",
        }
    out = OUTPUT.get(sheet, sheet)
    png = os.path.basename(out) + ".png"
    save_png(res(out + ".png"), atlas)
    write_plist(res(out + ".plist"), {
        "frames": frames,
        "metadata": {"format": 2, "textureFileName": png, "size": f"{{{size[0]},{size[1]}}}"},
    })
    return len(names)


def main():
    base = art("sheets")
    sheets = sorted(d for d in os.listdir(base) if os.path.isdir(os.path.join(base, d)))
    counts = [make_sheet(s) for s in sheets]
    print(f"sheets: {', '.join(f'{s} ({c} frames)' for s, c in zip(sheets, counts))}")


if __name__ == "__main__":
    main()
