"""Images: every art/res/<path>.svg becomes Resources/<path>.png, rendered at twice the
SVG's width and height (which are in points). Localized pictures sit under
art/res/share/Localized_en/ and art/res/share/Localized_zh/ like any other path."""

import os

from common import ART, art, res, render_svg, save_png, walk_files


def main():
    base = art("res")
    names = walk_files(base, ".svg")
    for name in names:
        image = render_svg(os.path.join(base, name))
        save_png(res(name[:-4] + ".png"), image)
    print(f"images: {len(names)} rendered")


if __name__ == "__main__":
    main()
