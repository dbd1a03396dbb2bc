#!/usr/bin/env bash
# Renders the launcher icon's PNGs, Android's and the web page's, from platform/icon/launcher.svg
# (drawn by scripts/make_art.py) with the game's own rasteriser (`partywalk icon`), so no outside
# converter is needed. The PNGs are kept in the repository: the Android build runs where only the
# SDK and NDK are, and the web build has no desktop build of the game to render them with.
# Rerun after changing the icon; --check (a test) writes nothing and fails while any PNG is not
# the icon as it now is.
#
# Usage: scripts/make_icons.sh [--check] [PARTYWALK_EXE]   (default: build/dev/partywalk)
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
cd "$(dirname "$0")/.."
check=()
if [ "${1:-}" = --check ]; then check=(--check); shift; fi
exe=${1:-build/dev/partywalk}
[ -x "$exe" ] || { echo "make_icons: no $exe (build the game first, or name it)" >&2; exit 1; }
readonly svg=platform/icon/launcher.svg
readonly res=platform/android/app/res

# Android's densities: folder and pixels per dp.
readonly densities=("mdpi 1" "hdpi 1.5" "xhdpi 2" "xxhdpi 3" "xxxhdpi 4")
# file name|size in dp|pad|corner|background:
# - ic_launcher: the icon of Android 6 and 7, a rounded square with a 2 dp margin;
# - ic_launcher_full: from Android 8 the one layer of the adaptive icon (mipmap-anydpi-v26):
#   108 dp, of which a launcher's mask shows the middle 72, so the picture fills those 72 and
#   its edge colour the rest.
readonly android_icons=(
  "ic_launcher|48|0.041667|0.2|"
  "ic_launcher_full|108|0.166667|0|picture"
)

failed=0
render() {  # png size pad corner background
  local args=(icon "$svg" "$1" --size "$2" --pad "$3" --corner "$4")
  [ -z "$5" ] || args+=(--background "$5")
  "$exe" "${args[@]}" "${check[@]}" || failed=1
}
for row in "${android_icons[@]}"; do
  IFS='|' read -r name dp pad corner background <<<"$row"
  for d in "${densities[@]}"; do
    read -r folder scale <<<"$d"
    [ ${#check[@]} = 1 ] || mkdir -p "$res/mipmap-$folder"
    render "$res/mipmap-$folder/$name.png" "$(awk "BEGIN { print int($dp * $scale + 0.5) }")" \
      "$pad" "$corner" "$background"
  done
done
# The web app manifest's icons (platform/web/partywalk.webmanifest): purpose any, rounded as
# ic_launcher is; purpose maskable, the picture within the middle 80 % that any mask keeps.
readonly web_icons=(
  "icon-192|192|0|0.2|"
  "icon-512|512|0|0.2|"
  "icon-maskable-512|512|0.1|0|picture"
)
for row in "${web_icons[@]}"; do
  IFS='|' read -r name size pad corner background <<<"$row"
  render "platform/web/icons/$name.png" "$size" "$pad" "$corner" "$background"
done
[ $failed = 0 ] || { [ ${#check[@]} = 0 ] || echo "make_icons: the icons are behind $svg: scripts/make_icons.sh writes them" >&2; exit 1; }
