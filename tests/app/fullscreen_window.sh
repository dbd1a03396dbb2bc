#!/usr/bin/env bash
# Full screen under a bare X server (no window manager to grant it): the window is made as
# large as the screen by hand, so what is drawn and what the window shows agree. Before, SDL
# took the window to be the screen's 2400x1080 while it stayed 1280x720, and the layout for the
# whole screen was drawn into it, cropped.
# Usage: fullscreen_window.sh PARTYWALK_EXE   Needs Xvfb and xdotool (scripts/deps.sh test).
set -euo pipefail

exe=$(realpath "$1")
XTEST_NAME=fullscreen
# shellcheck source=../lib/xtest.sh
source "$(dirname "$(realpath "$0")")/../lib/xtest.sh"

Xvfb -displayfd 3 -screen 0 2400x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_for 10 "Xvfb" test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/lsan.supp:print_suppressions=0"

XDG_CACHE_HOME="$work/cache" "$exe" --verbose --fullscreen --window 1280x720 2>"$work/stderr" &
game_pid=$!
wait_for 20 "scene play loaded" grep -q "scene play loaded" "$work/stderr"
covers() {
  local wid
  wid=$(xdotool search --name '^partywalk$' | head -n1) && [ -n "$wid" ] &&
    xdotool getwindowgeometry "$wid" | grep -q "Geometry: 2400x1080"
}
wait_for 10 "the window to cover the screen" covers
grep -q "full screen not granted" "$work/stderr" || fail "the window was not made full screen by hand"
echo "fullscreen: the window covers the 2400x1080 screen"
