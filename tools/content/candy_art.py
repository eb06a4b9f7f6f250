"""Writes the SVG sources of the adventure candy sheet, art/sheets/candy/<frame>.svg, in the
classic gems' style (a radial body, a rim shade, a shine and a dark outline). Each colour has its
own shape; specials, obstacles and the pieces to collect are drawn unlike any candy. Run it after
changing the shapes below, then `tools/make-content sheets levels`."""

import os

from common import art, write_text

# Colour -> (light, mid, dark, outline) and the shape of each candy colour.
COLOURS = {
    1: ("#ffb3c1", "#ff3355", "#c0102e", "#8a0a22"),  # red heart
    2: ("#fff4b0", "#ffd21f", "#d99a00", "#8a6200"),  # yellow star
    3: ("#c8f7c0", "#3fcf4a", "#1d8f2a", "#135e1c"),  # green rounded square
    4: ("#bfe3ff", "#3399ff", "#1060c0", "#0a3f80"),  # blue drop
    5: ("#efc6ff", "#b04dff", "#7414c0", "#4c0a80"),  # purple diamond
    6: ("#ffd9b3", "#ff8a1f", "#d05a00", "#8a3a00"),  # orange hexagon
}
SHAPES = {
    1: "M32 57 C 22 49, 5 38, 5 21 C 5 11, 12 5, 20 5 C 25.5 5, 29.5 8, 32 12.5 "
       "C 34.5 8, 38.5 5, 44 5 C 52 5, 59 11, 59 21 C 59 38, 42 49, 32 57 Z",
    2: "M32 4 L39.5 22 L59 23.5 L44 36 L49 56 L32 45.5 L15 56 L20 36 L5 23.5 L24.5 22 Z",
    3: "M16 6 H48 Q58 6 58 16 V48 Q58 58 48 58 H16 Q6 58 6 48 V16 Q6 6 16 6 Z",
    4: "M32 4 C 40 16, 54 28, 54 40 C 54 52, 44 60, 32 60 C 20 60, 10 52, 10 40 "
       "C 10 28, 24 16, 32 4 Z",
    5: "M32 3 L59 32 L32 61 L5 32 Z",
    6: "M19 7 H45 L58 32 L45 57 H19 L6 32 Z",
    # Pieces drawn like candies but never tapped: soft round drops.
    7: "M32 6 C 50 6, 58 16, 58 32 C 58 48, 50 58, 32 58 C 14 58, 6 48, 6 32 C 6 16, 14 6, 32 6 Z",
}
EXTRA = {7: ("#e8e8e8", "#b0b0b0", "#707070", "#404040"),
         8: ("#f0d8c0", "#b08060", "#705030", "#402818"),
         9: ("#d0f0f0", "#60c0c0", "#308080", "#184848"),
         10: ("#f0f0c0", "#c0c060", "#808030", "#484818")}


def svg(body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" '
            f'viewBox="0 0 64 64">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def gradient(gid, light, mid, dark):
    return (f'<radialGradient id="{gid}" cx="0.38" cy="0.32" r="0.75">'
            f'<stop offset="0" stop-color="{light}"/><stop offset="0.45" stop-color="{mid}"/>'
            f'<stop offset="1" stop-color="{dark}"/></radialGradient>'
            '<radialGradient id="rim" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0.7" stop-color="#000" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0.18"/></radialGradient>')


def candy(path, colours, asleep=False):
    light, mid, dark, line = colours
    body = (f'<path d="{path}" fill="url(#body)"/><path d="{path}" fill="url(#rim)"/>'
            '<ellipse cx="22" cy="17" rx="7" ry="4" fill="#fff" fill-opacity="0.7" '
            'transform="rotate(-30 22 17)"/>'
            f'<path d="{path}" fill="none" stroke="{line}" stroke-width="3" '
            'stroke-linejoin="round"/>')
    if asleep:
        # Closed eyes and a night cap of blue tint: asleep candies stay put under powerups.
        body += (f'<path d="{path}" fill="#203060" fill-opacity="0.35"/>'
                 '<path d="M20 34 q4 4 8 0 M36 34 q4 4 8 0" stroke="#fff" stroke-width="2.5" '
                 'fill="none" stroke-linecap="round"/>'
                 '<text x="44" y="20" font-family="DejaVu Sans" font-weight="bold" '
                 'font-size="14" fill="#fff" stroke="#203060" stroke-width="1">z</text>')
    return svg(body, gradient("body", light, mid, dark))


def special(kind):
    """Specials: a shining white-gold core with what they clear drawn on it."""
    defs = gradient("body", "#ffffff", "#ffe680", "#ff9d00")
    ring = ('<circle cx="32" cy="32" r="27" fill="url(#body)" stroke="#7a3d00" '
            'stroke-width="3"/>')
    marks = {
        "thunder_s": '<path d="M36 8 L22 34 H31 L26 56 L42 28 H33 Z" fill="#3366ff" '
                     'stroke="#102060" stroke-width="2" stroke-linejoin="round"/>',
        "bomb": '<rect x="28" y="8" width="8" height="48" rx="3" fill="#e0204a"/>'
                '<rect x="8" y="28" width="48" height="8" rx="3" fill="#e0204a"/>'
                '<circle cx="32" cy="32" r="9" fill="#402030"/>',
        "cm": '<path d="M32 8 V56 M8 32 H56 M15 15 L49 49 M49 15 L15 49" stroke="#9a20e0" '
              'stroke-width="6" stroke-linecap="round"/><circle cx="32" cy="32" r="7" '
              'fill="#fff" stroke="#9a20e0" stroke-width="3"/>',
    }
    return svg(ring + marks[kind], defs)


def tile(fill, line, extra=""):
    return svg(f'<rect x="4" y="4" width="56" height="56" rx="9" fill="{fill}" '
               f'stroke="{line}" stroke-width="3"/>{extra}')


def cookie(layers):
    dots = ''.join(f'<circle cx="{x}" cy="{y}" r="3.5" fill="#5a3210"/>'
                   for x, y in ((22, 22), (40, 20), (30, 34), (44, 42), (20, 44)))
    body = '<circle cx="32" cy="32" r="26" fill="#d9a05b" stroke="#7a4a1a" stroke-width="3"/>'
    if layers >= 2:
        body = ('<circle cx="32" cy="34" r="27" fill="#b07a3a" stroke="#5a3210" '
                'stroke-width="3"/>') + body.replace('r="26"', 'r="22"')
    if layers == 3:
        return tile("#8a8a96", "#404048", '<path d="M10 22 H54 M10 42 H54 M26 4 V22 M40 22 '
                    'V42 M22 42 V60" stroke="#505058" stroke-width="3"/>'
                    '<circle cx="32" cy="32" r="9" fill="#d9a05b" stroke="#7a4a1a" '
                    'stroke-width="2"/>')
    return svg(body + dots)


def bread(kind):
    loaf = ('<path d="M8 40 C 8 18, 56 18, 56 40 V52 H8 Z" fill="#e8b070" stroke="#7a4a1a" '
            'stroke-width="3"/><path d="M20 30 q4 -6 8 0 M32 28 q4 -6 8 0" stroke="#a06a30" '
            'stroke-width="2.5" fill="none"/>')
    if kind == 1:
        loaf = ('<rect x="6" y="44" width="52" height="12" rx="4" fill="#fff2d0" '
                'stroke="#7a4a1a" stroke-width="3"/>') + loaf.replace("V52", "V46")
    if kind == 2:
        loaf = loaf.replace("#e8b070", "#a05a20") + \
            '<path d="M14 44 L24 38 L30 46 L40 38 L50 46" stroke="#4a2408" stroke-width="3" ' \
            'fill="none"/>'
    return svg(loaf)


def xr(n):
    """Pieces to bring down: wrapped sweets in the colour of candy n."""
    light, mid, dark, line = COLOURS[n]
    return svg(f'<path d="M4 20 L18 28 V36 L4 44 Z M60 20 L46 28 V36 L60 44 Z" fill="{mid}" '
               f'stroke="{line}" stroke-width="2.5" stroke-linejoin="round"/>'
               f'<ellipse cx="32" cy="32" rx="16" ry="14" fill="url(#body)" stroke="{line}" '
               'stroke-width="3"/><path d="M22 26 L42 38 M22 38 L42 26" stroke="#fff" '
               'stroke-width="3" stroke-opacity="0.7"/>', gradient("body", light, mid, dark))


def main():
    frames = {}
    for c, colours in COLOURS.items():
        frames[f"v{c}_0"] = candy(SHAPES[c], colours)
        frames[f"v{c}_1"] = candy(SHAPES[c], colours, asleep=True)
        frames[f"candy{c}"] = xr(c)
    for c, colours in EXTRA.items():
        frames[f"v{c}_0"] = candy(SHAPES[7], colours)
    for kind in ("thunder_s", "bomb", "cm"):
        frames[kind] = special(kind)
    frames["k_nl"], frames["k_nl_1"], frames["k_nl_2"] = cookie(1), cookie(2), cookie(3)
    for i in range(3):
        frames[f"bread_{i}"] = bread(i)
    frames["K_qkl"] = svg('<path d="M8 14 Q8 8 14 8 H50 Q56 8 56 14 V50 Q56 56 50 56 H14 '
                          'Q8 56 8 50 Z" fill="#6a3a1e" stroke="#2e160a" stroke-width="3"/>'
                          '<path d="M8 24 H56 M8 40 H56 M24 8 V56 M40 8 V56" stroke="#4a2410" '
                          'stroke-width="3"/><path d="M14 14 H20" stroke="#b07850" '
                          'stroke-width="3" stroke-linecap="round"/>')
    frames["k_bzz"] = svg('<rect x="3" y="3" width="58" height="58" rx="10" fill="#d8f4ff" '
                          'fill-opacity="0.55" stroke="#ffffff" stroke-width="3"/>'
                          '<path d="M12 20 L24 12 M10 36 L30 14 M40 54 L54 40" stroke="#fff" '
                          'stroke-width="3" stroke-linecap="round" stroke-opacity="0.9"/>')
    frames["cake"] = svg('<path d="M8 30 H56 V54 H8 Z" fill="#ffe0ec" stroke="#a03060" '
                         'stroke-width="3"/><path d="M8 30 Q16 38 24 30 Q32 38 40 30 Q48 38 56 '
                         '30 Q56 18 32 18 Q8 18 8 30 Z" fill="#ff6fa0" stroke="#a03060" '
                         'stroke-width="3"/><rect x="30" y="6" width="4" height="12" '
                         'fill="#4aa0ff"/><circle cx="32" cy="5" r="3" fill="#ffcc00"/>')
    frames["donut"] = svg('<circle cx="32" cy="32" r="26" fill="#d9a05b" stroke="#7a4a1a" '
                          'stroke-width="3"/><circle cx="32" cy="30" r="21" fill="#ff86c0"/>'
                          '<circle cx="32" cy="32" r="9" fill="#fff" stroke="#7a4a1a" '
                          'stroke-width="3"/><path d="M18 22 l4 2 M42 18 l3 3 M46 36 l-4 2 '
                          'M20 40 l3 -3" stroke="#fff" stroke-width="2.5" '
                          'stroke-linecap="round"/>')
    for name, text in frames.items():
        write_text(art("sheets", "candy", name + ".svg"), text)
    print(f"candy art: {len(frames)} frames in art/sheets/candy")


if __name__ == "__main__":
    main()
