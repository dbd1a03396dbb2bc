#!/usr/bin/env bash
# Builds the game for a browser into build/web/ and serves it on this machine, printing the
# address to open. Installs what is missing first (scripts/deps.sh web).
# Usage: scripts/web.sh [--no-serve] [--lan] [--port N]
#   --no-serve  only build (the page is build/web/index.html; floor.html is the bare SDL floor)
#   --lan       serve on every interface, so a phone on the same network can open it
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
cd "$(dirname "$0")/.."
serve=1 bind=127.0.0.1 port=8044
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --lan) bind=0.0.0.0 ;;
    --port) port="$2"; shift ;;
    *) echo "web.sh: unknown option $1 (--no-serve, --lan, --port N)" >&2; exit 2 ;;
  esac
  shift
done

scripts/deps.sh build web
libs="$(scripts/web_libs.sh)"
export NODE_PATH=/usr/share/nodejs  # Debian's emscripten finds acorn only there
emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DPW_BUILD_TESTS=OFF \
  -DPW_WEB_LIBS="$libs" >/dev/null
cmake --build build/web-cmake -j "${PW_JOBS:-6}" --target partywalk floor
mkdir -p build/web
for program in partywalk floor; do
  cp build/web-cmake/$program.js build/web-cmake/$program.wasm build/web-cmake/$program.data build/web/
done
sed 's/PROGRAM\.js/partywalk.js/' platform/web/index.html >build/web/index.html
sed 's/PROGRAM\.js/floor.js/' platform/web/index.html >build/web/floor.html
echo "web.sh: built build/web/index.html" >&2

[ "$serve" -eq 1 ] || exit 0
shown="$bind"
[ "$bind" = 0.0.0.0 ] && shown="$(hostname -I | awk '{print $1}')"
echo "web.sh: open http://$shown:$port/ (Ctrl-C stops)" >&2
exec python3 -m http.server --bind "$bind" --directory build/web "$port"
