"""Writes the SVG sources of the tutorial guide's pictures, art/res/share/yd1/<number>.svg, one
for each text number of the guide table (1 to 26, 1001 to 1004). Each is an 80 x 80 point tile
that shows the step with the game's own pieces: the candies and specials of art/sheets/candy/,
the powerup icons and the pointing hand, laid out below, with arrows, beams and crumbs drawn
here. No words, so one picture serves both languages. Run it after changing a layout below or
the art it borrows, then `tools/make-content images`."""

import os
import re

from common import art, write_text

SIZE = 160  # the tile in pixels: 80 points at the content scale


def _source(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    box = re.search(r'viewBox="0 0 ([0-9.]+) ([0-9.]+)"', text)
    body = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    return float(box.group(1)), float(box.group(2)), body


class Picture:
    def __init__(self):
        self.parts = []
        self.count = 0

    def _place(self, path, x, y, width):
        """The picture of `path` scaled to `width` pixels, its top-left corner at (x, y); ids
        are made unique so the borrowed gradients do not clash."""
        w, _, body = _source(path)
        self.count += 1
        prefix = f"p{self.count}_"
        body = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', body)
        body = re.sub(r'url\(#([^)]+)\)', lambda m: f'url(#{prefix}{m.group(1)})', body)
        body = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{prefix}{m.group(1)}"', body)
        s = width / w
        self.parts.append(f'<g transform="translate({x:g} {y:g}) scale({s:.4f})">{body}</g>')

    def candy(self, name, cx, cy, size=44):
        self._place(art("sheets", "candy", name + ".svg"), cx - size / 2, cy - size / 2, size)

    def prop(self, name, cx, cy, size=60):
        self._place(art("res", "images", "prop_" + name + ".svg"), cx - size / 2, cy - size / 2,
                    size)

    def star(self, cx, cy, size=80):
        self._place(art("res", "images", "win_star.svg"), cx - size / 2, cy - size / 2, size)

    def hand(self, tipx, tipy, width=50):
        """The pointing hand with its fingertip (the picture's top-left corner) at the point."""
        self._place(art("res", "share", "hand.svg"), tipx, tipy, width)

    def down_arrow(self, cx, cy, width=30):
        self._place(art("res", "passmode_images", "icon_down_arrow.svg"), cx - width / 2,
                    cy - width * 16 / 44, width)

    def arrow(self, x0, y0, x1, y1):
        """A fat pink arrow from one point to the other."""
        import math
        a = math.degrees(math.atan2(y1 - y0, x1 - x0))
        length = math.hypot(x1 - x0, y1 - y0)
        self.parts.append(
            f'<g transform="translate({x0:g} {y0:g}) rotate({a:.1f})">'
            f'<path d="M0 -5 H{length - 12:g} V-12 L{length:g} 0 L{length - 12:g} 12 V5 H0 Z" '
            'fill="#ff5fb8" stroke="#ffffff" stroke-width="3" stroke-linejoin="round" '
            'paint-order="stroke"/></g>')

    def beams(self, cx, cy, angles, length=150):
        """Glowing lines through a point, one per angle (0 across, 90 up and down)."""
        for a in angles:
            self.parts.append(
                f'<g transform="translate({cx:g} {cy:g}) rotate({a})">'
                f'<rect x="{-length / 2:g}" y="-9" width="{length:g}" height="18" rx="9" '
                'fill="#ffe36b" opacity="0.55"/>'
                f'<rect x="{-length / 2:g}" y="-3" width="{length:g}" height="6" rx="3" '
                'fill="#ffffff" opacity="0.9"/></g>')

    def burst(self, cx, cy, r=22):
        """A small star-shaped flash: something breaks or pops here."""
        import math
        points = []
        for i in range(16):
            rr = r if i % 2 == 0 else r * 0.45
            a = math.pi * i / 8
            points.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
        self.parts.append(f'<polygon points="{" ".join(points)}" fill="#fff3a8" '
                          'stroke="#ffb000" stroke-width="2" stroke-linejoin="round"/>')

    def crumbs(self, cx, cy, colour="#c98a4b"):
        for dx, dy, r in ((-22, 10, 5), (18, 14, 4), (-8, 22, 3), (24, -4, 3), (4, 26, 4)):
            self.parts.append(f'<circle cx="{cx + dx}" cy="{cy + dy}" r="{r}" fill="{colour}" '
                              'stroke="#7a4a1f" stroke-width="1.5"/>')

    def svg(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE // 2}" height="{SIZE // 2}" '
                f'viewBox="0 0 {SIZE} {SIZE}">\n'
                f'<rect x="4" y="4" width="{SIZE - 8}" height="{SIZE - 8}" rx="26" fill="#fff0f8" '
                'stroke="#ff9fd0" stroke-width="4"/>\n' + "\n".join(self.parts) + "\n</svg>\n")


def pair(p, name):
    p.candy(name, 52, 70, 50)
    p.candy(name, 104, 70, 50)
    p.hand(92, 84)


def grows_into(p, name, n, special):
    """n candies of one kind in rows at the top, an arrow down, the special they leave."""
    per_row = 5 if n > 5 else n
    rows = (n + per_row - 1) // per_row
    size = 24
    for i in range(n):
        r, c = divmod(i, per_row)
        left = 80 - (per_row - 1) * size / 2
        p.candy(name, left + c * size, 26 + r * size, size)
    top = 26 + rows * size
    p.arrow(80, top - 6, 80, top + 20)
    p.candy(special, 80, 124, 52)


def tap_prop(p, name):
    p.prop(name, 74, 70, 84)
    p.hand(96, 92)


def prop_into(p, name, special):
    p.prop(name, 40, 80, 56)
    p.arrow(70, 80, 98, 80)
    p.candy(special, 124, 80, 46)


def special_level(p, extra):
    p.star(80, 74, 100)
    extra(p)


PICTURES = {
    1: lambda p: pair(p, "v1_0"),
    2: lambda p: pair(p, "v2_0"),
    3: lambda p: (p.parts.append('<rect x="22" y="22" width="116" height="70" rx="18" '
                                 'fill="#3b1d5e" stroke="#ff6fb5" stroke-width="4"/>'),
                  p.candy("v1_0", 66, 57, 44),
                  p.parts.append('<circle cx="108" cy="57" r="15" fill="#3fcf4a" stroke="#ffffff" '
                                 'stroke-width="3"/><path d="M100 57 L106 64 L117 50" fill="none" '
                                 'stroke="#ffffff" stroke-width="5" stroke-linecap="round" '
                                 'stroke-linejoin="round"/>'),
                  p.candy("v1_0", 46, 124, 36), p.candy("v1_0", 80, 124, 36),
                  p.candy("v1_0", 114, 124, 36)),
    4: lambda p: grows_into(p, "v3_0", 5, "thunder_s"),
    5: lambda p: (p.beams(80, 80, [90]), p.candy("thunder_s", 80, 80, 56)),
    6: lambda p: grows_into(p, "v5_0", 8, "bomb"),
    7: lambda p: (p.beams(80, 80, [0, 90]), p.candy("bomb", 80, 80, 56)),
    8: lambda p: grows_into(p, "v4_0", 10, "cm"),
    9: lambda p: (p.beams(80, 80, [0, 90, 45, 135]), p.candy("cm", 80, 80, 56)),
    10: lambda p: (p.candy("k_nl", 96, 70, 60), p.burst(40, 70), p.candy("v1_0", 40, 70, 36),
                   p.crumbs(100, 110)),
    11: lambda p: tap_prop(p, "lollipop"),
    12: lambda p: (p.prop("lollipop", 38, 40, 48), p.burst(92, 88, 34),
                   p.candy("v3_0", 92, 88, 44), p.hand(106, 104, 42)),
    13: lambda p: (p.candy("v4_0", 72, 74, 66), p.candy("k_bzz", 72, 74, 66),
                   p.burst(118, 40, 18), p.burst(30, 118, 12)),
    14: lambda p: tap_prop(p, "thunder"),
    15: lambda p: prop_into(p, "thunder", "thunder_s"),
    16: lambda p: tap_prop(p, "bomb"),
    17: lambda p: prop_into(p, "bomb", "bomb"),
    18: lambda p: (p.candy("bread_1", 50, 70, 56), p.candy("bread_0", 112, 70, 50),
                   p.crumbs(84, 112, "#e8b060")),
    19: lambda p: tap_prop(p, "colorful"),
    20: lambda p: prop_into(p, "colorful", "cm"),
    21: lambda p: (p.candy("candy1", 80, 40, 52), p.down_arrow(80, 84, 34),
                   p.down_arrow(80, 106, 34),
                   p.parts.append('<rect x="30" y="126" width="100" height="10" rx="5" '
                                  'fill="#ff8a1f" stroke="#ffffff" stroke-width="2"/>')),
    22: lambda p: (p.candy("cake", 52, 80, 62), p.candy("donut", 112, 80, 56)),
    23: lambda p: (p.candy("K_qkl", 46, 80, 56), p.arrow(74, 80, 100, 80),
                   p.candy("v2_0", 126, 80, 44)),
    24: lambda p: p.candy("v2_1", 80, 80, 96),
    25: lambda p: (p.candy("k_nl_2", 52, 80, 60), p.candy("bread_2", 112, 80, 56)),
    26: lambda p: (p.candy("cm", 50, 50, 50), p.candy("bomb", 110, 50, 50),
                   p.candy("thunder_s", 50, 110, 50), p.candy("cake", 110, 110, 50)),
    1001: lambda p: special_level(p, lambda q: q.candy("v1_0", 122, 124, 40)),
    1002: lambda p: special_level(p, lambda q: q.candy("bomb", 122, 124, 40)),
    1003: lambda p: special_level(p, lambda q: q.prop("colorful", 122, 122, 46)),
    1004: lambda p: special_level(p, lambda q: (q.star(36, 128, 36), q.star(124, 128, 36))),
}


def main():
    for number, draw in PICTURES.items():
        p = Picture()
        draw(p)
        write_text(art("res", "share", "yd1", f"{number}.svg"), p.svg())
    print(f"guide art: {len(PICTURES)} pictures in art/res/share/yd1")


if __name__ == "__main__":
    main()
