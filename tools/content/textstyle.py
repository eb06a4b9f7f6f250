"""Candy-style glyph rendering shared by the bitmap fonts and the digit atlases: a vertical
gradient fill, an outline and a drop shadow, composed from PIL/FreeType masks."""

from dataclasses import dataclass, replace

from PIL import Image, ImageChops, ImageDraw, ImageFont

from common import FONT_BOLD, FONT_CJK


@dataclass(frozen=True)
class Style:
    size: int                 # font size in pixels
    top: tuple                # fill colour at the cap height (RGBA)
    bottom: tuple             # fill colour at the baseline (RGBA)
    outline: tuple            # outline colour (RGBA)
    outline_width: int        # pixels
    shadow: tuple = (0, 0, 0, 0)
    shadow_dy: int = 0        # pixels down
    cjk_scale: float = 0.96   # CJK glyphs look bigger than Latin ones at the same size
    face: str = FONT_BOLD     # the Latin face


_fonts = {}


def font_for(ch, style):
    """DejaVu Sans Bold for Latin, symbols and punctuation; WenQuanYi for CJK and full-width forms."""
    cjk = ord(ch) >= 0x2E80
    key = (cjk, style.size, style.face)
    if key not in _fonts:
        if cjk:
            _fonts[key] = ImageFont.truetype(FONT_CJK, round(style.size * style.cjk_scale), index=0)
        else:
            _fonts[key] = ImageFont.truetype(style.face, style.size)
    return _fonts[key]


def line_metrics(style):
    """(ascent, descent) of the Latin face in pixels, the frame every glyph is placed in."""
    return ImageFont.truetype(style.face, style.size).getmetrics()


def _gradient(size, top_y, bottom_y, top, bottom):
    w, h = size
    img = Image.new("RGBA", size)
    px = []
    for y in range(h):
        t = 0.0 if bottom_y == top_y else min(1.0, max(0.0, (y - top_y) / (bottom_y - top_y)))
        px.append(tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    for y, c in enumerate(px):
        img.paste(c, (0, y, w, y + 1))
    return img


def _coloured(mask, colour):
    layer = Image.new("RGBA", mask.size, colour[:3] + (0,))
    alpha = mask.point(lambda v: v * colour[3] // 255)
    layer.putalpha(alpha)
    return layer


def render(ch, style):
    """Renders one glyph. Returns (image, left, top, advance): the image's top-left corner sits
    at (left, top) from the pen position on the baseline; advance is the pen's step."""
    font = font_for(ch, style)
    # The CJK face has no bold weight: its strokes are thickened to stand beside DejaVu Bold.
    bold = max(1, round(style.size / 30)) if ord(ch) >= 0x2E80 else 0
    sw = style.outline_width + bold
    l, t, r, b = font.getbbox(ch, anchor="ls", stroke_width=sw)
    margin = 1
    l -= margin
    t -= margin
    r += margin
    b += margin + style.shadow_dy
    w, h = max(1, r - l), max(1, b - t)
    origin = (-l, -t)
    outline = Image.new("L", (w, h))
    ImageDraw.Draw(outline).text(origin, ch, font=font, anchor="ls", fill=255, stroke_width=sw, stroke_fill=255)
    fill = Image.new("L", (w, h))
    ImageDraw.Draw(fill).text(origin, ch, font=font, anchor="ls", fill=255, stroke_width=bold, stroke_fill=255)

    ascent, _ = line_metrics(style)
    cap_top = -t - round(ascent * 0.75)
    image = Image.new("RGBA", (w, h))
    if style.shadow_dy and style.shadow[3]:
        shadow = ImageChops.offset(outline, 0, style.shadow_dy)
        image.alpha_composite(_coloured(shadow, style.shadow))
    image.alpha_composite(_coloured(outline, style.outline))
    grad = _gradient((w, h), cap_top, -t, style.top, style.bottom)
    grad.putalpha(ImageChops.multiply(grad.getchannel("A"), fill))
    image.alpha_composite(grad)
    advance = round(font.getlength(ch)) + sw + bold
    return image, l, t, advance
