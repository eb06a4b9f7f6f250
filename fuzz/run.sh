#!/usr/bin/env bash
# Runs the fuzz targets built in BUILD_DIR (all of them, or the NAMEs given) for SECONDS each,
# one after the other, and reports the crashes.
# usage: fuzz/run.sh BUILD_DIR [SECONDS [NAME...]]
# Seeds come from fuzz/corpus/<name>/ (kept in the repo); what the fuzzer learns goes to
# BUILD_DIR/fuzz/corpus/<name>/, crashing inputs to BUILD_DIR/fuzz/crashes/<name>/.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS [NAME...]]}
secs=${2:-60}
shift $(($# < 2 ? $# : 2))
wanted=" $* "
status=0
found=0
ran=" "
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  found=1
  name=$(basename "$exe"); name=${name#fuzz_}
  [ $# -eq 0 ] || [[ $wanted == *" $name "* ]] || continue
  ran+=" $name "
  work="$build/fuzz/corpus/$name"; crashes="$build/fuzz/crashes/$name"
  mkdir -p "$work" "$crashes" "$here/corpus/$name"
  args=(-max_total_time="$secs" -artifact_prefix="$crashes/" -print_final_stats=1 -timeout=10
        -rss_limit_mb=2048)
  [ -f "$here/$name.dict" ] && args+=(-dict="$here/$name.dict")
  echo "== fuzz $name for ${secs}s"
  if "$exe" "${args[@]}" "$work" "$here/corpus/$name" > "$build/fuzz/$name.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz/$name.log" | sed 's/^/   /'
    echo "   ok: no crash"
  else
    status=1
    echo "   CRASH: see $build/fuzz/$name.log"
    grep -E 'ERROR: |SUMMARY: |fuzz property broken|Test unit written' "$build/fuzz/$name.log" | sed 's/^/   /'
  fi
done
[ $found -eq 1 ] || { echo "fuzz/run.sh: no fuzz targets in $build/fuzz (build target fuzz_all)"; exit 1; }
for name in "$@"; do
  [[ $ran == *" $name "* ]] || { echo "fuzz/run.sh: no fuzz target named $name"; status=1; }
done
exit $status
