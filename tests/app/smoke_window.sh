#!/usr/bin/env bash
# Smoke test of the real window under Xvfb: from the menu into the first level, send Swk on
# its walk and check on screen that the walker moved, that each found companion's cue pulses
# until it is tapped, and that the level-clear panel takes the taps behind it.
# Usage: smoke_window.sh PARTYWALK_EXE   (SMOKE_KEEP=DIR keeps the screenshots)
# Needs Xvfb, xdotool and ImageMagick (scripts/deps.sh test). Every wait polls a condition
# against a deadline.
set -euo pipefail

exe=$(realpath "$1")
XTEST_NAME=smoke
# shellcheck source=../lib/xtest.sh
source "$(dirname "$(realpath "$0")")/../lib/xtest.sh"
xtest_on_exit() { [ -z "${SMOKE_KEEP:-}" ] || cp "$work"/*.png "$SMOKE_KEEP"/ 2>/dev/null; }

# The window is 1280x720: canvas (x, y) shows at window pixel (640 + x*2/3, 360 - y*2/3).
to_window() { echo "$((640 + $1 * 2 / 3)) $((360 - $2 * 2 / 3))"; }

shot() { DISPLAY=":$display" import -window root "$1" 2>/dev/null; }
# Pixels differing by more than a trace between two images (or their crops).
differing() {  # A B [CROP]
  local a=$1 b=$2
  if [ $# -gt 2 ]; then
    convert "$1" -crop "$3" +repage "$work/a.png"
    convert "$2" -crop "$3" +repage "$work/b.png"
    a=$work/a.png b=$work/b.png
  fi
  compare -metric AE -fuzz 8% "$a" "$b" null: 2>&1 || true
}
differs() { [ "$(differing "$@" | cut -d' ' -f1)" -gt "${MIN_PIXELS:-200}" ]; }
has_line() { grep -q "$1" "$work/stderr"; }
not_flat() { shot "$1" && [ "$(convert "$1" -format '%[fx:standard_deviation > 0.02]' info:)" = 1 ]; }

start_xvfb

# Leaks inside system libraries (dbus, fontconfig) are not ours.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/lsan.supp:print_suppressions=0"
# Rasterised art goes to a scratch cache, not the user's.
DISPLAY=":$display" XDG_CACHE_HOME="$work/cache" "$exe" --verbose --window 1280x720 \
  2>"$work/stderr" &
game_pid=$!

wait_for 20 "the menu scene" has_line "scene play loaded"
wait_for 20 "the menu on screen" not_flat "$work/menu.png"
sleep 0.3 && shot "$work/menu.png"  # settle: the first frames may still be loading art
wid=$(DISPLAY=":$display" xdotool search --name '^partywalk$' | head -n1)
[ -n "$wid" ] || fail "no window named partywalk"

click() {  # canvas x y
  read -r x y < <(to_window "$1" "$2")
  DISPLAY=":$display" xdotool mousemove --window "$wid" "$x" "$y" click 1
}

# The first level's button (Canvas/Level1 in the menu scene).
click 0 20
wait_for 20 "scene youxi loaded" has_line "scene youxi loaded"
level_on_screen() { shot "$work/level.png" && differs "$work/menu.png" "$work/level.png"; }
wait_for 20 "the level on screen" level_on_screen
sleep 0.3 && shot "$work/level.png"

# The Swk slot of the bar (Canvas/Bar/Swk), then give the walker time to walk.
click -300 -440
sleep 2
# The walkers' band (canvas y -330 to -10) right of where a walker stands at the start
# (x -700, 240 wide): only a walker that moved shows there.
band="880x213+400+367"
walked() {
  shot "$work/walk.png" && differs "$work/menu.png" "$work/walk.png" &&
    differs "$work/level.png" "$work/walk.png" "$band"
}
wait_for 10 "the walker to move" walked

kill -0 "$game_pid" 2>/dev/null || fail "the game exited early"
echo "smoke: menu, level and walk seen (band pixels changed: $(differing "$work/level.png" "$work/walk.png" "$band"))"

# Hidden and shown again mid-walk (as minimise and restore do), the level comes back paused:
# the paused panel over the middle, and nothing moves.
DISPLAY=":$display" xdotool windowunmap --sync "$wid"
sleep 0.5
DISPLAY=":$display" xdotool windowmap --sync "$wid"
panel="640x427+320+147"
paused_panel() { shot "$work/restored.png" && differs "$work/walk.png" "$work/restored.png" "$panel"; }
wait_for 10 "the paused panel after the window came back" paused_panel
sleep 1 && shot "$work/still.png"
sleep 1 && shot "$work/still2.png"
differs "$work/still.png" "$work/still2.png" && fail "the level ran on after the window came back"
echo "smoke: hidden and shown again, the level waits paused"

click 0 80  # the paused panel's 继续游戏
# Back to the walk: Swk is the one the first stage hides Zbj from. Once it has walked out, the found companion
# waits at its hiding spot with a pulsing cue (two looks at the spot differ) until it is
# tapped; then the spot stands still. Then Ts finds Swk, and Zbj's arrival clears the level.
crop_at() {  # canvas x y: window pixels over the upper half of the cue there, above the walk
  read -r x y < <(to_window "$1" "$2")
  echo "160x100+$((x - 60))+$((y - 110))"
}
moving() {  # CROP: two looks 0.15 s apart differ there
  shot "$work/look1.png"; sleep 0.15; shot "$work/look2.png"
  MIN_PIXELS=60 differs "$work/look1.png" "$work/look2.png" "$1"
}
# Moving look after look: a picture that changes once (the reveal) is not a pulse.
pulsing() { moving "$1" && moving "$1" && moving "$1"; }
still() { ! moving "$@"; }
# Until its walker has gone the companion sleeps (its Zs rise there) and a tap is answered with
# "not yet"; so the player taps again until the spot stands still.
tap_until_still() {  # canvas x y, crop
  click "$1" "$2"
  sleep 0.3
  still "$3"
}
find_cue() {  # canvas x y of the hiding spot, what
  local at; at=$(crop_at "$1" "$2")
  wait_for 15 "the find cue of $3 to pulse" pulsing "$at"
  wait_for 10 "the find cue of $3 to go with the tap" tap_until_still "$1" "$2" "$at"
}
find_cue 420 60 Zbj
click -500 -440
find_cue -560 220 Swk
echo "smoke: the find cue pulsed until tapped, twice"

# The level-clear panel dims the scene (a patch of sky at the right, where nothing else moves,
# darkens); behind it neither where Ce waits nor the bar takes a tap.
sky="60x40+1210+100"
shot "$work/before_clear.png"
click -100 -440
cleared() { shot "$work/clear.png" && MIN_PIXELS=1000 differs "$work/before_clear.png" "$work/clear.png" "$sky"; }
wait_for 15 "the level-clear panel" cleared
# Settled means two seconds without a change: on a first start the whole pictures of the panel
# replace their coarse first versions as the workers finish them, later on a loaded machine.
settled() {
  shot "$work/clear_still.png"; sleep 2; shot "$work/clear_later.png"
  ! MIN_PIXELS=0 differs "$work/clear_still.png" "$work/clear_later.png"
}
wait_for 10 "the level-clear screen to settle" settled
click -240 120  # where the last companion's find target waits, under the panel
click -300 -440
sleep 2.5
shot "$work/clear_after.png"
differs "$work/clear_still.png" "$work/clear_after.png" && fail "a tap behind the level-clear panel changed the screen"
echo "smoke: taps behind the level-clear panel start no walk"
kill "$game_pid"; wait "$game_pid" 2>/dev/null || true

# An OpenGL renderer makes SDL recreate the window; the game must carry on in the new one.
# (Mesa's GL keeps allocations to the end that LeakSanitizer cannot even name: not checked.)
DISPLAY=":$display" XDG_CACHE_HOME="$work/cache" SDL_RENDER_DRIVER=opengl \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$exe" --verbose \
  --window 1280x720 2>"$work/stderr" &
game_pid=$!
wait_for 20 "the menu with OpenGL" has_line "scene play loaded"
wait_for 20 "the menu on screen with OpenGL" not_flat "$work/gl.png"
kill -0 "$game_pid" 2>/dev/null || fail "the game left its OpenGL window"
echo "smoke: $(grep -m1 '^renderer' "$work/stderr" || echo 'renderer unknown') kept its window"

# Esc in the menu asks first; Esc again backs out of the question; "退出" quits, cleanly.
sleep 0.3 && shot "$work/gl.png"
DISPLAY=":$display" xdotool key Escape  # no window manager: keys go to the window under the pointer
confirm_shown() { shot "$work/confirm.png" && differs "$work/gl.png" "$work/confirm.png"; }
wait_for 10 "the quit confirm" confirm_shown
DISPLAY=":$display" xdotool key Escape
confirm_gone() { shot "$work/back.png" && ! differs "$work/gl.png" "$work/back.png"; }
wait_for 10 "Esc to cancel the quit confirm" confirm_gone
kill -0 "$game_pid" 2>/dev/null || fail "Esc in the quit confirm quit the game"
DISPLAY=":$display" xdotool key Escape
wait_for 10 "the quit confirm again" confirm_shown
# This game's window (OpenGL made SDL replace the first one it opened).
wid=$(DISPLAY=":$display" xdotool search --name '^partywalk$' | tail -n1)
click -170 -117  # "退出"
exited() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_for 10 "the game to quit" exited
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "quitting from the menu exited with status $status"
echo "smoke: Esc asked, Esc cancelled, 退出 quit from the menu"
