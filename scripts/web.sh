#!/usr/bin/env bash
# Builds the game for a browser into build/web/ (the web preset) and serves it on this machine,
# gzip-compressed as a host would, printing the address to open. Installs what is missing first
# (scripts/deps.sh web).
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
PW_WEB_LIBS="$(scripts/web_libs.sh)"
export PW_WEB_LIBS
cmake --preset web >/dev/null
cmake --build --preset web -j "${PW_JOBS:-6}"
echo "web.sh: built build/web/index.html" >&2

[ "$serve" -eq 1 ] || exit 0
shown="$bind"
[ "$bind" = 0.0.0.0 ] && shown="$(hostname -I | awk '{print $1}')"
echo "web.sh: open http://$shown:$port/ (Ctrl-C stops)" >&2
exec node scripts/web_serve.mjs build/web --bind "$bind" --port "$port"
