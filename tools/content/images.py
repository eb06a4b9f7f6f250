"""Images: every art/res/<path>.svg becomes Resources/<path>.png, rendered at twice the
SVG's width and height (which are in points). Localized pictures sit under
art/res/share/Localized_en/ and art/res/share/Localized_zh/ like any other path. Every button picture (images/btn_*.svg)
also gets its pressed look, images/btn_*_pressed.png: the same picture, darker."""

import os

from common import ART, art, res, render_svg, save_png, walk_files


def pressed(image):
    """The pressed look of a button: colours at 78 %, alpha untouched."""
    r, g, b, a = image.split()
    dark = [band.point(lambda v: int(v * 0.78)) for band in (r, g, b)]
    from PIL import Image
    return Image.merge("RGBA", (*dark, a))


def main():
    base = art("res")
    names = walk_files(base, ".svg")
    for name in names:
        image = render_svg(os.path.join(base, name))
        save_png(res(name[:-4] + ".png"), image)
        if name.startswith("images/btn_"):
            save_png(res(name[:-4] + "_pressed.png"), pressed(image))
    print(f"images: {len(names)} rendered")


if __name__ == "__main__":
    main()
