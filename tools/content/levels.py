"""Adventure levels: the catalogue share/stage.xml and one tile map share/map/<n>.tmx per level,
with the tile set image share/tiles/tiles.png the maps use. See docs/levels.md.

Every level is drawn from a seeded random generator, so a run reproduces the same files. The
move budget and the star scores of each level come from playing it: a simple bot plays the
level many times by the board's rules, and the budget is what the slower of its games needed,
times a margin that shrinks from level 1 to the last one."""

import io
import math
import os
import plistlib
import random
import re

from PIL import Image, ImageDraw

from common import fail, res, rel, save_png, write_text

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
# Pieces and the rules the bot plays by (the board's own rules, without the animation).

def can_move(p):
    t, s = p
    if 1 <= t <= 6:
        return s != -1
    return t in (S, BZ, CS, T_CAKE, T_DONUT) or 1101 <= t <= 1106


def power_pop(p):
    return 1 <= p[0] <= 6 or p[0] in (S, BZ, CS, T_COOKIE, T_COOKIE2, T_BREAD, T_BREAD2,
                                       T_BREAD3, T_QKL)


def counts(p):
    """Whether taking the piece off counts for an objective of its type."""
    t, s = p
    return (t < 7 and s >= 0) or (t == T_COOKIE and s <= 0) or (1101 <= t <= 1106 and s == 0) \
        or (t in (T_CAKE, T_DONUT) and s == 0) or t in (S, BZ, CS)


class Board:
    def __init__(self, level, rng):
        self.level = level
        self.rng = rng
        self.cells = level.cells
        self.kind = level.kind
        self.colours = level.colours
        self.piece = {}
        self.need = {t: n for t, n in level.objectives}
        self.got = {t: 0 for t in self.need}
        self.score = 0
        self.qkl_removed = False
        for xy in self.cells:
            self.piece[xy] = level.start.get(xy) or (self.random_colour(xy), 0)
        for xy in level.iced:
            t, _ = self.piece[xy]
            self.piece[xy] = (t, -1)

    def random_colour(self, xy=None, excluded=()):
        allowed = [c for c in self.colours if c not in excluded]
        return self.rng.choice(allowed or self.colours)

    def collect(self, t, n=1):
        if t in self.got:
            self.got[t] += n

    def done(self):
        return all(self.got[t] >= n for t, n in self.need.items())

    def group(self, xy):
        p = self.piece.get(xy)
        if not p or not 1 <= p[0] <= 6:
            return []
        seen, todo = [xy], [xy]
        while todo:
            x, y = todo.pop()
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                q = self.piece.get(n)
                if q and q[0] == p[0] and n not in seen:
                    seen.append(n)
                    todo.append(n)
        return seen

    def groups(self):
        seen, out = set(), []
        for xy in sorted(self.piece):
            if xy not in seen:
                g = self.group(xy)
                seen.update(g)
                if len(g) >= 2:
                    out.append(g)
        return out

    def remove(self, xy, show_score):
        p = self.piece.get(xy)
        if not p:
            return
        t, s = p
        points = 60 if t <= 6 else 1000 if t in (T_COOKIE, T_COOKIE2, T_COOKIE_BLOCK) or \
            1101 <= t <= 1106 else 500 if t in (T_BREAD, T_BREAD2, T_BREAD3) else \
            700 if t == T_QKL else 0
        if show_score:
            self.score += points
        if t == T_QKL:
            self.qkl_removed = True
        if t == T_COOKIE2:
            self.piece[xy] = (T_COOKIE, 0)
        elif t == T_BREAD2:
            self.piece[xy] = (T_BREAD, 0)
        elif 1 <= t <= 6 and s == -1:
            self.piece[xy] = (t, 0)
            self.collect(T_ICE)
        else:
            if counts(p):
                self.collect(t)
            del self.piece[xy]

    def fire(self, xy):
        t = self.piece[xy][0]
        x, y = xy
        self.remove(xy, True)
        line = [(x, n) for n in range(SIZE)]
        if t in (BZ, CS):
            line += [(i, y) for i in range(SIZE)]
        if t == CS:
            m = min(x, y)
            line += [(x - m + i, y - m + i) for i in range(SIZE) if max(x - m + i, y - m + i) < 9]
            k = min(x, 8 - y)
            line += [(x - k + i, y + k - i) for i in range(SIZE)
                     if x - k + i < 9 and 0 <= y + k - i < 9]
        self.score += {S: 1000, BZ: 1500, CS: 2000}[t]
        for c in line:
            q = self.piece.get(c)
            if q and power_pop(q):
                if q[0] in (S, BZ, CS):
                    self.fire(c)
                else:
                    self.remove(c, True)

    def tap(self, g):
        border = []
        for (x, y) in g:
            for n in ((x, y + 1), (x + 1, y), (x, y - 1), (x - 1, y)):
                if n in self.piece and n not in g and n not in border:
                    border.append(n)
        for xy in g:
            self.remove(xy, False)
        n = len(g)
        self.score += 30 * n * n
        special = CS if n >= 10 else BZ if n >= 8 else S if n >= 5 else None
        if special and g[0] not in self.piece:
            self.piece[g[0]] = (special, 0)
        for xy in border:
            q = self.piece.get(xy)
            if not q:
                continue
            if q[0] in (S, BZ, CS):
                self.fire(xy)
            elif q[0] in (T_COOKIE, T_COOKIE2, T_BREAD, T_BREAD2, T_BREAD3, T_QKL, T_CAKE,
                          T_DONUT):
                self.remove(xy, False)
        self.settle()

    def settle(self):
        """Straight falls and producers, then one diagonal slide into a hole no producer can
        reach; XR pieces on an exit cell are collected. Until nothing moves."""
        moved = True
        while moved:
            moved = False
            for x in range(SIZE):
                rows = sorted(y for (cx, y) in self.cells if cx == x)
                if not rows:
                    continue
                for y in rows:
                    if (x, y) in self.piece:
                        continue
                    above = [yy for yy in rows if yy > y and (x, yy) in self.piece]
                    if above:
                        if can_move(self.piece[(x, above[0])]):
                            self.piece[(x, y)] = self.piece.pop((x, above[0]))
                            moved = True
                    elif self.kind.get((x, rows[-1])) == PRODUCER:
                        state = 1 if self.level.stagetype == 2 and self.rng.random() > 0.8 else 0
                        self.piece[(x, y)] = (self.random_colour(), state)
                        moved = True
            for xy, k in self.kind.items():
                p = self.piece.get(xy)
                if k == EXIT and p and 1101 <= p[0] <= 1106:
                    self.remove(xy, False)
                    moved = True
            if not moved:
                moved = self.slide()

    def fed(self, x, y):
        """Whether a producer above can still fill the cell."""
        for yy in range(y + 1, SIZE):
            if self.kind.get((x, yy)) in (END, EXIT):
                return False
            p = self.piece.get((x, yy))
            if p and not can_move(p):
                return False
            if self.kind.get((x, yy)) == PRODUCER:
                return True
        return False

    def slide(self):
        for x in range(SIZE):
            for y in range(SIZE):
                if (x, y) not in self.cells or (x, y) in self.piece or \
                        self.kind.get((x, y)) == PRODUCER or self.fed(x, y):
                    continue
                for fx in (x + 1, x - 1):
                    p = self.piece.get((fx, y + 1))
                    if p and can_move(p) and self.kind.get((fx, y + 1)) not in (END, EXIT):
                        self.piece[(x, y)] = self.piece.pop((fx, y + 1))
                        return True
        return False

    def turn_end(self):
        if not self.qkl_removed:
            for xy in sorted(self.piece):
                if self.piece[xy][0] == T_QKL:
                    x, y = xy
                    for n in ((x, y + 1), (x + 1, y), (x, y - 1), (x - 1, y)):
                        q = self.piece.get(n)
                        if q and 1 <= q[0] <= 6 and q[1] == 0:
                            self.piece[n] = (T_QKL, 0)
                            break
                    else:
                        continue
                    break
        self.qkl_removed = False

    def shuffle(self):
        for xy in sorted(self.piece):
            t, s = self.piece[xy]
            if t < 11 and s == 0 and 1 <= t <= 6:
                self.piece[xy] = (self.random_colour(), 0)

    def value(self, g):
        """How much the bot likes popping the group: progress on unmet objectives first."""
        want = {t for t, n in self.need.items() if self.got[t] < n}
        v = len(g) * 0.1 + (3 if len(g) >= 5 else 0)
        targets = [xy for xy, p in self.piece.items()
                   if (p[0] in want or (p[0] == T_COOKIE2 and T_COOKIE in want)) and p[0] > 6
                   and not 1101 <= p[0] <= 1106] + \
            ([xy for xy, p in self.piece.items() if p[1] == -1] if T_ICE in want else [])
        if targets:
            for (x, y) in g:
                d = min(abs(x - tx) + abs(y - ty) for tx, ty in targets)
                v += 1.5 / (1 + d)
        for xy in g:
            p = self.piece[xy]
            if p[0] in want:
                v += 2
            if p[1] == -1 and T_ICE in want:
                v += 3
        for (x, y) in g:
            for n in ((x, y + 1), (x + 1, y), (x, y - 1), (x - 1, y)):
                q = self.piece.get(n)
                if q and n not in g:
                    if q[0] in (S, BZ, CS):
                        v += 4
                    elif q[0] in (T_COOKIE, T_COOKIE2) and T_COOKIE in want:
                        v += 6
                    elif q[0] > 6 and q[0] in want:
                        v += 6
                    elif q[0] == T_QKL:
                        v += 1
            # XR pieces come down when what is below them goes.
            for yy in range(y + 1, SIZE):
                q = self.piece.get((x, yy))
                if q and 1101 <= q[0] <= 1106 and q[0] in want:
                    v += 4
        return v + self.rng.random() * 0.5


def play(level, seed, limit=200):
    """Plays the level with the bot; (moves used, score) when won within `limit`, else None."""
    board = Board(level, random.Random(seed))
    moves = 0
    misses = 0
    while moves < limit:
        if board.done():
            return moves, board.score
        gs = board.groups()
        if not gs:
            misses += 1
            if misses >= 5:
                return None
            board.shuffle()
            continue
        misses = 0
        board.tap(max(gs, key=board.value))
        board.turn_end()
        moves += 1
    return None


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


def design(n, attempt=0, load=1.0):
    """Level n; `load` scales how much its objectives ask for."""
    rng = random.Random(1000 + n + 7919 * attempt)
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

    free = sorted(lv.cells - set(lv.kind))
    # Later draws of a level the bot found too hard leave out the pieces to bring down.
    xr_level = n >= 41 and n % 5 in (1, 3) and attempt < 4
    used = sorted({x for x, _ in lv.cells})
    exits = used[::2] if xr_level else []

    def take(k, rows=range(SIZE), avoid=()):
        # Nothing that stays put goes in a column whose pieces must reach its exit.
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
        for x in exits:
            bottom = min(y for (cx, y) in lv.cells if cx == x)
            lv.kind[(x, bottom)] = EXIT
        k = max(1, int(round(load * (2 + int(2 * grow)))))
        placed = 0
        for x in exits:
            top = max(y for (cx, y) in lv.cells if cx == x)
            xy = (x, min(top - 1, 4 + rng.randrange(3)))
            if placed < k and xy not in lv.start:
                lv.start[xy] = (T_XR1 if placed % 2 == 0 else T_XR2, 0)
                placed += 1
        n1 = (placed + 1) // 2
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
    # touches, so the board has no pair but the guided ones.
    for xy in sorted(lv.cells):
        if xy in fixed or xy in lv.start:
            continue
        x, y = xy
        near = [fixed.get(n) for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1))]
        options = [c for c in lv.colours if c not in near]
        fixed[xy] = rng.choice(options or lv.colours)
    for xy, c in fixed.items():
        lv.start[xy] = (c, 0)
    # Objectives these boards can meet: the guided colours.
    if lv.n <= 4:
        lv.objectives = [(lv.colours[0], 10 + 2 * lv.n)]


def budget(lv):
    """The move budget and the star scores, from the bot's games."""
    runs = [play(lv, 77 * lv.n + i) for i in range(20)]
    won = sorted(r for r in runs if r)
    if len(won) < 15:
        return False
    moves = sorted(m for m, _ in won)
    scores = sorted(s for _, s in won)
    typical = moves[len(moves) // 2]
    lv.typical = typical
    margin = 1.5 - 0.35 * (lv.n - 1) / (LEVELS - 1)
    lv.move = max(8, int(math.ceil(typical * margin)))
    median = scores[len(scores) // 2]
    spare = lv.move - moves[len(moves) // 2]
    # A won level spends its spare moves in bonus explosions; the stars count on some of them.
    base = median + spare * 1500

    def r(v):
        return int(round(v / 500.0)) * 500 or 500
    lv.stars = (r(median * 0.7), r(base * 0.9), r(base * 1.3))
    return True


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


def moves_wanted(n):
    """How many moves the bot's typical game of level n should take: the levels ask gently
    more as they go."""
    return 10 + 16 * (n - 1) / (LEVELS - 1)


def make_level(n):
    """Draws level n and sizes its objectives until the bot's typical game is near the moves
    wanted. A draw the bot cannot win often enough asks for less, then is drawn again."""
    load = 1.0
    for attempt in range(8):
        for _ in range(6):
            lv = design(n, attempt, load)
            if not budget(lv):
                load = max(0.25, load * 0.7)
                break
            want = moves_wanted(n)
            if n <= 4 or 0.8 * want <= lv.typical <= 1.25 * want:
                return lv
            load = min(2.0, max(0.25, load * want / lv.typical))
        else:
            return lv
    fail(f"level {n}: no draw the bot wins often enough")


def main():
    levels = []
    for n in range(1, LEVELS + 1):
        levels.append(make_level(n))
    changed = write_text(res("share", "stage.xml"), stage_xml(levels))
    for lv in levels:
        changed |= write_text(res("share", "map", f"{lv.n}.tmx"), tmx(lv))
    changed |= save_png(res("share", "tiles", "tiles.png"), tileset_image())
    print(f"levels: {LEVELS} levels in {rel(res('share'))}" + ("" if changed else " (unchanged)"))


if __name__ == "__main__":
    main()
