#!/usr/bin/env bash
# How long the game takes from exec to its first frame, beside the bare SDL2 program of ours
# (bench/desktop/bare_window.cpp) that opens the same window, draws the menu's background
# picture once and ends, in the same run, the runs of the two interleaved:
#   - headless (no display; the game's --headless backend, the bare program's --headless);
#   - a window under one Xvfb server (1366 x 768: the game's window is 480 x 720, the bare
#     program's too).
# Goal: the game at most 2 x the bare program in both. Each run is timed from the fork before
# exec to the end of the process, so both programs' teardown is in their figures; the game ends
# with --quit-after-first-frame. The game starts on a data folder made by one run beforehand, as
# a returning player's does.
# Usage: bench/desktop/startup.sh [BUILD_DIR] [RUNS]   (needs xvfb-run)
set -euo pipefail
source "$(dirname "$0")/xvfb.bash"
in_xvfb "$0" 15 "$@"
RUNS=$ARG
BARE=("$BUILD/bench/bare_window" --once)
PICTURE=$ROOT/Resources/images/bg_main.png
GAME=("$BUILD/desktop/wundo" --quit-after-first-frame --lang en --seed 1)

# Milliseconds from the fork to the end of the command (its output is dropped; a failure stops
# the benchmark).
run_ms() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>"$TMP/stderr" || {
    echo "failed: $* (status $?)" >&2
    cat "$TMP/stderr" >&2
    exit 1
  }
  echo "$start $EPOCHREALTIME" | awk '{printf "%.2f\n", ($2 - $1) * 1000}'
}

median() {
  sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# The returning player's data folders, and a first run of each program to warm the file cache.
"${GAME[@]}" --headless --size 640x960 --data-dir "$TMP/headless" >/dev/null 2>&1
"${GAME[@]}" --data-dir "$TMP/window" >/dev/null 2>&1
"${BARE[@]}" --headless --size 640x960 "$PICTURE" >/dev/null 2>&1
"${BARE[@]}" --size 480x720 "$PICTURE" >/dev/null 2>&1

for _ in $(seq "$RUNS"); do
  run_ms "${BARE[@]}" --headless --size 640x960 "$PICTURE" >>"$TMP/bare-headless"
  run_ms "${GAME[@]}" --headless --size 640x960 --data-dir "$TMP/headless" >>"$TMP/game-headless"
  run_ms "${BARE[@]}" --size 480x720 "$PICTURE" >>"$TMP/bare-window"
  run_ms "${GAME[@]}" --data-dir "$TMP/window" >>"$TMP/game-window"
done

report() {
  local bare game
  bare=$(median <"$TMP/bare-$1")
  game=$(median <"$TMP/game-$1")
  printf "%-9s bare SDL2 program %7.1f ms, game %7.1f ms: %.2f x (goal <= 2)\n" "$1" "$bare" \
    "$game" "$(echo "$game / $bare" | bc -l)"
}
echo "exec to first frame, median of $RUNS interleaved runs:"
report headless
report window
