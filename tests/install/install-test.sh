#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree: every file a desktop game
# installs, the launcher entry and the metainfo through desktop-file-validate and
# appstreamcli, the manual pages, --version on both programs, and the installed game finding
# its content beside itself (a headless run that draws the main menu).
set -euo pipefail
build=${1:?usage: install-test.sh BUILD_DIR SOURCE_DIR}
source=${2:?usage: install-test.sh BUILD_DIR SOURCE_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/wundo bin/wundo-service \
         share/wundo/fileLookup.plist share/wundo/layouts/MainScene.xml \
         share/applications/org.quenzolt.Wundo.desktop \
         share/metainfo/org.quenzolt.Wundo.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.quenzolt.Wundo.svg \
         share/man/man6/wundo.6 share/man/man8/wundo-service.8; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/org.quenzolt.Wundo.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  shape=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8] == b"\x89PNG\r\n\x1a\n" else "not a PNG")' "$icon")
  [ "$shape" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $shape"
done

desktop-file-validate "$prefix/share/applications/org.quenzolt.Wundo.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.quenzolt.Wundo.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$prefix/share/metainfo/org.quenzolt.Wundo.metainfo.xml"
for page in man6/wundo.6 man8/wundo-service.8; do
  grep -q '^\.TH ' "$prefix/share/man/$page" || fail "$page is not a manual page"
  grep -q '@WUNDO_VERSION@' "$prefix/share/man/$page" && fail "$page has no version filled in"
done

version=$(grep -m1 -o 'project(wundo VERSION [0-9.]*' "$source/CMakeLists.txt" | awk '{print $3}')
[ "$("$prefix/bin/wundo" --version)" = "wundo $version" ] || fail "wundo --version: $("$prefix/bin/wundo" --version)"
[ "$("$prefix/bin/wundo-service" --version)" = "wundo-service $version" ] ||
  fail "wundo-service --version: $("$prefix/bin/wundo-service" --version)"

# Nothing of the source tree is compiled in: the installed game reads its content from
# <prefix>/share/wundo, also when the source tree is out of reach.
if grep -q -a -F "$source/Resources" "$prefix/bin/wundo"; then
  fail "bin/wundo names the source tree's content folder"
fi
work="$prefix/run"
mkdir -p "$work"
printf 'wait 1\nscreenshot %s/menu.png\n' "$work" >"$work/menu.script"
(cd "$work" && SDL_AUDIODRIVER=dummy "$prefix/bin/wundo" --headless --data-dir "$work/data" \
  --script "$work/menu.script")
[ -s "$work/menu.png" ] || fail "the installed game drew no main menu"
if grep -q "not found\|no share/wundo" "$work/data/wundo.log"; then
  grep "not found\|no share/wundo" "$work/data/wundo.log" | head >&2
  fail "the installed game misses content"
fi
echo "install test: $prefix passed"
