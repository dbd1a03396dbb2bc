#!/usr/bin/env bash
# Installs the Debian packages that are missing.
# Usage: scripts/deps.sh build|test|bench|fuzz|assets|android|web
# Uses sudo when not root. Installs nothing when everything is already there.
set -euo pipefail

build=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
       libsdl2-mixer-dev nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev libimgui-dev)
test=(openjdk-17-jdk-headless xvfb xdotool imagemagick clang-14 libclang-rt-14-dev
      libc++-14-dev libc++abi-14-dev libfast-float-dev g++-aarch64-linux-gnu qemu-user-static
      aapt zipalign apksigner)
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
# Only to regenerate the art, font and sounds (scripts/make_art.py, make_font.sh, make_sounds.sh).
assets=(python3 python3-fonttools fonts-noto-cjk sox libsox-fmt-base)

want=("${build[@]}")
for kind in "$@"; do
  case "$kind" in
    build) ;;
    test) want+=("${test[@]}" "${android_old[@]}" "${android_api[@]}") ;;
    bench) want+=("${bench[@]}") ;;
    fuzz) want+=(clang-14 libclang-rt-14-dev) ;;
    assets) want+=("${assets[@]}") ;;
    web) want+=("${web[@]}"); command -v npm >/dev/null || want+=(npm) ;;
    android) want+=(openjdk-17-jdk-headless aapt zipalign apksigner "${android_old[@]}" "${android_api[@]}") ;;
    *) echo "deps.sh: unknown kind '$kind' (build, test, bench, fuzz, assets, android or web)" >&2; exit 2 ;;
  esac
done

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
  local main=/etc/apt/sources.list.d/debian.sources entry
  if [ -f "$main" ]; then
    # The first stanza that lists the plain "bookworm" suite; its suite line becomes bullseye.
    entry=$(awk -v RS= '/\nSuites:[^\n]*bookworm( |\n|$)/ { print; exit }' "$main" |
            sed -E 's/^Suites:.*/Suites: bullseye/')
  elif [ -f /etc/apt/sources.list ]; then
    entry=$(awk '$1 == "deb" && $0 ~ / bookworm / { print; exit }' /etc/apt/sources.list |
            awk '{ uri = $2; if ($2 ~ /^\[/) uri = $3; print "Types: deb\nURIs: " uri }')
    [ -n "$entry" ] && entry="$entry"$'\nSuites: bullseye\nComponents: main'
  fi
  if [ -z "$entry" ]; then
    echo "deps.sh: no Debian bookworm source entry to derive the bullseye entry from" >&2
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
