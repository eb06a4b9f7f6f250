"""Digit atlases: one row of fixed-size cells, one glyph a cell, from a first character on.
The glyphs share one baseline and are centred in their cells."""

from dataclasses import replace

from PIL import Image

from common import res, save_png
from common import FONT_CONDENSED_BOLD
from textstyle import Style, render

ATLASES = [
    # path, characters, cell width and height in pixels, style
    ("share/digit_score.png", "0123456789", 16, 28,
     Style(size=24, top=(255, 255, 255, 255), bottom=(255, 236, 180, 255),
           outline=(96, 36, 110, 255), outline_width=2, face=FONT_CONDENSED_BOLD)),
    ("share/digit_left_count.png", "0123456789", 26, 40,
     Style(size=34, top=(255, 250, 170, 255), bottom=(255, 160, 30, 255),
           outline=(120, 40, 20, 255), outline_width=3, face=FONT_CONDENSED_BOLD)),
    ("share/digit_bowl_count.png", "/0123456789", 22, 36,
     Style(size=30, top=(255, 255, 210, 255), bottom=(255, 200, 40, 255),
           outline=(130, 60, 10, 255), outline_width=3, face=FONT_CONDENSED_BOLD)),
]


def fits(chars, cell_w, cell_h, style):
    glyphs = [render(c, style) for c in chars]
    # Height is judged on the digits: a slash that reaches below them may be cut at the edge.
    digits = [g for g, c in zip(glyphs, chars) if c.isdigit()]
    top = min(t for _im, _l, t, _a in digits)
    bottom = max(t + im.size[1] for im, _l, t, _a in digits)
    return all(im.size[0] <= cell_w for im, _l, _t, _a in glyphs) and bottom - top <= cell_h


def fitted(chars, cell_w, cell_h, style):
    """The style at the largest font size whose glyphs all fit their cells."""
    size = cell_h
    while size > 6 and not fits(chars, cell_w, cell_h, replace(style, size=size)):
        size -= 1
    return replace(style, size=size)


def make_atlas(chars, cell_w, cell_h, style):
    style = fitted(chars, cell_w, cell_h, style)
    glyphs = [render(c, style) for c in chars]
    # One baseline for the whole row: centre the tallest digit run vertically.
    tops = [t for (_im, _l, t, _a), c in zip(glyphs, chars) if c.isdigit()]
    bottoms = [t + im.size[1] for (im, _l, t, _a), c in zip(glyphs, chars) if c.isdigit()]
    top, bottom = min(tops), max(bottoms)
    baseline = (cell_h - (bottom - top)) // 2 - top
    atlas = Image.new("RGBA", (cell_w * len(chars), cell_h))
    for i, (im, _l, t, _a) in enumerate(glyphs):
        w, h = im.size
        if w > cell_w:
            raise SystemExit(f"glyph {chars[i]!r} is {w} px wide, more than its cell of {cell_w}")
        x = i * cell_w + (cell_w - w) // 2
        atlas.alpha_composite(im.crop((0, max(0, -(baseline + t)), w, min(h, cell_h - (baseline + t)))),
                              (x, max(0, baseline + t)))
    return atlas


def main():
    for path, chars, w, h, style in ATLASES:
        save_png(res(path), make_atlas(chars, w, h, style))
    print(f"digits: {len(ATLASES)} atlases")


if __name__ == "__main__":
    main()
