"""Bitmap fonts in the AngelCode text format (.fnt beside its page PNGs), sizes in pixels at
twice the point size. The glyph set is printable ASCII (page 0, NAME.png) plus every character
of the Chinese texts (the pages after it, NAME_1.png ...), so new texts only need a re-run. Also
copies the TTF files for system-font labels."""

import os
import shutil

from PIL import Image

from common import FONT_BOLD, FONT_CJK, FONT_REGULAR, pack, res, save_png, write_bytes, write_text
from textstyle import Style, line_metrics, render
import texts

FONTS = [
    # name, style: the title font for banners and dialog titles, the button font for captions
    ("fonts/title", Style(size=56, top=(255, 255, 255, 255), bottom=(255, 232, 246, 255),
                          outline=(226, 52, 124, 255), outline_width=5,
                          shadow=(110, 20, 80, 200), shadow_dy=4)),
    ("fonts/button", Style(size=34, top=(255, 255, 255, 255), bottom=(255, 246, 224, 255),
                           outline=(120, 40, 60, 210), outline_width=3,
                           shadow=(60, 10, 30, 110), shadow_dy=2)),
    # the adventure dialogs' button captions: the same letters with a deeper plum outline, so
    # white titles stand out on the candy-coloured buttons
    ("passmode_font/font_button", Style(size=34, top=(255, 255, 255, 255),
                                        bottom=(255, 240, 250, 255),
                                        outline=(96, 24, 84, 220), outline_width=3,
                                        shadow=(50, 6, 40, 120), shadow_dy=2)),
]

def glyph_sets():
    """Printable ASCII, then every other character of the Chinese texts: the first goes on page
    0, so a game in English reads and decodes that page only."""
    return [chr(c) for c in range(0x20, 0x7F)], texts.cjk_characters()


def pack_pages(sizes, page_w, page_h, padding=2):
    """Shelf packing, tallest first, onto as many pages of one size as it takes; returns
    (page, x, y) in input order and the number of pages."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    positions = [None] * len(sizes)
    page, x, y, shelf = 0, padding, padding, 0
    for i in order:
        w, h = sizes[i]
        if x + w + padding > page_w:
            x, y, shelf = padding, y + shelf + padding, 0
        if y + h + padding > page_h:
            page, x, y, shelf = page + 1, padding, padding, 0
        positions[i] = (page, x, y)
        x += w + padding
        shelf = max(shelf, h)
    return positions, (page + 1 if sizes else 0)


def make_font(name, style):
    first, rest = glyph_sets()
    chars = first + rest
    glyphs = [render(c, style) for c in chars]
    ascent, descent = line_metrics(style)
    pad = style.outline_width
    base = ascent + pad
    line_height = ascent + descent + 2 * pad + style.shadow_dy
    sizes = [g[0].size for g in glyphs]
    # Page 0 holds the first set: its size is the narrower or wider page that holds it with
    # the least waste, its height only what the glyphs take (every renderer takes textures of
    # any size, and every pixel of the page is decoded), and every further page has that size.
    layouts = []
    for page_w in (512, 1024, 2048):
        _positions, (_w, h) = pack(sizes[:len(first)], max_width=page_w)
        page_h = (h + 3) // 4 * 4
        layouts.append((page_w * page_h, page_w, page_h))
    _area, page_w, page_h = min(layouts)
    positions, _count = pack_pages(sizes[:len(first)], page_w, page_h)
    more, more_pages = pack_pages(sizes[len(first):], page_w, page_h)
    positions += [(page + 1, x, y) for page, x, y in more]
    page_count = 1 + more_pages
    pages = [Image.new("RGBA", (page_w, page_h)) for _ in range(page_count)]
    stem = os.path.basename(name)
    files = [f"{stem}.png"] + [f"{stem}_{n}.png" for n in range(1, page_count)]
    lines = [
        f'info face="{stem}" size={style.size} bold=1 italic=0 charset="" unicode=1 '
        f'stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 outline={style.outline_width}',
        f"common lineHeight={line_height} base={base} scaleW={page_w} scaleH={page_h} "
        f"pages={page_count} packed=0",
    ]
    lines += [f'page id={n} file="{file}"' for n, file in enumerate(files)]
    lines.append(f"chars count={len(chars)}")
    for ch, (im, left, top, advance), (page, x, y) in zip(chars, glyphs, positions):
        gw, gh = im.size
        if ch == " ":
            gw = gh = 0
        else:
            pages[page].alpha_composite(im, (x, y))
        lines.append(f"char id={ord(ch)} x={x} y={y} width={gw} height={gh} "
                     f"xoffset={left} yoffset={base + top} xadvance={advance} page={page} "
                     f"chnl=15")
    folder = os.path.dirname(res(name))
    for old in os.listdir(folder):
        if old.startswith(stem + "_") and old.endswith(".png") and old not in files:
            os.remove(os.path.join(folder, old))
    for image, file in zip(pages, files):
        save_png(os.path.join(folder, file), image)
    write_text(res(name + ".fnt"), "\n".join(lines) + "\n")
    return len(chars), page_count, (page_w, page_h)


LICENSES = """Fonts shipped with Wundo

DejaVuSans.ttf, DejaVuSans-Bold.ttf (also the source of the bitmap fonts' Latin glyphs,
with DejaVuSansCondensed-Bold for the digit atlases)
  DejaVu fonts, Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved. Bitstream Vera is a
  trademark of Bitstream, Inc. DejaVu changes are in the public domain. Glyphs imported from
  Arev fonts are Copyright (c) 2006 by Tavmjong Bah.
  License: the Bitstream Vera font licence with the Arev additions (free to use, copy, modify
  and redistribute, also embedded in software; modified fonts must be renamed). Full text:
  https://dejavu-fonts.github.io/License.html

wqy-microhei.ttc (also the source of the Chinese glyphs of the bitmap fonts)
  WenQuanYi Micro Hei, Copyright (c) 2008-2009 The WenQuanYi Project Board of Trustees,
  Qianqian Fang and mozbug; based on the Droid Sans fonts, Copyright (c) 2006-2008 Google
  Corporation and Ascender Corp.
  License: Apache License 2.0, or GPL version 3 or later with the font exception.
  Full text: https://www.apache.org/licenses/LICENSE-2.0
"""


def copy_ttfs():
    for src in (FONT_REGULAR, FONT_BOLD, FONT_CJK):
        with open(src, "rb") as f:
            write_bytes(res("fonts", os.path.basename(src)), f.read())
    write_text(res("fonts", "LICENSES.txt"), LICENSES)


def main():
    for name, style in FONTS:
        count, pages, size = make_font(name, style)
        print(f"fonts: {name}.fnt, {count} glyphs on {pages} pages of {size[0]}x{size[1]}")
    copy_ttfs()


if __name__ == "__main__":
    main()
