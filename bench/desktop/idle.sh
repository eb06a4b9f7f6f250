#!/usr/bin/env bash
# What the desktop window costs the processor, measured beside the bare SDL2 program of ours
# (bench/desktop/bare_window.cpp) redrawing a window of the same size at 60 frames a second,
# under one Xvfb server in the same run:
#   - the main menu, which moves all the time: goal at most half the bare program;
#   - a classic board at rest: goal at most 3 % of a core.
# Seen here (OpenGL on llvmpipe, a loaded machine): the main menu 0.40-0.47 x the bare program (its
# frames draw only the rectangles that changed, and frames that only move twinkles come 20 times
# a second), the board at rest 1 % of a core.
# Usage: bench/desktop/idle.sh [BUILD_DIR] [SECONDS]   (needs xvfb-run and xdotool)
set -euo pipefail
source "$(dirname "$0")/xvfb.bash"
in_xvfb "$0" 5 "$@"
SECONDS_EACH=$ARG
TICKS=$(getconf CLK_TCK)

# Processor time of a process over the measuring time, in % of one core.
cpu_of() {
  local pid=$1 a b
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$SECONDS_EACH"
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  echo "scale=2; ($b - $a) * 100 / ($TICKS * $SECONDS_EACH)" | bc
}

wait_window() {
  for _ in $(seq 100); do
    xdotool search --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "no window '$1'" >&2
  return 1
}

# The game's first window on this screen is 480 x 720; the bare program gets the same.
"$BUILD/bench/bare_window" --size 480x720 "$ROOT/Resources/images/bg_main.png" &
BARE=$!
wait_window bare
sleep 1
bare=$(cpu_of $BARE)
kill $BARE; wait $BARE 2>/dev/null || true

"$BUILD/desktop/wundo" --data-dir "$TMP/menu" --seed 1 &
GAME=$!
wait_window Wundo
sleep 2
menu=$(cpu_of $GAME)

# Classic: the button at (160, 188) points, 1.5 pixels a point in the 480 x 720 window.
WID=$(xdotool search --name Wundo | head -1)
xdotool mousemove --window "$WID" 240 438 click 1
sleep 6 # the board fills and settles
board=$(cpu_of $GAME)
kill $GAME; wait $GAME 2>/dev/null || true

echo "bare SDL2 program, 60 frames a second: ${bare} % of a core"
echo "main menu (moving):                    ${menu} % ($(echo "scale=2; $menu / $bare" | bc) x the bare program; goal <= 0.5)"
echo "classic board at rest:                 ${board} % (goal <= 3)"
