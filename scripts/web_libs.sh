#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and freetype for Emscripten from Debian's sources
# of the versions the desktop links, statically, into a cache folder outside the checkout (with
# nanosvg's headers from SDL_image's source), and prints that folder. Debian's emscripten ships
# no SDL2 ports and its frozen cache cannot build them. The folder is keyed by the source
# versions, the emscripten version and this script, so a change to any of them rebuilds and an
# unchanged machine (or CI cache) reuses it.
# Usage: scripts/web_libs.sh   (PW_WEB_CACHE overrides the cache root; PW_JOBS the build jobs)
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
source "$(dirname "$0")/lib/apt_source.sh"  # pw_apt_source
here="$(cd "$(dirname "$0")" && pwd)"
root="${PW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/partywalk-web}"
jobs="${PW_JOBS:-$(nproc)}"
export NODE_PATH=/usr/share/nodejs   # Debian's emscripten finds acorn only there

# Source package and version of each library, read from the installed desktop -dev packages.
pkgs=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfreetype-dev)
srcs=()
for p in "${pkgs[@]}"; do
  line="$(dpkg-query -W -f='${source:Package}=${source:Version}' "$p")"
  srcs+=("$line")
done
emver="$(dpkg-query -W -f='${Version}' emscripten)"
key="$( (printf '%s\n' "${srcs[@]}" "$emver"; cat "$0") | sha256sum | cut -c1-16)"
prefix="$root/$key"
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi

# One build per key at a time: a second run (the web command beside the test command) waits
# here for the first and then takes its result. Each build works in a folder of its own and the
# result appears under its key only when whole, so a build that was stopped leaves no half.
mkdir -p "$root"
exec 9>"$root/$key.lock"
if ! flock -n 9; then
  echo "web_libs: another build of $key is under way; waiting for it" >&2
  flock 9
fi
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi
work="$(mktemp -d "$root/work-$key.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Installed with DESTDIR into $stage, so that every path the libraries record is $prefix's.
stage="$work/stage"
staged="$stage$prefix"

pw_apt_source "$work/apt"
echo "web_libs: fetching sources ${srcs[*]}" >&2
apt-get -qq "${aptopts[@]}" update >&2
(cd "$work" && apt-get -qq "${aptopts[@]}" source "${srcs[@]}" >&2)

dir_of() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }
flags=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
       -DCMAKE_PREFIX_PATH="$staged" -DCMAKE_FIND_ROOT_PATH="$staged" -G Ninja
       -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2")
build() {  # build NAME SRC_DIR CMAKE_ARGS...
  local name="$1" src="$2"
  shift 2
  echo "web_libs: building $name" >&2
  [ -d "$src" ] || { echo "web_libs: no source folder for $name in $work" >&2; exit 1; }
  emcmake cmake -S "$src" -B "$work/build-$name" "${flags[@]}" "$@" >"$work/$name.log" 2>&1 ||
    { echo "web_libs: configuring $name failed; the end of its log:" >&2; tail -40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    DESTDIR="$stage" cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
    { echo "web_libs: building $name failed; the end of its log:" >&2; tail -40 "$work/$name.log" >&2; exit 1; }
}

# freetype and SDL2 do not depend on each other: build them side by side.
build freetype "$(dir_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
ft=$!
build sdl2 "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
wait "$ft"
# Without SVG: the page rasterises its SVG art itself, with nanosvg, SDL_image's own SVG
# rasteriser, over bands of rows (platform/web/NanoSvgBands.h); its two headers (zlib licence)
# are installed from SDL_image's source for that.
build sdl2_image "$(dir_of libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF &
img=$!
build sdl2_mixer "$(dir_of libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF &
mix=$!
build sdl2_ttf "$(dir_of libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DFREETYPE_LIBRARY="$staged/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$staged/include/freetype2"
wait "$img"
wait "$mix"
mkdir -p "$staged/include/nanosvg"
cp "$(dir_of libsdl2-image)"/nanosvg.h "$(dir_of libsdl2-image)"/nanosvgrast.h "$staged/include/nanosvg/"

touch "$staged/.done"
rm -rf "$prefix"  # what a build stopped before this script took the lock may have left
mv "$staged" "$prefix"
echo "$prefix"
