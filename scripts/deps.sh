#!/usr/bin/env bash
# Installs the Debian packages that are missing.
# Usage: scripts/deps.sh [--list] build|test|bench|fuzz|assets|android|web|window ...
# Uses sudo when not root. Installs nothing when everything is already there. --list only
# prints the packages those kinds need, one a line (scripts/check_commands.py reads them).
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so

build=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
       libsdl2-mixer-dev nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev libimgui-dev)
test=(openjdk-17-jdk-headless xvfb xdotool imagemagick clang-14 libclang-rt-14-dev
      libc++-14-dev libc++abi-14-dev libfast-float-dev g++-aarch64-linux-gnu qemu-user-static
      aapt zipalign apksigner dexdump)
# The Android checks' android.jar and dexer exist only in the previous Debian release; they are
# installed from a low-priority source entry (see add_previous_release below).
android_old=(android-sdk-platform-23 dalvik-exchange)
# Android's own headers and API for the deeper Android checks: jni.h and log.h for compiling the
# native sources against bionic (scripts/android_headers.sh), the API 29 resources to link with,
# and for the API 29 stubs (scripts/android_stubs.sh) apt-get source and python3.
android_api=(android-libnativehelper-dev android-liblog-dev android-framework-res dpkg-dev python3)
bench=(libbenchmark-dev xvfb xdotool valgrind heaptrack)
# The browser build and its tests: emscripten, the Debian sources of SDL2 and its satellites
# (apt-get source needs dpkg-dev; libfreetype-dev names freetype's version), Chromium, and npm
# for playwright-core (node's own npm counts where node did not come from Debian).
web=(emscripten dpkg-dev libfreetype-dev chromium nodejs python3)
# Only to regenerate the art, font and sounds (scripts/make_art.py, make_font.sh, make_sounds.py)
# and to look at the art (make_art_preview.sh: its contact sheets).
assets=(python3 python3-fonttools fonts-noto-cjk sox libsox-fmt-base imagemagick)
# The game in a window under Xvfb, driven and photographed (scripts/screenshots.sh).
window=(xvfb xdotool imagemagick)

list=0
[ "${1:-}" != --list ] || { list=1; shift; }
want=("${build[@]}")
for kind in "$@"; do
  case "$kind" in
    build) ;;
    test) want+=("${test[@]}" "${android_old[@]}" "${android_api[@]}") ;;
    bench) want+=("${bench[@]}") ;;
    fuzz) want+=(clang-14 libclang-rt-14-dev) ;;
    assets) want+=("${assets[@]}") ;;
    web)
      want+=("${web[@]}")
      # Debian's npm, unless node brought its own (a node that is not Debian's).
      npm=$(command -v npm || true)
      if [ -z "$npm" ] || dpkg-query -S "$(realpath "$npm")" 2>/dev/null | grep -q '^npm:'; then
        want+=(npm)
      fi ;;
    window) want+=("${window[@]}") ;;
    android) want+=(openjdk-17-jdk-headless aapt zipalign apksigner dexdump "${android_old[@]}" "${android_api[@]}") ;;
    *) echo "deps.sh: unknown kind '$kind' (build, test, bench, fuzz, assets, android, web or window)" >&2; exit 2 ;;
  esac
done

if [ $list = 1 ]; then printf '%s\n' "${want[@]}" | sort -u; exit 0; fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# A source entry for the previous release, made from this machine's own Debian entry (same
# mirror, same keyring) with only the suite changed, pinned below every bookworm source so that
# apt takes from it nothing but packages that bookworm lacks.
add_previous_release() {
  local list=/etc/apt/sources.list.d/partywalk-bullseye.sources
  local pin=/etc/apt/preferences.d/partywalk-bullseye
  [ -f "$list" ] && return 0
  # The sources may be in any file apt reads: deb822 stanzas first, then one-line entries.
  local entry="" f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$list" ] || continue
    # The first stanza that lists the plain "bookworm" suite; its suite line becomes bullseye.
    entry=$(awk -v RS= '/(^|\n)Suites:[^\n]*bookworm( |\n|$)/ { print; exit }' "$f" |
            sed -E 's/^Suites:.*/Suites: bullseye/')
    [ -z "$entry" ] || break
  done
  if [ -z "$entry" ]; then
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      entry=$(awk '$1 == "deb" && $0 ~ / bookworm / { print; exit }' "$f" |
              awk '{ uri = $2; if ($2 ~ /^\[/) uri = $3; print "Types: deb\nURIs: " uri }')
      [ -z "$entry" ] || { entry="$entry"$'\nSuites: bullseye\nComponents: main'; break; }
    done
  fi
  if [ -z "$entry" ]; then
    echo "deps.sh: no Debian bookworm entry in /etc/apt/sources.list or /etc/apt/sources.list.d/" \
      "to derive the bullseye entry from (needed for ${android_old[*]})" >&2
    return 1
  fi
  printf '%s\n' "$entry" | $sudo tee "$list" >/dev/null
  printf 'Package: *\nPin: release n=bullseye\nPin-Priority: 100\n' | $sudo tee "$pin" >/dev/null
}
for p in "${missing[@]}"; do
  case " ${android_old[*]} " in *" $p "*) add_previous_release; break ;; esac
done

echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
