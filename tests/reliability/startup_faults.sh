#!/usr/bin/env bash
# The game started against what can go wrong on the machine and in its files, one case per run:
#   no_display      no DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER: one clear line, status 1
#   no_audio        no sound device, whichever way it is missing: plays silent, stderr stays empty
#   broken_art      missing, corrupt and special-file pictures: a line naming each, the game goes on
#   broken_sound    a missing and a corrupt sound: a line naming each, the game goes on
#   broken_font     a missing, a corrupt, then a FIFO font: a line naming it, the game goes on
#   broken_assets   a folder that is no asset set, a malformed build list: one line, status 1
#   invalid_scene   the first scene, then a level scene, failing validation: its message, status 1
#   close_in_walk   SDL_QUIT (SIGTERM), then xdotool windowclose, during a walk: status 0
#   close_in_ad     the window destroyed (xdotool windowclose) during the fake ad: status 0
#   software_no_gl  the software renderer, chosen or asked for, loads no OpenGL at all
#   quit_signals    SIGTERM, SIGINT and SIGHUP in the menu and in a level: status 0; an
#                   ignored SIGHUP (nohup) stays ignored
#   heavy_art       a picture that takes minutes to rasterise: given up after 3 s with a line,
#                   the game goes on; SIGTERM while the first frame waits for it: ended at once
#   lost_output     a screenshot or recording that cannot be written (full disk, no folder):
#                   its line, status 1
#   x_server_lost   the X server killed under the game: one line of ours, status 1
#   closed_pipe     stderr a pipe whose reader has gone (`--verbose 2>&1 | head`): the log
#                   lines are lost, the session is not (status 0, the recording whole)
# Usage: startup_faults.sh PARTYWALK_EXE CASE
# Needs Xvfb, xdotool and ImageMagick (scripts/deps.sh test). Every wait polls a condition
# against a deadline.
set -euo pipefail

exe=$(realpath "$1")
case_name=$2
here=$(dirname "$(realpath "$0")")
assets=$(realpath "$here/../../assets")
XTEST_NAME="startup_faults $case_name"
# shellcheck source=../lib/xtest.sh
source "$here/../lib/xtest.sh"

# Leaks inside system libraries are not ours; SDL_image 2.6 leaks on every SVG it cannot
# parse, which the broken-art case makes it do. The full stacks let the suppressions see the
# library frames.
cat "$here/../app/lsan.supp" - >"$work/lsan.supp" <<'EOF'
leak:libSDL2_image
EOF
export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0"
# Only the broken-art case needs those full stacks (slow_unwinding), and it must never draw
# through Mesa's llvmpipe meanwhile: LLVM's JIT registers its code under the unwinder's lock
# and allocates, and ASan's slow unwinder then waits on that same lock for ever.
slow_unwinding() {
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
  export SDL_RENDER_DRIVER=software
}

# Runs the game to the end: status in $status, output in $work/stdout and $work/stderr. A
# game that hangs is stopped after a minute (status 124).
run() {
  status=0
  timeout 60 "$exe" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
}

# A copy of the assets to break.
copy_assets() {
  rm -rf "$work/assets"
  cp -r "$assets" "$work/assets"
}

has_line() { grep -qF -- "$1" "$work/stderr"; }
expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"; }
expect_line() { has_line "$1" || fail "no line \"$1\" on stderr"; }
expect_quiet() { [ ! -s "$work/stderr" ] || fail "stderr is not empty"; }
expect_lines() {
  local n
  n=$(wc -l <"$work/stderr")
  [ "$n" -eq "$1" ] || fail "$n lines on stderr, expected $1"
}

# [SECTION] A game in a window, driven through xdotool

# The window is 1280x720: canvas (x, y) shows at window pixel (640 + x*2/3, 360 - y*2/3).
to_window() { echo "$((640 + $1 * 2 / 3)) $((360 - $2 * 2 / 3))"; }

launch() { launch_with "" "$@"; }
launch_with() {  # WRAPPER ARGS...: the same, started through WRAPPER (words; may be "")
  local wrapper
  read -r -a wrapper <<<"$1"
  shift
  "${wrapper[@]}" "$exe" --verbose --window 1280x720 "$@" >"$work/stdout" 2>"$work/stderr" &
  game_pid=$!
  wait_for 30 "the menu scene" has_line "scene play loaded"
  wid=""
  find_window() { wid=$(xdotool search --name '^partywalk$' 2>/dev/null | head -n1); [ -n "$wid" ]; }
  wait_for 20 "the window" find_window
  sleep 0.5  # the first frames are still loading art
}

click() {  # canvas x y
  local x y
  read -r x y < <(to_window "$1" "$2")
  xdotool mousemove --window "$wid" "$x" "$y" click 1
}

# Status of the backgrounded game once it has ended by itself, within SECONDS.
ended() { ! kill -0 "$game_pid" 2>/dev/null; }
finish() {  # SECONDS
  wait_within "$1" "the game to end" ended
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
}

into_level() {
  click 0 20  # Canvas/Level1 of the menu
  # A click that reached a window still busy with its first pictures is asked for once more.
  local end=$((SECONDS + 10))
  until has_line "scene youxi loaded" || [ "$SECONDS" -ge "$end" ]; do sleep 0.1; done
  has_line "scene youxi loaded" || click 0 20
  wait_for 20 "scene youxi loaded" has_line "scene youxi loaded"
  sleep 0.5
}

# [SECTION] The cases

no_display() {
  run_without() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$exe" "$@" \
      >"$work/stdout" 2>"$work/stderr" || status=$?
  }
  run_without --exit-after-frames 5
  expect_status 1
  expect_lines 1
  expect_line "partywalk: cannot open a window: no display"
  # A display that is named but not there says the same, without the system's own noise.
  status=0
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4321 "$exe" --exit-after-frames 5 \
    >"$work/stdout" 2>"$work/stderr" || status=$?
  expect_status 1
  expect_lines 1
  expect_line "partywalk: cannot open a window:"
}

no_audio() {
  start_xvfb
  # This machine's own state, then drivers that find no device or do not exist.
  for driver in "" alsa pulseaudio pipewire dsp nosuchdriver; do
    if [ -n "$driver" ]; then export SDL_AUDIODRIVER=$driver AUDIODEV=hw:7; fi
    run --exit-after-frames 20
    expect_status 0
    expect_quiet
  done
  unset SDL_AUDIODRIVER AUDIODEV
}

broken_art() {
  start_xvfb
  slow_unwinding
  copy_assets
  rm "$work/assets/art/ui/button.svg"
  echo "not a picture" >"$work/assets/art/ui/title.svg"
  run --assets "$work/assets" --exit-after-frames 20
  expect_status 0
  expect_line "partywalk: cannot load art/ui/button.svg"
  expect_line "partywalk: cannot load art/ui/title.svg"
  expect_lines 2
  # Special files where pictures should be: each named with what it is, nothing read from it.
  copy_assets
  rm -r "$work/assets/art/ui/menu_bg.svg" "$work/assets/art/ui/title.svg" "$work/assets/art/ui/button.svg"
  mkdir "$work/assets/art/ui/menu_bg.svg"
  mkfifo "$work/assets/art/ui/title.svg"
  ln -s /dev/zero "$work/assets/art/ui/button.svg"
  run --assets "$work/assets" --exit-after-frames 20
  expect_status 0
  expect_line "partywalk: cannot load art/ui/menu_bg.svg: not a regular file but a directory"
  expect_line "partywalk: cannot load art/ui/title.svg: not a regular file but a FIFO"
  expect_line "partywalk: cannot load art/ui/button.svg: not a regular file but a character device"
  expect_lines 3
}

broken_sound() {
  start_xvfb
  copy_assets
  rm "$work/assets/sounds/music.ogg"
  head -c 4000 /dev/urandom >"$work/assets/sounds/open_zbj.ogg"
  # SDL's dummy device plays nothing but loads every sound, as a real one does.
  export SDL_AUDIODRIVER=dummy
  launch --assets "$work/assets"
  into_level  # the level's music
  wait_for 10 "the music's message" has_line "partywalk: cannot load sounds/music.ogg"
  click -300 -440  # Swk's bar button: the expected walk of the first stage, which plays open_zbj
  wait_for 15 "the reveal sound's message" has_line "partywalk: cannot load sounds/open_zbj.ogg"
  kill -TERM "$game_pid"
  finish 10
  expect_status 0
  unset SDL_AUDIODRIVER
}

broken_font() {
  start_xvfb
  copy_assets
  rm "$work/assets/fonts/partywalk-cjk.otf"
  run --assets "$work/assets" --exit-after-frames 20
  expect_status 0
  expect_line "partywalk: cannot load fonts/partywalk-cjk.otf"
  expect_lines 1
  echo "not a font" >"$work/assets/fonts/partywalk-cjk.otf"
  run --assets "$work/assets" --exit-after-frames 20
  expect_status 0
  expect_line "partywalk: cannot load fonts/partywalk-cjk.otf"
  expect_lines 1
  rm "$work/assets/fonts/partywalk-cjk.otf"
  mkfifo "$work/assets/fonts/partywalk-cjk.otf"
  run --assets "$work/assets" --exit-after-frames 20
  expect_status 0
  expect_line "partywalk: cannot load fonts/partywalk-cjk.otf: not a regular file but a FIFO"
  expect_lines 1
}

broken_assets() {
  # Refused before any window opens, so no display is needed.
  run --assets "$work/nowhere"
  expect_status 1
  expect_lines 1
  expect_line "partywalk: \"$work/nowhere\" is not an asset folder"
  copy_assets
  echo '{"scenes": ["play",' >"$work/assets/scenes/build.json"
  run --assets "$work/assets"
  expect_status 1
  expect_lines 1
  expect_line "scenes/build.json: malformed JSON"
}

invalid_scene() {
  start_xvfb
  copy_assets
  local menu="$work/assets/scenes/play.json"
  sed -i 's/"op": "play2"/"op": "playTwo"/' "$menu"
  run --assets "$work/assets" --exit-after-frames 20
  expect_status 1
  expect_lines 1
  expect_line 'partywalk: scenes/play.json: Canvas/Level1: Button.onClick: binding 0: unknown operation "playTwo" of PLAY'
  # The same message as the checker's.
  "$exe" check --assets "$work/assets" >"$work/check" || true
  grep -qF 'scenes/play.json: Canvas/Level1: Button.onClick: binding 0: unknown operation "playTwo" of PLAY' "$work/check" ||
    fail "check does not give the same message"

  # A level that fails only when the player opens it.
  cp "$assets/scenes/play.json" "$menu"
  sed -i 's#"jiLiTimeText": "Canvas/Countdown/Text"#"jiLiTimeText": "Canvas/Nowhere"#' \
    "$work/assets/scenes/youxi.json"
  launch --assets "$work/assets"
  click 0 20
  finish 20
  expect_status 1
  expect_line 'partywalk: scenes/youxi.json: Level: Buttonevents.jiLiTimeText: reference "Canvas/Nowhere" does not resolve'
}

# Whether the running game has any OpenGL library mapped.
maps_gl() { grep -qE 'libGLX|libGL\.so|swrast|libgallium|libLLVM' "/proc/$game_pid/maps"; }

software_no_gl() {
  start_xvfb
  # The default choice here (no GPU), and the software renderer asked for by name.
  for driver in "" software; do
    if [ -n "$driver" ]; then export SDL_RENDER_DRIVER=$driver; fi
    launch --exit-after-frames 100000
    ! maps_gl || fail "OpenGL is loaded (SDL_RENDER_DRIVER='$driver')"
    kill -TERM "$game_pid"
    finish 10
    expect_status 0
  done
  unset SDL_RENDER_DRIVER
}

quit_signals() {
  start_xvfb
  # Each signal ends the game through its shut-down (status 0, not death by the signal), in
  # the menu and in a level. A script's background job starts with SIGINT ignored: not here.
  for signal in TERM INT HUP; do
    for where in menu level; do
      launch_with "env --default-signal=INT,HUP"
      [ "$where" = level ] && into_level
      kill -"$signal" "$game_pid"
      finish 10
      expect_status 0
    done
  done
  # A signal ignored by whoever started the game (nohup) stays ignored.
  launch_with "env --ignore-signal=HUP"
  kill -HUP "$game_pid"
  sleep 1
  ! ended || fail "SIGHUP ended a game started with it ignored"
  kill -TERM "$game_pid"
  finish 10
  expect_status 0
}

heavy_art() {
  start_xvfb
  copy_assets
  # 20,000 full-screen layers: minutes of rasterising at any size.
  {
    echo '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2560 1080">'
    for i in $(seq 20000); do echo "<rect width=\"2560\" height=\"1080\" fill=\"#$((i % 10))0a0c0\"/>"; done
    echo '</svg>'
  } >"$work/assets/art/ui/menu_bg.svg"
  local start=$SECONDS
  run --assets "$work/assets" --exit-after-frames 5
  expect_status 0
  expect_line "partywalk: cannot load art/ui/menu_bg.svg: rasterising took longer than 3 s; given up"
  expect_lines 1
  [ $((SECONDS - start)) -lt 30 ] || fail "the picture held the game up for $((SECONDS - start)) s"
  # SIGTERM while the first frame waits for it ends the game at once.
  "$exe" --assets "$work/assets" >"$work/stdout" 2>"$work/stderr" &
  game_pid=$!
  sleep 1
  kill -TERM "$game_pid"
  finish 2
  expect_status 0
}

shot() { import -window root "$1" 2>/dev/null; }
differing() { compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }

close_in_walk() {
  start_xvfb
  # Closed as a window manager's close does (SDL_QUIT; SIGTERM arrives as one too), then the
  # window destroyed from outside.
  for how in quit windowclose; do
    launch
    into_level
    shot "$work/still.png"
    click -300 -440  # Swk's bar button: a walk begins
    walking() { shot "$work/walking.png" && [ "$(differing "$work/still.png" "$work/walking.png")" -gt 2000 ]; }
    wait_for 5 "a walk on screen" walking
    if [ "$how" = quit ]; then kill -TERM "$game_pid"; else xdotool windowclose "$wid"; fi
    finish 10
    expect_status 0
    has_line "X Error" && fail "an X error on stderr ($how)"
  done
  return 0
}

close_in_ad() {
  start_xvfb
  launch
  into_level
  # The countdown runs out after 40 s of play; the game-over panel then offers the ad. Offer
  # and accept until the ad covers the screen (a slow machine plays slower than the clock);
  # the dialog alone changes a quarter of the pixels, the ad nearly all.
  sleep 40
  local end=$((SECONDS + 60)) shown=0
  while [ "$shown" -eq 0 ]; do
    [ "$SECONDS" -lt "$end" ] || fail "no fake ad on screen"
    shot "$work/before.png"
    click 0 -40     # the game-over panel's ad button
    sleep 0.5
    click 230 -150  # the reward dialog's yes: the fake ad runs for 3 s
    sleep 0.7
    shot "$work/after.png"
    local changed
    changed=$(differing "$work/before.png" "$work/after.png")
    echo "close_in_ad: $changed pixels changed" >&2
    [ "$changed" -gt 600000 ] && shown=1
  done
  xdotool windowclose "$wid"
  finish 10
  expect_status 0
  has_line "X Error" && fail "an X error on stderr"
  return 0
}

lost_output() {
  start_xvfb
  run --exit-after-frames 3 --screenshot /dev/full
  expect_status 1
  expect_line "partywalk: cannot write the screenshot /dev/full: No space left on device"
  [ -c /dev/full ] || fail "/dev/full is no longer a device"
  run --exit-after-frames 3 --screenshot "$work/nowhere/shot.png"
  expect_status 1
  expect_line "partywalk: cannot write the screenshot $work/nowhere/shot.png: No such file or directory"
  run --exit-after-frames 3 --record /dev/full
  expect_status 1
  expect_line "partywalk: cannot write the recording /dev/full: No space left on device"
}

x_server_lost() {
  start_xvfb
  launch
  kill -TERM "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  finish 10
  expect_status 1
  expect_line "partywalk: lost the connection to the X display $DISPLAY"
  has_line "XIO" && fail "Xlib's own message on stderr"
  return 0
}

closed_pipe() {
  start_xvfb
  # A FIFO opened both ways, then its reading end closed: a pipe nobody reads, at once.
  mkfifo "$work/pipe"
  exec 3<>"$work/pipe" 4>"$work/pipe" 3<&-
  status=0
  timeout 60 "$exe" --verbose --exit-after-frames 20 --record "$work/session.sim" >"$work/stdout" 2>&4 ||
    status=$?
  exec 4>&-
  expect_status 0
  grep -q '^expect scene ' "$work/session.sim" || fail "the recording has no end state: $(head -c 300 "$work/session.sim")"
}

case "$case_name" in
  no_display | no_audio | broken_art | broken_sound | broken_font | broken_assets | \
    invalid_scene | close_in_walk | close_in_ad | lost_output | x_server_lost | software_no_gl | \
    quit_signals | heavy_art | closed_pipe) "$case_name" ;;
  *) echo "startup_faults.sh: unknown case '$case_name'" >&2; exit 2 ;;
esac
echo "startup_faults $case_name: ok"
