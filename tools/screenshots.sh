#!/usr/bin/env bash
# Takes the game's screenshots: runs every script of docs/examples/ at both screen shapes
# (640x960 and 640x1136 pixels, that is 320 x 480 and 320 x 568 points) in both languages, each
# in a fresh data folder with a fixed seed and clock. A script's `screenshot NAME.png` lands in
# OUT_DIR/<size>-<lang>/NAME.png. Then tools/classic-shots.py plays a classic game to its end
# for the pictures of a popping group, a stage's finish panel and the continue offer.
#
# Usage: tools/screenshots.sh BUILD_DIR [OUT_DIR] [--window]   (default OUT_DIR: BUILD_DIR/screenshots)
#   (./dev shot [OUT_DIR] [--window] builds first and passes its build folder)
#   --window  draw through the real window backend inside a virtual X server (xvfb-run)
#             instead of the headless backend.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
window=0
args=()
for a in "$@"; do
  if [ "$a" = "--window" ]; then window=1; else args+=("$a"); fi
done
build=$(cd "${args[0]:?usage: screenshots.sh BUILD_DIR [OUT_DIR] [--window]}" && pwd)
out=${args[1]:-$build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
game="$build/desktop/wundo"

run=("$game" --headless)
if [ $window -eq 1 ]; then
  if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
    echo "screenshots: --window needs xvfb-run and xauth (apt-get install xvfb xauth)" >&2
    exit 2
  fi
  run=(xvfb-run -a -s "-screen 0 1280x1280x24" "$game")
fi

status=0
for script in "$root"/docs/examples/*.script; do
  [ -e "$script" ] || continue
  name=$(basename "$script" .script)
  for size in 640x960 640x1136; do
    for lang in en zh; do
      dir="$out/$size-$lang"
      mkdir -p "$dir"
      data=$(mktemp -d)
      if (cd "$dir" && "${run[@]}" --seed 1 --clock 1700000000 --lang "$lang" --size "$size" \
            --data-dir "$data" --script "$script" >/dev/null 2>"$data/stderr"); then
        echo "screenshots: $name at $size in $lang done"
      else
        echo "screenshots: $name at $size in $lang failed:" >&2
        tail -5 "$data/stderr" >&2
        status=1
      fi
      rm -rf "$data"
    done
  done
done
# The classic pictures a fixed script cannot reach (a game played to its end), headless.
if ! "$root/tools/classic-shots.py" "$build" "$out"; then
  echo "screenshots: the classic game's pictures failed" >&2
  status=1
fi
find "$out" -name '*.png' | sort
exit $status
