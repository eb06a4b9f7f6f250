"""Adventure levels: the catalogue share/stage.xml and one tile map share/map/<n>.tmx per level,
with the tile set image share/tiles/tiles.png the maps use. See docs/levels.md.

Every level is drawn from a seeded random generator, so a run reproduces the same files. How
much a level asks, its move budget and its star scores come from playing it: `wundo-levels play`
(tools/levels/, built with the game) plays every draw with the game's own rules, and the budget
is the one at which the strong bot wins the share of its games the level's place in the curve
asks for."""

import json
import math
import os
import plistlib
import random
import re
import shutil
import subprocess
import tempfile

from PIL import Image, ImageDraw

from common import ROOT, fail, res, rel, save_png, write_text

LEVELS = 160
SIZE = 9
TILE_PX = 70  # tile set tiles: 35-point cells at content scale 2
TILESET_COLUMNS = 8
TILESET_ROWS = 8

# Tile set ids (gids, first gid 1). The game reads them by number.
CELL_LIGHT, CELL_DARK, ICE = 1, 2, 3
QKL, COOKIE, COOKIE2, COOKIE_BLOCK = 4, 5, 6, 7
XR1, XR2, CAKE, DONUT = 9, 10, 11, 12
BREAD, BREAD2, BREAD3 = 13, 14, 15
COLOR_TILE = 16    # 17..22: a candy of colour 1..6 ("color" property)
SLEEP_TILE = 24    # 25..30: an asleep candy of colour 1..6 ("sleep" property)
PRODUCER, END, EXIT, BEGIN = 58, 59, 60, 61

# Piece types on the board.
S, BZ, CS = 1001, 1002, 1003
T_COOKIE, T_COOKIE2, T_COOKIE_BLOCK = 1007, 1008, 1009
T_BREAD, T_BREAD2, T_BREAD3 = 1021, 1022, 1023
T_QKL, T_XR1, T_XR2, T_CAKE, T_DONUT, T_ICE = 1031, 1101, 1102, 1301, 1302, 1201
BLOCK_TYPES = {QKL: T_QKL, COOKIE: T_COOKIE, COOKIE2: T_COOKIE2, COOKIE_BLOCK: T_COOKIE_BLOCK,
               XR1: T_XR1, XR2: T_XR2, CAKE: T_CAKE, DONUT: T_DONUT,
               BREAD: T_BREAD, BREAD2: T_BREAD2, BREAD3: T_BREAD3}

# What the tile set shows for each id (frame of share/candy.plist, or a drawing of our own).
TILE_FRAMES = {ICE: "k_bzz.png", QKL: "K_qkl.png", COOKIE: "k_nl.png", COOKIE2: "k_nl_1.png",
               COOKIE_BLOCK: "k_nl_2.png", XR1: "candy1.png", XR2: "candy2.png",
               CAKE: "cake.png", DONUT: "donut.png", BREAD: "bread_0.png",
               BREAD2: "bread_1.png", BREAD3: "bread_2.png"}
for _c in range(1, 7):
    TILE_FRAMES[COLOR_TILE + _c] = f"v{_c}_0.png"
    TILE_FRAMES[SLEEP_TILE + _c] = f"v{_c}_1.png"


# ---------------------------------------------------------------------------------------------
# Level design.

class Level:
    def __init__(self, n):
        self.n = n
        self.cells = set()
        self.kind = {}
        self.start = {}      # (x, y) -> piece placed by the map (candy or block layer)
        self.iced = set()
        self.colours = []
        self.objectives = []  # (type, count); counted types get their count from the map
        self.stagetype = 1
        self.move = 0
        self.stars = (0, 0, 0)


SHAPES = {
    "full": lambda x, y: True,
    "seven": lambda x, y: 1 <= x <= 7,
    "notched": lambda x, y: not ((x in (0, 8)) and (y in (0, 8))),
    "diamond": lambda x, y: abs(x - 4) + abs(y - 4) <= 6,
    "tower": lambda x, y: 1 <= x <= 7 and not (x in (1, 7) and y >= 6),
    "vase": lambda x, y: not (x in (0, 8) and y <= 2) and not (x in (0, 1, 7, 8) and y == 8),
    "wide": lambda x, y: y >= 1 and not (x in (0, 8) and y == 8),
    "cup": lambda x, y: not (3 <= x <= 5 and y >= 7),
}


def chapter(n):
    """What level n brings: a chapter starts every 20 levels from 41 with a new piece."""
    return min(7, (n - 1) // 20) if n > 40 else 0


# Cells the tutorial guide points at after a powerup's button: they must hold plain candies.
POWERUP_TARGETS = {8: (1, 3), 12: (3, 4), 16: (6, 3), 23: (1, 3)}


def design(n, load=1.0):
    """Level n; `load` scales how much its objectives ask for."""
    rng = random.Random(1000 + n)
    lv = Level(n)
    if n <= 5:
        shape = "seven" if n % 2 else "full"
    else:
        pool = ["full", "seven", "notched", "diamond"] + \
            (["tower", "vase", "wide", "cup"] if n > 15 else [])
        shape = pool[rng.randrange(len(pool))]
    test = SHAPES[shape]
    lv.cells = {(x, y) for x in range(SIZE) for y in range(SIZE) if test(x, y)}
    for x in range(SIZE):
        rows = sorted(y for (cx, y) in lv.cells if cx == x)
        if rows:
            lv.kind[(x, rows[-1])] = PRODUCER
            lv.kind[(x, rows[0])] = END

    lv.colours = [1, 2, 3, 4] if n <= 20 else [1, 2, 3, 4, 5] if n <= 120 else \
        [1, 2, 3, 4, 5] + ([6] if n % 3 == 0 else [])
    rng.shuffle(lv.colours)
    lv.colours.sort()
    if 101 <= n and n % 2 == 1:
        lv.stagetype = 2

    free = sorted(lv.cells - set(lv.kind) - {POWERUP_TARGETS.get(n)})
    xr_level = n >= 41 and n % 5 in (1, 3)
    used = sorted({x for x, _ in lv.cells})
    # The pieces to bring down start in every other column, which stays clear of obstacles;
    # they can slide into any column, so every column ends in an exit.
    exits = used[::2] if xr_level else []

    def take(k, rows=range(SIZE), avoid=()):
        # Nothing that stays put goes under a piece to bring down.
        spots = [xy for xy in free if xy[1] in rows and xy not in lv.start and xy not in avoid
                 and xy[0] not in exits]
        rng.shuffle(spots)
        return spots[:k]

    grow = (n - 1) / (LEVELS - 1)  # 0 at level 1, 1 at the last
    objectives = []
    colour_goal = max(6, int(load * (12 + 18 * grow + rng.randrange(5))))
    # Obstacles and pieces, by what the level has reached.
    if n >= 6 and n % 3 != 1:
        cookies = max(2, int(load * (3 + int(10 * grow) + rng.randrange(3))))
        for xy in take(cookies, rows=range(0, 6)):
            lv.start[xy] = (T_COOKIE2 if n >= 21 and rng.random() < 0.4 else T_COOKIE, 0)
        objectives.append((T_COOKIE, 0))
    if n >= 9 and (n % 3 != 0 or n == 9):
        ice = take(max(3, int(load * (5 + int(14 * grow) + rng.randrange(4)))))
        lv.iced = set(ice)
        objectives.append((T_ICE, 0))
    if n >= 21 and n % 4 == 1:
        for xy in take(2 + int(4 * grow), rows=range(2, 7)):
            lv.start[xy] = (rng.choice([T_BREAD, T_BREAD2]), 0)
    if xr_level:
        for x in used:
            bottom = min(y for (cx, y) in lv.cells if cx == x)
            lv.kind[(x, bottom)] = EXIT
        k = max(1, int(round(load * (2 + int(2 * grow)))))
        placed = 0
        for x in exits:
            top = max(y for (cx, y) in lv.cells if cx == x)
            xy = (x, min(top - 1, 3 + rng.randrange(3)))
            if placed < k and xy not in lv.start:
                lv.start[xy] = (T_XR1 if placed % 2 == 0 else T_XR2, 0)
                placed += 1
        n1 = (placed + 1) // 2
        if n1:
            objectives.append((T_XR1, n1))
        if placed - n1:
            objectives.append((T_XR2, placed - n1))
    if n >= 61 and n % 4 == 2:
        k = max(1, int(load * (2 + int(3 * grow))))
        for xy in take(k, rows=range(4, 8)):
            lv.start[xy] = (T_CAKE if rng.random() < 0.5 else T_DONUT, 0)
        for t in (T_CAKE, T_DONUT):
            c = sum(1 for p in lv.start.values() if p[0] == t)
            if c:
                objectives.append((t, c))
    if n >= 81 and n % 4 == 3:
        for xy in take(1 + int(2 * grow), rows=range(0, 3)):
            lv.start[xy] = (T_QKL, 0)
    if n >= 121 and n % 5 == 2 and not any(t == T_COOKIE for t, _ in objectives):
        for xy in take(2 + int(3 * grow), rows=range(1, 6)):
            lv.start[xy] = (rng.choice([T_COOKIE_BLOCK, T_BREAD3]), 0)
    # The iced cells must hold candies.
    lv.iced = {xy for xy in lv.iced if xy not in lv.start}
    if len(objectives) < 2 or n <= 5:
        wanted = 1 if n <= 3 or len(objectives) else 2
        for c in rng.sample(lv.colours, wanted):
            objectives.insert(0, (c, colour_goal // wanted + (5 if wanted == 1 else 0)))
    lv.objectives = objectives[:3]
    guided(lv)
    # The board builder counts the ice and the cookies it places for those objectives; the
    # file says the same numbers.
    cookies = sum(1 for p in lv.start.values() if p[0] in (T_COOKIE, T_COOKIE2, T_COOKIE_BLOCK))
    lv.objectives = [(t, len(lv.iced) if t == T_ICE else cookies if t == T_COOKIE else c)
                     for t, c in lv.objectives]
    return lv


# Boards of the levels the tutorial guide walks through: the groups the guide points at, as
# (cells, colour), and pieces it talks about. The rest of those boards is fixed too, so no
# neighbour joins a guided group.
GUIDED = {
    1: [((3, 5), (4, 5)), ((2, 3), (2, 4))],
    2: [((4, 5), (5, 5), (4, 6), (5, 6), (4, 7), (5, 7)), ((4, 4), (5, 4))],
    3: [tuple((x, y) for x in range(2, 5) for y in range(3, 6)), ((2, 2), (3, 2), (4, 2))],
    4: [tuple((x, y) for x in range(3, 5) for y in range(3, 8)), ((3, 2), (4, 2))],
    6: [((3, 6), (4, 6), (5, 6))],
    9: [tuple((5, y) for y in range(3, 8))],
    21: [((3, 4), (3, 5))],
}
GUIDED_PIECES = {
    6: {(4, 7): (T_COOKIE, 0), (4, 5): (T_COOKIE, 0)},
    21: {(2, 4): (T_BREAD2, 0), (4, 5): (T_BREAD, 0)},
}
GUIDED_ICE = {9: {(5, 5), (5, 6), (5, 7)}}


def guided(lv):
    groups = GUIDED.get(lv.n)
    if not groups:
        return
    rng = random.Random(5000 + lv.n)
    fixed = {}
    for xy, p in GUIDED_PIECES.get(lv.n, {}).items():
        lv.start[xy] = p
    marked = {xy for g in groups for xy in g}
    for xy in marked:
        lv.start.pop(xy, None)
    lv.iced = (lv.iced - marked) | GUIDED_ICE.get(lv.n, set())
    for i, g in enumerate(groups):
        for xy in g:
            fixed[xy] = lv.colours[i % len(lv.colours)]
    # Every other cell: a colour unlike all its placed neighbours and unlike any group it
    # touches, so the first boards have no pair but the guided ones. Later guided levels fix
    # only the cells around their groups; the rest is filled at random as on any level.
    for xy in sorted(lv.cells):
        if xy in fixed or xy in lv.start:
            continue
        x, y = xy
        around = ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1))
        if lv.n > GUIDED_FIXED and not any(n in marked for n in around):
            continue
        near = [fixed.get(n) for n in around]
        options = [c for c in lv.colours if c not in near]
        fixed[xy] = rng.choice(options or lv.colours)
    for xy, c in fixed.items():
        lv.start[xy] = (c, 0)
    # Objectives these boards can meet: the guided colours.
    if lv.n <= 4:
        lv.objectives = [(lv.colours[0], 10 + 2 * lv.n)]


# ---------------------------------------------------------------------------------------------
# Files.

def gids_csv(grid):
    rows = [",".join(str(grid.get((x, 8 - t), 0)) for x in range(SIZE)) for t in range(SIZE)]
    return "\n" + ",\n".join(rows) + "\n"


HIDDEN = ' visible="0"'


def tmx(lv):
    title, candy, block, ice, start = {}, {}, {}, {}, {}
    for (x, y) in lv.cells:
        t = 8 - y
        title[(x, y)] = CELL_LIGHT if (x % 2) == (t % 2) else CELL_DARK
    gid_of = {v: k for k, v in BLOCK_TYPES.items()}
    for xy, (t, s) in lv.start.items():
        if 1 <= t <= 6:
            candy[xy] = (SLEEP_TILE if s == 1 else COLOR_TILE) + t
        else:
            block[xy] = gid_of[t]
    for xy in lv.iced:
        ice[xy] = ICE
    start = dict(lv.kind)
    props = []
    for c in range(1, 7):
        props.append((COLOR_TILE + c - 1, "color", c))
        props.append((SLEEP_TILE + c - 1, "sleep", c))
    tiles = "".join(
        f'  <tile id="{i}">\n   <properties>\n    <property name="{name}" type="int" '
        f'value="{v}"/>\n   </properties>\n  </tile>\n' for i, name, v in sorted(props))
    layers = [("title", title, True), ("candy", candy, True), ("block", block, True),
              ("ice", ice, True), ("start", start, False)]
    body = "".join(
        f' <layer id="{i + 1}" name="{name}" width="9" height="9"'
        f'{"" if visible else HIDDEN}>\n'
        f'  <data encoding="csv">{gids_csv(grid)}</data>\n </layer>\n'
        for i, (name, grid, visible) in enumerate(layers))
    w, h = TILESET_COLUMNS * TILE_PX, TILESET_ROWS * TILE_PX
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" '
        'renderorder="right-down" width="9" height="9" tilewidth="35" tileheight="35" '
        f'infinite="0" nextlayerid="{len(layers) + 1}" nextobjectid="1">\n'
        f' <tileset firstgid="1" name="tiles" tilewidth="{TILE_PX}" tileheight="{TILE_PX}" '
        f'tilecount="{TILESET_COLUMNS * TILESET_ROWS}" columns="{TILESET_COLUMNS}">\n'
        f'  <image source="../tiles/tiles.png" width="{w}" height="{h}"/>\n'
        f'{tiles} </tileset>\n{body}</map>\n')


def stage_xml(levels):
    """The catalogue of levels 1 to n (in order, each in its row)."""
    rows = ['<stage><stageid>0</stageid><move>0</move><onestar>0</onestar>'
            '<twostar>0</twostar><threestar>0</threestar></stage>']
    for lv in levels:
        target = ",".join(f"{t},{c}" for t, c in lv.objectives)
        rows.append(
            f'<stage><stageid>{lv.n}</stageid><move>{lv.move}</move>'
            f'<onestar>{lv.stars[0]}</onestar><twostar>{lv.stars[1]}</twostar>'
            f'<threestar>{lv.stars[2]}</threestar><target>{target}</target>'
            f'<candy>{",".join(map(str, lv.colours))}</candy>'
            f'<stagetype>{lv.stagetype}</stagetype></stage>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<!-- made by tools/make-content levels; '
            'see docs/levels.md -->\n<stages>\n' + "\n".join("  " + r for r in rows) +
            "\n</stages>\n")


def frame_of(piece):
    """The candy sheet frame of a piece (type, state)."""
    t, s = piece
    names = {S: "thunder_s.png", BZ: "bomb.png", CS: "cm.png", T_QKL: "K_qkl.png",
             T_CAKE: "cake.png", T_DONUT: "donut.png"}
    for gid, tt in BLOCK_TYPES.items():
        names.setdefault(tt, TILE_FRAMES[gid])
    return names.get(t, f"v{t}_{max(s, 0)}.png")


def load_frames():
    """The candy sheet's frames as images, by name; empty when the sheet is not made yet."""
    plist = res("share", "candy.plist")
    if not os.path.exists(plist):
        return {}
    with open(plist, "rb") as f:
        meta = plistlib.load(f)
    atlas = Image.open(res("share", "candy.png")).convert("RGBA")
    out = {}
    for name, fr in meta["frames"].items():
        x, y, w, h = map(int, re.findall(r"-?\d+", fr["frame"]))
        out[name] = atlas.crop((x, y, x + w, y + h))
    return out


def tileset_image():
    frames = load_frames()
    img = Image.new("RGBA", (TILESET_COLUMNS * TILE_PX, TILESET_ROWS * TILE_PX), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)

    def box(gid):
        i = gid - 1
        x, y = (i % TILESET_COLUMNS) * TILE_PX, (i // TILESET_COLUMNS) * TILE_PX
        return x, y, x + TILE_PX - 1, y + TILE_PX - 1

    for gid, fill in ((CELL_LIGHT, (255, 236, 246, 190)), (CELL_DARK, (246, 210, 232, 190))):
        draw.rounded_rectangle(box(gid), radius=6, fill=fill)
    for gid, name in TILE_FRAMES.items():
        frame = frames.get(name)
        if frame:
            frame = frame.resize((TILE_PX - 6, TILE_PX - 6), Image.LANCZOS)
            x, y = box(gid)[:2]
            img.alpha_composite(frame, (x + 3, y + 3))
    arrows = {PRODUCER: ((120, 200, 90), "down"), END: ((230, 150, 40), "bar"),
              EXIT: ((220, 70, 70), "exit"), BEGIN: ((90, 140, 230), "bar")}
    for gid, (colour, what) in arrows.items():
        x0, y0, x1, y1 = box(gid)
        draw.rounded_rectangle((x0 + 4, y0 + 4, x1 - 4, y1 - 4), radius=8, outline=colour, width=5)
        cx = (x0 + x1) // 2
        if what in ("down", "exit"):
            draw.polygon([(cx - 16, y0 + 24), (cx + 16, y0 + 24), (cx, y1 - 16)], fill=colour)
        if what in ("bar", "exit"):
            draw.rectangle((x0 + 14, y1 - 16, x1 - 14, y1 - 10), fill=colour)
    return img




# ---------------------------------------------------------------------------------------------
# Sizing by play: wundo-levels plays the draws with the game's rules.

TOOL = os.environ.get("WUNDO_LEVELS") or os.path.join(ROOT, "build", "tools", "levels",
                                                      "wundo-levels")
SEEDS = 200         # the games a level's budget and stars come from (seeds 1 to 200)
SIZING_SEEDS = 40   # the games that size its objectives
LONG_GAME = 80      # a budget no level needs: the moves its games take to meet the objectives
GUIDED_FIXED = 4    # levels 1 to 4 keep their objective and board as the guide shows them


def moves_wanted(n):
    """How many moves the strong bot's typical game of level n should take to meet the
    objectives: the levels ask gently more as they go."""
    return 10 + 16 * (n - 1) / (LEVELS - 1)


def band(n):
    """(low, target, high) share of the strong bot's games level n should win. Levels 1 to 20
    are won nine times in ten; then each group of ten falls in a saw-tooth from an easy level
    to its hardest one, and the level after a peak is easy again. The guided levels 1 to 4 may
    be won every time."""
    if n <= 20:
        return (0.85, 0.90, 1.0 if n <= GUIDED_FIXED else 0.95)
    group = (n - 21) // 10          # 0 for levels 21 to 30, 13 for 151 to 160
    place = (n - 21) % 10           # 0 for the level after a peak, 9 for the peak
    later = group / 13
    start, peak = 0.85 - 0.08 * later, 0.45 - 0.04 * later
    if place == 9:
        return (0.35, peak, 0.50)
    target = start - (start - peak - 0.08) * place / 8
    return (max(0.30, target - 0.07), target, min(0.95, target + 0.07))


def play(levels, seeds, moves=None, bot="strong"):
    """Plays the levels as they would be written, with wundo-levels; its report of each level
    (with every game), by level number."""
    if not os.access(TOOL, os.X_OK):
        fail(f"{rel(TOOL)} is missing: build the game first (./dev build), or set WUNDO_LEVELS")
    root = tempfile.mkdtemp(prefix="wundo-levels-")
    try:
        os.makedirs(os.path.join(root, "share", "map"))
        os.makedirs(os.path.join(root, "share", "tiles"))
        shutil.copy(res("share", "tiles", "tiles.png"), os.path.join(root, "share", "tiles"))
        # Every row up to the last level played, the others as stand-ins.
        by_number = {lv.n: lv for lv in levels}
        rows = []
        for n in range(1, max(by_number) + 1):
            stand_in = Level(n)
            stand_in.move, stand_in.stars, stand_in.colours = 1, (1, 2, 3), [1]
            rows.append(by_number.get(n, stand_in))
        with open(os.path.join(root, "share", "stage.xml"), "w") as f:
            f.write(stage_xml(rows))
        for lv in levels:
            with open(os.path.join(root, "share", "map", f"{lv.n}.tmx"), "w") as f:
                f.write(tmx(lv))
        cmd = [TOOL, "play", "--resources", root, "--seeds", str(seeds), "--bot", bot,
               "--json", "--games"] + (["--moves", str(moves)] if moves else []) + \
            [str(lv.n) for lv in levels]
        out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    finally:
        shutil.rmtree(root)
    return {r["level"]: r for r in json.loads(out)}


def met_at(report):
    """The moves each game took to meet the objectives, None for a game that never did."""
    return [g["metAt"] if g["metAt"] >= 0 else None for g in report["games_played"]]


def typical(report):
    """The median of the moves the games took, a game that never met the objectives counting
    as the longest."""
    m = sorted(LONG_GAME * 2 if v is None else v for v in met_at(report))
    return m[len(m) // 2]


def size_objectives(levels, loads):
    """Scales each level's objectives until its typical game takes about the moves wanted."""
    pending = [lv for lv in levels if lv.n > GUIDED_FIXED]
    for _ in range(6):
        if not pending:
            break
        for lv in pending:
            lv.move, lv.stars = LONG_GAME, (1, 2, 3)
        reports = play(pending, SIZING_SEEDS, LONG_GAME)
        again = []
        for lv in pending:
            want, got = moves_wanted(lv.n), typical(reports[lv.n])
            if 0.85 * want <= got <= 1.2 * want:
                continue
            loads[lv.n] = min(3.0, max(0.2, loads[lv.n] * (want / got) ** 0.8))
            again.append(design(lv.n, loads[lv.n]))
        for new in again:
            levels[new.n - 1] = new
        pending = again


def budget_for(lv, report):
    """The move budget whose win rate lies in the level's band, nearest its target; and that
    rate."""
    low, target, high = band(lv.n)
    mets = met_at(report)
    best = None
    for moves in range(5, LONG_GAME + 1):
        rate = sum(1 for v in mets if v is not None and v <= moves) / len(mets)
        key = (not low <= rate <= high, abs(rate - target))
        if best is None or key < best[0]:
            best = (key, moves, rate)
    return best[1], best[2]


def round_down(v, step=100):
    return max(step, int(v // step) * step)


def stars_for(report):
    """One star in every won game; three in about four games of ten the bot wins."""
    games = report["games_played"]
    wins = sorted((g["score"] for g in games if g["won"]), reverse=True)
    if not wins:
        return (100, 200, 300)
    one = round_down(wins[-1])
    k = max(1, int(round(0.4 * len(wins))))
    three = max(round_down(wins[k - 1]), one + 200)
    two = max(one + 100, round_down((one + three) / 2))
    return (one, min(two, three - 100), three)


def make_levels():
    loads = {n: 1.0 for n in range(1, LEVELS + 1)}
    levels = [design(n) for n in range(1, LEVELS + 1)]
    size_objectives(levels, loads)
    # The budget, from the moves 200 games take; levels it cannot place in their band are
    # drawn again asking for more, which spreads their games wider.
    for attempt in range(3):
        for lv in levels:
            lv.move, lv.stars = LONG_GAME, (1, 2, 3)
        long_games = play(levels, SEEDS, LONG_GAME)
        misplaced = []
        for lv in levels:
            lv.move, rate = budget_for(lv, long_games[lv.n])
            low, _, high = band(lv.n)
            if not low <= rate <= high and lv.n > GUIDED_FIXED and attempt < 2:
                misplaced.append(lv.n)
        if not misplaced:
            break
        for n in misplaced:
            loads[n] = min(3.0, loads[n] * 1.3)
            levels[n - 1] = design(n, loads[n])
    reports = play(levels, SEEDS)
    for lv in levels:
        lv.stars = stars_for(reports[lv.n])
    return levels


def check_and_report(levels):
    """Checks the written levels and writes the table of docs/levels.md from their play."""
    result = subprocess.run([TOOL, "check"], capture_output=True, text=True)
    if result.returncode:
        fail("levels: wundo-levels check finds faults:\n" + result.stdout)
    strong = play(levels, SEEDS)
    weak = play(levels, SEEDS, bot="weak")
    lines = ["| level | objectives | moves | band | weak | strong | median moves | "
             "stars 1 / 2 / 3 |", "|---|---|---|---|---|---|---|---|"]
    outside = []
    for lv in levels:
        s, w = strong[lv.n], weak[lv.n]
        low, _, high = band(lv.n)
        stars = s["stars"]
        total = sum(stars)
        if not low <= s["winRate"] <= high:
            outside.append(lv.n)
        lines.append(
            f"| {lv.n} | {', '.join(f'{t} x {c}' for t, c in lv.objectives)} | {lv.move} | "
            f"{round(100 * low)}-{round(100 * high)} % | {round(100 * w['winRate'])} % | "
            f"{round(100 * s['winRate'])} %{'' if lv.n not in outside else ' (outside)'} | "
            f"{s['medianMoves']} | {round(100 * stars[1] / total)} / "
            f"{round(100 * stars[2] / total)} / {round(100 * stars[3] / total)} % |")
    doc = os.path.join(ROOT, "docs", "levels.md")
    with open(doc) as f:
        text = f.read()
    begin, end = "<!-- levels table: made by tools/make-content levels -->", \
        "<!-- end of the levels table -->"
    if begin not in text or end not in text:
        fail(f"{rel(doc)} lacks the table markers")
    head, rest = text.split(begin)
    _, tail = rest.split(end)
    table = "\n".join(lines)
    write_text(doc, f"{head}{begin}\n{table}\n{end}{tail}")
    return outside


def main():
    save_png(res("share", "tiles", "tiles.png"), tileset_image())
    levels = make_levels()
    changed = write_text(res("share", "stage.xml"), stage_xml(levels))
    for lv in levels:
        changed |= write_text(res("share", "map", f"{lv.n}.tmx"), tmx(lv))
    outside = check_and_report(levels)
    print(f"levels: {LEVELS} levels in {rel(res('share'))}" + ("" if changed else " (unchanged)"))
    if outside:
        print(f"levels: outside their band: {' '.join(map(str, outside))}")


if __name__ == "__main__":
    main()
