#!/usr/bin/env bash
# Installs the Debian packages that are missing. Usage: scripts/deps.sh build|test|bench|fuzz|assets
# Uses sudo when not root. Installs nothing when everything is already there.
set -euo pipefail

build=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
       libsdl2-mixer-dev nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev)
test=(openjdk-17-jdk-headless xvfb xdotool imagemagick clang-14 libclang-rt-14-dev)
bench=(libbenchmark-dev xvfb xdotool valgrind heaptrack)
# Only to regenerate the art, font and sounds (scripts/make_art.py, make_font.sh, make_sounds.sh).
assets=(python3 python3-fonttools fonts-noto-cjk sox libsox-fmt-base)

want=("${build[@]}")
for kind in "$@"; do
  case "$kind" in
    build) ;;
    test) want+=("${test[@]}") ;;
    bench) want+=("${bench[@]}") ;;
    fuzz) want+=(clang-14 libclang-rt-14-dev) ;;
    assets) want+=("${assets[@]}") ;;
    *) echo "deps.sh: unknown kind '$kind' (build, test, bench, fuzz or assets)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
