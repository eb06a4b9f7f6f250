"""Pictures of the adventure board around the level's cells: the 15 border pieces
share/border/Tile_<code>@2x.png. A piece is laid centred on a corner of the grid; bit 0 of its
code is the cell above left of that corner, bit 1 above right, bit 2 below left, bit 3 below
right, each set when that cell is on the board. It fills its board quarters with the board's
backdrop and rims them, so the pieces of all corners together outline any board shape.

`tools/content/board.py preview <level> <file.png>` draws a level's starting board (the map's
pieces, random candies left grey) to look at a level without the game."""

import sys

import numpy as np
from PIL import Image

from common import res, save_png

CELL = 70  # pixels of a 35-point cell at content scale 2
HALF = CELL // 2
RIM = 9     # pixels of rim outside the board
SUPER = 4   # supersampling for smooth edges

BACKDROP = np.array([92, 44, 110, 215], dtype=float)  # deep plum under the cells
RIM_COLOUR = np.array([255, 246, 252, 255], dtype=float)
RIM_SHADE = np.array([214, 120, 180, 255], dtype=float)


def border(code):
    n = CELL * SUPER
    h = HALF * SUPER
    ys, xs = np.mgrid[0:n, 0:n] + 0.5
    # Quarters of the piece, in image coordinates (y down): bit 0 top left, 1 top right,
    # 2 bottom left, 3 bottom right.
    quarters = [(0, 0), (h, 0), (0, h), (h, h)]
    dist = np.full((n, n), np.inf)
    for bit, (qx, qy) in enumerate(quarters):
        if not code & (1 << bit):
            continue
        # The quarter stands for a whole cell reaching past the piece's edges.
        x0, x1 = (-np.inf, h) if qx == 0 else (h, np.inf)
        y0, y1 = (-np.inf, h) if qy == 0 else (h, np.inf)
        dx = np.maximum(np.maximum(x0 - xs, xs - x1), 0)
        dy = np.maximum(np.maximum(y0 - ys, ys - y1), 0)
        dist = np.minimum(dist, np.hypot(dx, dy))
    inside = dist <= 0
    rim = RIM * SUPER
    out = np.zeros((n, n, 4))
    out[inside] = BACKDROP
    ring = (dist > 0) & (dist <= rim)
    t = (dist[ring] / rim)[:, None]
    out[ring] = RIM_COLOUR * (1 - t) + RIM_SHADE * t
    img = Image.fromarray(out.astype(np.uint8), "RGBA")
    return img.resize((CELL, CELL), Image.LANCZOS)


def main():
    for code in range(1, 16):
        save_png(res("share", "border", f"Tile_{code}@2x.png"), border(code))
    print("board: 15 border pieces in Resources/share/border")


def preview(level, path):
    import levels
    lv = levels.design(level)
    frames = levels.load_frames()
    img = Image.new("RGBA", (11 * CELL, 11 * CELL), (40, 20, 60, 255))

    def on(x, y):
        return (x, y) in lv.cells
    for c in range(10):
        for r in range(10):
            code = on(c - 1, r) | on(c, r) << 1 | on(c - 1, r - 1) << 2 | on(c, r - 1) << 3
            if code:
                px, py = CELL + c * CELL - HALF, CELL + (9 - r) * CELL - HALF
                img.alpha_composite(border(code), (px, py))
    for (x, y) in lv.cells:
        px, py = CELL + x * CELL, CELL + (8 - y) * CELL
        shade = (255, 236, 246, 190) if (x % 2) == ((8 - y) % 2) else (246, 210, 232, 190)
        img.alpha_composite(Image.new("RGBA", (CELL, CELL), shade), (px, py))
        p = lv.start.get((x, y))
        name = levels.frame_of(p) if p else None
        frame = frames.get(name) if name else None
        if frame:
            img.alpha_composite(frame.resize((CELL - 6, CELL - 6)), (px + 3, py + 3))
        if (x, y) in lv.iced:
            img.alpha_composite(frames["k_bzz.png"].resize((CELL - 6, CELL - 6)), (px + 3, py + 3))
    img.save(path)


if __name__ == "__main__":
    if sys.argv[1:2] == ["preview"]:
        preview(int(sys.argv[2]), sys.argv[3])
    else:
        main()
