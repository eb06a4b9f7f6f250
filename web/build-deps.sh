#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2 and its satellites, freetype, libpng, zlib,
# SQLite, jansson, tinyxml2) with emscripten from Debian's own source packages, into a prefix
# kept in the build tree (about 10 MB). A library is built again only when its source version,
# its settings or the compiler changed, so a second run takes a few seconds.
#
# Usage: web/build-deps.sh CACHE_DIR [JOBS]   (the prefix is CACHE_DIR/prefix; each library's
# build log is CACHE_DIR/NAME.log)
#
# Debian's emscripten ships its library cache frozen, so its "ports" (-sUSE_SDL=2 and the like)
# cannot be used: everything here is built from source, offline once the sources are fetched.
set -euo pipefail

cache=${1:?usage: build-deps.sh CACHE_DIR [JOBS]}
jobs=${2:-$(nproc)}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
prefix=$cache/prefix
src=$cache/src
here=$(cd "$(dirname "$0")" && pwd)

# The source packages, in build order.
PACKAGES=(zlib libpng1.6 libsdl2 freetype libsdl2-image libsdl2-ttf libsdl2-mixer jansson tinyxml2 sqlite3)

# apt with a configuration of our own: one deb-src entry for bookworm main, its own lists and
# cache, so the system's sources are left as they are.
apt_dir=$cache/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/sources.list"
cat >"$apt_dir/sources.list.d/wundo-web-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
APT=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")

say() { echo "web deps: $*"; }

# The newest version of a source package in our lists.
source_version() {
  apt-cache "${APT[@]}" showsrc "$1" 2>/dev/null |
    awk -v pkg="$1" '/^Package: /{p=$2} /^Version: /{if (p==pkg) print $2}' | sort -V | tail -1
}

lists_ok=true
if ! apt-get "${APT[@]}" -qq update >"$cache/apt-update.log" 2>&1; then
  lists_ok=false
  say "cannot update the source lists (see $cache/apt-update.log)"
fi

# Each library is built again when its source version, its settings below, this script's
# build steps or the compiler changed, and so is every library after it (they may use it).
compiler=$(emcc --version | sed -n 1p)
versions=()
for p in "${PACKAGES[@]}"; do
  v=$(source_version "$p")
  if [ -z "$v" ]; then
    if [ -f "$prefix/.done" ]; then
      say "no version known for $p (offline?); keeping the libraries built before"
      exit 0
    fi
    say "cannot find the source package $p"
    $lists_ok || say "the source lists could not be fetched"
    exit 1
  fi
  versions+=("$v")
done

mkdir -p "$prefix" "$src"
if [ "$(cat "$prefix/.compiler" 2>/dev/null)" != "$compiler" ]; then
  rm -rf "${prefix:?}"/* "$prefix"/.stamp-* "$prefix/.done"
  echo "$compiler" >"$prefix/.compiler"
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig

# Fetches a source package and unpacks it with Debian's patches applied; prints its folder.
fetch() {
  local pkg=$1 version=$2
  rm -rf "$src/dl/$pkg"
  mkdir -p "$src/dl/$pkg"
  (cd "$src/dl/$pkg" && apt-get "${APT[@]}" -qq source --download-only "$pkg=$version" >/dev/null 2>&1) || {
    say "cannot download the source of $pkg $version" >&2
    return 1
  }
  local dsc
  dsc=$(ls "$src/dl/$pkg"/*.dsc | head -1)
  rm -rf "$src/$pkg"
  dpkg-source --no-check -x "$dsc" "$src/$pkg" >/dev/null
  echo "$src/$pkg"
}

CMAKE_COMMON=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
  -DCMAKE_C_FLAGS="-O2 -I$prefix/include" -DCMAKE_CXX_FLAGS="-O2 -I$prefix/include")
ZLIB_PATHS=(-DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")

# The settings of each library (CMake options; zlib and sqlite3 are built by hand below).
declare -A SETTINGS=(
  [zlib]="--static"
  [libpng1.6]="-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF"
  [libsdl2]="-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF"
  [freetype]="-DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON"
  [libsdl2-image]="-DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF"
  [libsdl2-ttf]="-DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF"
  [libsdl2-mixer]="-DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF
    -DSDL2MIXER_SAMPLES=OFF"
  [jansson]="-DJANSSON_BUILD_DOCS=OFF -DJANSSON_EXAMPLES=OFF -DJANSSON_WITHOUT_TESTS=ON
    -DJANSSON_BUILD_SHARED_LIBS=OFF"
  [tinyxml2]="-Dtinyxml2_BUILD_TESTING=OFF"
  [sqlite3]="-O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION"
)

build_one() {
  local pkg=$1 dir=$2 log=$cache/$1.log
  # shellcheck disable=SC2206
  local settings=(${SETTINGS[$pkg]})
  case "$pkg" in
    zlib)
      # Its CMake file names a Windows resource file that Debian's tarball leaves out.
      (cd "$dir" && CHOST='' emconfigure ./configure "${settings[@]}" --prefix="$prefix" &&
        emmake make -j "$jobs" libz.a && emmake make install) >"$log" 2>&1
      ;;
    sqlite3)
      # Debian's source has no single-file amalgamation: it is made natively (needs tclsh),
      # then compiled with emcc, without threads (the page has none).
      (cd "$dir" && mkdir -p native && cd native && ../configure --disable-tcl &&
        make -j "$jobs" sqlite3.c && emcc "${settings[@]}" -c sqlite3.c -o sqlite3.o &&
        emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o &&
        cp sqlite3.h sqlite3ext.h "$prefix/include/") >"$log" 2>&1
      ;;
    *)
      rm -rf "$dir/build-web"
      emcmake cmake -S "$dir" -B "$dir/build-web" "${CMAKE_COMMON[@]}" "${ZLIB_PATHS[@]}" \
        "${settings[@]}" >"$log" 2>&1 &&
        cmake --build "$dir/build-web" -j "$jobs" >>"$log" 2>&1 &&
        cmake --install "$dir/build-web" >>"$log" 2>&1
      ;;
  esac
}

steps=$(sed -n '/^build_one() {/,/^}/p' "$0" | sha256sum | cut -c1-16)
rebuild_rest=false
for i in "${!PACKAGES[@]}"; do
  pkg=${PACKAGES[$i]}
  stamp="${versions[$i]} ${SETTINGS[$pkg]} $steps"
  if ! $rebuild_rest && [ "$(cat "$prefix/.stamp-$pkg" 2>/dev/null)" = "$stamp" ]; then
    continue
  fi
  rebuild_rest=true
  rm -f "$prefix/.done"
  say "$pkg ${versions[$i]}"
  d=$(fetch "$pkg" "${versions[$i]}")
  if ! build_one "$pkg" "$d"; then
    say "$pkg failed; the end of $cache/$pkg.log:"
    tail -30 "$cache/$pkg.log"
    exit 1
  fi
  echo "$stamp" >"$prefix/.stamp-$pkg"
done
if [ ! -f "$prefix/.done" ]; then
  touch "$prefix/.done"
  say "done ($(du -sh "$prefix" | cut -f1))"
fi
