# Shared by the desktop benchmarks (bench/desktop/*.sh): the build folder and the second
# argument from the command line, and the script itself run again inside one Xvfb server of
# 1366 x 768 with the dummy audio driver, where the game's first window is 480 x 720.
# Usage, at the top of a benchmark: source "$(dirname "$0")/xvfb.bash"; in_xvfb "$0" DEFAULT "$@"
# sets ROOT, BUILD and ARG (the second argument, else DEFAULT) and TMP (removed at the end).
in_xvfb() {
  local script=$1 default=$2
  shift 2
  ROOT=$(cd "$(dirname "$script")/../.." && pwd)
  BUILD=${1:-$ROOT/build}
  ARG=${2:-$default}
  if [ -z "${WUNDO_XVFB_INNER:-}" ]; then
    exec env WUNDO_XVFB_INNER=1 xvfb-run -a -s "-screen 0 1366x768x24" "$script" "$BUILD" "$ARG"
  fi
  export SDL_AUDIODRIVER=dummy
  TMP=$(mktemp -d)
  trap 'rm -rf "$TMP"' EXIT
}
