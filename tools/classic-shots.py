#!/usr/bin/python3
"""Plays a classic game in the desktop program and takes the pictures a fixed script cannot
reach: a group popping with its points flying, the finish panel of a stage's end, and the
continue offer after a failed stage. A driver reads the board from each dump and taps the
largest group, as tests/desktop/ClassicRunTest.cpp does, at both screen shapes and in both
languages, with a fixed seed and clock like tools/screenshots.sh.

Usage: tools/classic-shots.py BUILD_DIR [OUT_DIR]   (default OUT_DIR: BUILD_DIR/screenshots)
Pictures land in OUT_DIR/<size>-<lang>/classic-pop.png, classic-finish.png (the first stage end),
classic-next-stage.png (the banner after a passed stage), classic-continue.png; with --readme, docs/screenshots/classic.png is made from them (needs
ImageMagick's montage)."""

import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = ["640x960", "640x1136"]
LANGS = ["en", "zh"]
BOARD_BOTTOM = 55  # the board area's bottom edge in points on every screen
MAX_STEPS = 2000


def find(node, key, value):
    if node.get(key) == value:
        return node
    for child in node.get("children", []):
        found = find(child, key, value)
        if found:
            return found
    return None


def shown_board(screen):
    """{(column, row): (colour, x, y)} of the gems the board layer shows."""
    for area in screen.get("children", []):
        if area["kind"] != "Layer" or abs(area["bottom"] - BOARD_BOTTOM) > 0.5 or area["w"] < 300:
            continue
        cell = area["w"] / 10
        board = {}
        for layer in area.get("children", []):
            if layer["kind"] != "Layer":
                continue
            for gem in layer.get("children", []):
                frame = gem.get("frame", "")
                if not frame.startswith("syms/") or not gem["visible"]:
                    continue
                x = round((gem["left"] - area["left"]) / cell)
                y = round((gem["bottom"] - area["bottom"]) / cell)
                board[(x, y)] = (int(frame[5]), gem["left"] + gem["w"] / 2,
                                 gem["bottom"] + gem["h"] / 2)
        return board
    return {}


def largest_group(board):
    seen, best = set(), []
    for start, (colour, _x, _y) in board.items():
        if start in seen:
            continue
        group, stack = [], [start]
        seen.add(start)
        while stack:
            c = stack.pop()
            group.append(c)
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                n = (c[0] + dx, c[1] + dy)
                if n in board and board[n][0] == colour and n not in seen:
                    seen.add(n)
                    stack.append(n)
        if len(group) >= 2 and len(group) > len(best):
            best = group
    return best


class Game:
    def __init__(self, build, size, lang, data):
        self.proc = subprocess.Popen(
            [os.path.join(build, "desktop", "wundo"), "--headless", "--seed", "1", "--clock",
             "1700000000", "--lang", lang, "--size", size, "--data-dir", data, "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def send(self, lines):
        self.proc.stdin.write(lines)
        self.proc.stdin.flush()

    def dump(self):
        self.send("dump -\n")
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise SystemExit("classic-shots: the game ended before its dump")
            lines.append(line)
            # The dump's object closes with a brace alone on its line.
            if line.rstrip() == "}":
                try:
                    return json.loads("".join(lines))
                except json.JSONDecodeError:
                    pass

    def close(self):
        self.send("quit\n")
        self.proc.stdin.close()
        self.proc.wait()


def visible(screen, name):
    node = find(screen, "name", name)
    return bool(node and node["visible"])


def play(build, size, lang, out):
    """Plays until the continue offer, taking the three pictures on the way."""
    with tempfile.TemporaryDirectory() as data:
        game = Game(build, size, lang, data)
        game.send("wait 1\ntap 160 185\nframes 1\nwait 3.5\n")
        popped = finished = banner = False
        for _ in range(MAX_STEPS):
            screen = find(game.dump()["scene"], "class", "GameScene")
            if screen is None:
                raise SystemExit(f"classic-shots: no classic screen at {size} in {lang}")
            if visible(screen, "layerContinue"):
                game.send(f"wait 0.5\nscreenshot {out}/classic-continue.png\n")
                break
            if not banner and visible(screen, "lblNewStageLevel"):
                # The next-stage banner, once it has slid to the middle.
                if abs(find(screen, "name", "lblNewStageLevel")["x"] - 160) < 1:
                    game.send(f"screenshot {out}/classic-next-stage.png\n")
                    banner = True
                game.send("wait 0.1\n")
                continue
            if visible(screen, "layerFinish"):
                if not finished:
                    # Just before the panel's 2 s fade-in ends: the left gems still blink on the
                    # board and the bonus has not started blinking yet.
                    faded = find(screen, "name", "layerFinish")["opacity"] / 255 * 2
                    game.send(f"wait {max(0.0, 1.9 - faded):.2f}\n"
                              f"screenshot {out}/classic-finish.png\n")
                    finished = True
                game.send("wait 1\n")
                continue
            group = largest_group(shown_board(screen))
            if not group:
                game.send("wait 0.5\n")
                continue
            _colour, x, y = shown_board(screen)[group[0]]
            game.send(f"tap {x:.1f} {y:.1f}\n")
            if not popped and len(group) >= 5:
                # The points fly one after another and the praise grows.
                game.send(f"frames 24\nscreenshot {out}/classic-pop.png\n")
                popped = True
            game.send("wait 1.5\n")
        else:
            raise SystemExit(f"classic-shots: no continue offer at {size} in {lang}")
        game.close()


def main(argv):
    readme = "--readme" in argv
    args = [a for a in argv if a != "--readme"]
    if not args:
        sys.exit(__doc__)
    build = os.path.abspath(args[0])
    out_root = os.path.abspath(args[1] if len(args) > 1 else os.path.join(build, "screenshots"))
    def run(size, lang):
        out = os.path.join(out_root, f"{size}-{lang}")
        os.makedirs(out, exist_ok=True)
        play(build, size, lang, out)
        print(f"classic-shots: {size} in {lang} done", flush=True)

    # One game a screen shape and language, side by side (each is its own process).
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for done in [pool.submit(run, size, lang) for size in SIZES for lang in LANGS]:
            done.result()
    if readme:
        panels = [f"{out_root}/640x960-en/classic-board.png",
                  f"{out_root}/640x1136-zh/classic-pop.png",
                  f"{out_root}/640x960-zh/classic-finish.png",
                  f"{out_root}/640x1136-en/classic-continue.png"]
        missing = [p for p in panels if not os.path.exists(p)]
        if missing:
            sys.exit(f"classic-shots: missing {missing} (run tools/screenshots.sh first)")
        subprocess.run(["montage", *panels, "-tile", "4x1", "-geometry", "320x568+8+0",
                        "-gravity", "south", "-background", "white",
                        os.path.join(ROOT, "docs", "screenshots", "classic.png")], check=True)
        print("classic-shots: docs/screenshots/classic.png made")


if __name__ == "__main__":
    main(sys.argv[1:])
