#!/usr/bin/env bash
# Makes the README's screenshots with the game's own --screenshot, under Xvfb: the menu, a level
# mid-walk, a wrong guess, a found companion's cue, the moment it joins the party, a level
# clear, the last level's finale, the game-over panel, the simulated rewarded ad, and a 4:3
# tablet's level with a companion still asleep. Takes about three minutes (the
# countdown runs out in real time).
# Usage: scripts/screenshots.sh [PARTYWALK_EXE] [OUT_DIR]   (defaults: build/release, docs/screenshots)
# Needs Xvfb and xdotool (scripts/deps.sh test).
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
cd "$(dirname "$0")/.."
scripts/deps.sh window
exe=$(realpath "${1:-build/release/partywalk}")
out=${2:-docs/screenshots}
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

source tests/lib/xvfb.sh
xvfb_start 1280x800 "$work" || { echo "screenshots: Xvfb did not start" >&2; exit 1; }

wait_line() {  # text, within 20 s
  for _ in $(seq 200); do grep -q "$1" "$work/stderr" && return 0; sleep 0.1; done
  echo "screenshots: no \"$1\" from the game" >&2; cat "$work/stderr" >&2; exit 1
}
# Canvas (x, y) to the 1280x720 window's pixels.
click() { xdotool mousemove --window "$wid" $((640 + $1 * 2 / 3)) $((360 - $2 * 2 / 3)) click 1; }
click_px() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }

# Starts the game writing its last frame to $1, runs the steps given as a function, then ends it.
shoot() {  # FILE STEPS [WINDOW]
  local file=$1 steps=$2 window=${3:-1280x720}
  "$exe" --verbose --window "$window" --screenshot "$out/$file" 2>"$work/stderr" &
  local pid=$!
  wait_line "scene play loaded"
  for _ in $(seq 100); do wid=$(xdotool search --name '^partywalk$' | head -n1) && [ -n "$wid" ] && break; sleep 0.1; done
  sleep 0.5
  "$steps"
  kill -TERM "$pid"  # the game quits as if closed, writing its screenshot first
  wait "$pid"
  echo "wrote $out/$file"
}

menu() { :; }
walk() { click 0 20; wait_line "scene youxi loaded"; sleep 0.5; click -300 -440; sleep 1.0; }
gameover() { click 0 20; wait_line "scene youxi loaded"; sleep 41; }
ad() { gameover; click 0 -40; sleep 0.5; click 230 -150; sleep 1.2; }
level1() { click 0 20; wait_line "scene youxi loaded"; sleep 0.5; }
# Ce is not the one the first stage hides: its question mark shows at the end of its wait.
wrong() { level1; click 100 -440; sleep 3.05; }
# Swk is: once it has walked out, Zbj waits with its cue to be tapped.
find() { level1; click -300 -440; sleep 6.3; }
# Zbj found, then Ts finds Swk, then Zbj clears the level; the stars are still flying.
clear() {
  find; click 420 60; sleep 0.8
  click -500 -440; sleep 6.3; click -560 220; sleep 0.8
  click -100 -440; sleep 6.2
}

# Zbj found: he rises to the party in a burst of stars under the banner, with a jingle.
join() { find; click 420 60; sleep 0.5; }
# The last level cleared: the whole party walks across below the panel.
finale() {
  click 0 -280; wait_line "scene youxi2 loaded"; sleep 0.5
  click -300 -440; sleep 6.3; click 620 200; sleep 0.8
  click -500 -440; sleep 6.3; click -300 40; sleep 0.8
  click -100 -440; sleep 9.5
}

shoot menu.png menu
shoot walk.png walk
shoot wrong.png wrong
shoot find.png find
shoot join.png join
shoot clear.png clear
shoot finale.png finale
shoot gameover.png gameover
shoot ad.png ad
# A 1024x768 window: canvas (x, y) shows at (512 + x*8/15, 384 - y*8/15), the bar 180 units
# lower at the bottom edge. Swk reveals Zbj, who sleeps while Swk walks on; a tap on him then
# gets the hourglass.
tablet() { click_px 512 373; wait_line "scene youxi loaded"; sleep 0.5; click_px 352 715; sleep 3.6; click_px 736 352; sleep 0.3; }
shoot tablet.png tablet 1024x768
