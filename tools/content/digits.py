"""Digit atlases: one row of fixed-size cells, one glyph a cell, from a first character on.
The glyphs share one baseline and are centred in their cells. The cells are narrow for their
height (the score's are 8 x 14 points), so a glyph that would fit only at a small size is drawn
taller and narrowed instead, down to a given width factor: small numbers stay readable."""

from dataclasses import replace

from PIL import Image

from common import res, save_png
from common import FONT_CONDENSED_BOLD
from candy_art import COLOURS
from textstyle import Style, render

ATLASES = [
    # path, characters, cell width and height in pixels, narrowest width factor, style
    ("share/digit_score.png", "0123456789", 16, 28, 0.62,
     Style(size=24, top=(255, 255, 255, 255), bottom=(255, 236, 180, 255),
           outline=(96, 36, 110, 255), outline_width=2, face=FONT_CONDENSED_BOLD)),
    ("share/digit_left_count.png", "0123456789", 26, 40, 0.85,
     Style(size=34, top=(255, 250, 170, 255), bottom=(255, 160, 30, 255),
           outline=(120, 40, 20, 255), outline_width=3, face=FONT_CONDENSED_BOLD)),
    ("share/digit_bowl_count.png", "/0123456789", 22, 36, 0.85,
     Style(size=30, top=(255, 255, 210, 255), bottom=(255, 200, 40, 255),
           outline=(130, 60, 10, 255), outline_width=3, face=FONT_CONDENSED_BOLD)),
    # the numbers on the adventure map's level buttons
    ("share/text_guanka.png", "0123456789", 30, 54, 0.85,
     Style(size=46, top=(255, 255, 255, 255), bottom=(255, 238, 250, 255),
           outline=(150, 20, 96, 255), outline_width=4, face=FONT_CONDENSED_BOLD)),
]


def _rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5)) + (255,)


# The points of an adventure cell, one atlas per candy colour (15 x 20 points), white fading to
# the candy's colour inside the candy's outline colour.
for _colour, (_light, _mid, _dark, _line) in sorted(COLOURS.items()):
    ATLASES.append((f"share/score{_colour}.png", "0123456789", 30, 40, 0.8,
                    Style(size=36, top=(255, 255, 255, 255), bottom=_rgb(_light),
                          outline=_rgb(_line), outline_width=3, face=FONT_CONDENSED_BOLD)))


def narrowed(glyph, factor):
    if factor >= 1:
        return glyph
    im, l, t, a = glyph
    w = max(1, round(im.size[0] * factor))
    return im.resize((w, im.size[1]), Image.LANCZOS), l, t, a


def glyphs_at(chars, style, factor):
    return [narrowed(render(c, style), factor) for c in chars]


def fit_factor(chars, cell_w, cell_h, style, narrowest):
    """The width factor that makes every glyph fit its cell's width, or None when even the
    narrowest factor is not enough or the digits are taller than the cell."""
    glyphs = [render(c, style) for c in chars]
    # Height is judged on the digits: a slash that reaches below them may be cut at the edge.
    digits = [g for g, c in zip(glyphs, chars) if c.isdigit()]
    top = min(t for _im, _l, t, _a in digits)
    bottom = max(t + im.size[1] for im, _l, t, _a in digits)
    if bottom - top > cell_h:
        return None
    # A pixel of room each side, so neighbouring glyphs never touch.
    factor = min(1.0, (cell_w - 2) / max(im.size[0] for im, _l, _t, _a in glyphs))
    return factor if factor >= narrowest else None


def fitted(chars, cell_w, cell_h, narrowest, style):
    """The style at the largest font size whose glyphs fit their cells once narrowed by no more
    than `narrowest`, with the width factor they need."""
    size = cell_h
    while size > 6:
        factor = fit_factor(chars, cell_w, cell_h, replace(style, size=size), narrowest)
        if factor is not None:
            return replace(style, size=size), factor
        size -= 1
    return replace(style, size=size), 1.0


def make_atlas(chars, cell_w, cell_h, narrowest, style):
    style, factor = fitted(chars, cell_w, cell_h, narrowest, style)
    glyphs = glyphs_at(chars, style, factor)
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
    for path, chars, w, h, narrowest, style in ATLASES:
        save_png(res(path), make_atlas(chars, w, h, narrowest, style))
    print(f"digits: {len(ATLASES)} atlases")


if __name__ == "__main__":
    main()
