#!/usr/bin/env bash
# The game beside the floor of its stack, under Xvfb: start-up to the first presented frame
# (wall time, CPU time, peak RSS), paired runs, for each renderer; the stripped executable and
# the assets; CPU used while the menu, a level and a paused level stand on screen; heap
# allocations while the menu stands.
# The game keeps rasterised art between runs (platform/sdl/ArtCache.h): runs share a cache of
# their own, filled by an unmeasured first run, and one row starts each run with it empty.
#
# Usage: bench/compare.sh PARTYWALK FLOOR [RUNS [MODE...]]   (RUNS >= 10, default 15); bench/runstat
# is taken from beside FLOOR. Given MODEs (default, first-start, opengl, software,
# first-start-software), only their start-up rows are measured, nothing else. Needs Xvfb, xdotool, binutils and, for the instruction and
# allocation counts, valgrind and heaptrack (scripts/deps.sh bench).
set -euo pipefail

game=$(realpath "$1")
floor=$(realpath "$2")
runstat=$(dirname "$floor")/runstat
runs=${3:-15}
modes=("${@:4}")
only_startup=${modes:+1}
[ -n "$only_startup" ] || modes=(default first-start opengl software first-start-software)
[ "$runs" -ge 10 ] || { echo "compare.sh: at least 10 runs" >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
assets="$here/assets"
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# [SECTION] A display of our own
source "$here/tests/lib/xvfb.sh"
xvfb_start 1920x1080 "$work" 5 || { echo "compare.sh: Xvfb did not start" >&2; exit 1; }
unset SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION SDL_VIDEODRIVER
export XDG_CACHE_HOME="$work/cache"

# [SECTION] Start-up, paired
# One run: wall seconds, CPU seconds (user+sys), peak RSS in KiB, appended to $1.
measure() {
  local out=$1
  shift
  local errors="$work/stderr.$(basename "$out")"
  if ! "$runstat" "$work/t" "$@" >/dev/null 2>>"$errors"; then
    echo "compare.sh: failed: $*" >&2
    tail -n 5 "$errors" >&2
    exit 1
  fi
  cat "$work/t" >>"$out"
}

# Median of column $2 of file $1.
median() {
  sort -g -k"$2","$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
column_min() { sort -g -k"$2","$2" "$1" | head -n1 | awk -v c="$2" '{print $c}'; }
column_max() { sort -g -k"$2","$2" "$1" | tail -n1 | awk -v c="$2" '{print $c}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# mode: default (no settings: the game picks its renderer, the floor gets SDL's default),
# first-start (the same, the game's art cache emptied before each run), opengl (both on SDL's
# OpenGL renderer), software (both on SDL's software renderer), first-start-software (both on
# the software renderer, the game's art cache emptied before each run).
mode_env() {
  case "$1" in
    opengl) echo SDL_RENDER_DRIVER=opengl ;;
    software | first-start-software) echo SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 ;;
  esac
}

run_mode() {
  local mode=$1
  local env
  read -r -a env <<<"$(mode_env "$mode")"
  : >"$work/game.$mode"
  : >"$work/floor.$mode"
  # A first pair unmeasured: the page cache (and the art cache) hold both afterwards. The
  # game's first frame shows art not yet cached coarse and rasterises it whole afterwards;
  # a screenshot waits for the whole pictures, so they are in the cache for the runs below.
  env "${env[@]}" "$game" --exit-after-frames 1 --screenshot "$work/warm.png" >/dev/null 2>&1 || true
  env "${env[@]}" "$floor" "$assets" >/dev/null 2>&1 || true
  for _ in $(seq "$runs"); do
    case "$mode" in first-start*) rm -rf "$XDG_CACHE_HOME" ;; esac
    measure "$work/game.$mode" env "${env[@]}" "$game" --exit-after-frames 1
    measure "$work/floor.$mode" env "${env[@]}" "$floor" "$assets"
  done
}

renderer_of_game() {
  env "$@" "$game" --exit-after-frames 1 --verbose 2>&1 | sed -n 's/^renderer \(.*\)$/\1/p' | head -n1
}

echo "# partywalk beside the floor of its stack"
echo
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'),"\
     "$(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo), $(uname -sr),"\
     "$( [ -e /dev/dri ] && echo "a GPU (/dev/dri)" || echo "no GPU (no /dev/dri)")"
echo "display: Xvfb $DISPLAY 1920x1080x24; runs: $runs of each, alternating"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "## Start-up to the first presented frame (medians; wall time min-max)"
echo
echo "| renderer | game renderer | game wall s | floor wall s | wall ratio | game CPU s | floor CPU s | CPU ratio | game RSS MiB | floor RSS MiB | RSS ratio |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for mode in "${modes[@]}"; do
  run_mode "$mode"
  read -r -a env <<<"$(mode_env "$mode")"
  chosen=$(renderer_of_game "${env[@]}")
  g=$work/game.$mode
  f=$work/floor.$mode
  gw=$(median "$g" 1); fw=$(median "$f" 1)
  gc=$(median "$g" 2); fc=$(median "$f" 2)
  gr=$(median "$g" 3); fr=$(median "$f" 3)
  printf "| %s | %s | %.3f (%.3f-%.3f) | %.3f (%.3f-%.3f) | %s | %.3f | %.3f | %s | %.1f | %.1f | %s |\n" \
    "$mode" "${chosen:-?}" "$gw" "$(column_min "$g" 1)" "$(column_max "$g" 1)" \
    "$fw" "$(column_min "$f" 1)" "$(column_max "$f" 1)" "$(ratio "$gw" "$fw")" \
    "$gc" "$fc" "$(ratio "$gc" "$fc")" \
    "$(awk -v k="$gr" 'BEGIN {print k / 1024}')" "$(awk -v k="$fr" 'BEGIN {print k / 1024}')" \
    "$(ratio "$gr" "$fr")"
done
echo
noise=$(cat "$work"/stderr.game.* 2>/dev/null | wc -l)
echo "lines the game wrote to stderr over all start-up runs: $noise"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
[ -z "$only_startup" ] || exit 0

# [SECTION] Instructions, which do not depend on the machine's load
if command -v valgrind >/dev/null; then
  instructions() {
    env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
      valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$work/vg" "$@" \
      >/dev/null 2>&1 || true
    # The process itself, not the child D-Bus forks on the way to autolaunch a session bus.
    local pid
    pid=$(sed -n 's/^==\([0-9]*\)== Command:.*/\1/p' "$work/vg" | head -n1)
    sed -n "s/^==$pid== Collected : \([0-9]*\).*/\1/p" "$work/vg"
  }
  # The first-start runs above left the art cache without whole pictures: fill it again.
  env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
    "$game" --exit-after-frames 1 --screenshot "$work/warm.png" >/dev/null 2>&1 || true
  gi=$(instructions "$game" --exit-after-frames 1)
  fi_=$(instructions "$floor" "$assets")
  echo
  echo "instructions to the first frame (callgrind, software renderer, art cache filled):"\
       "game $gi, floor $fi_, ratio $(ratio "$gi" "$fi_")"
fi

# [SECTION] Sizes
echo
echo "## Sizes"
echo
strip -o "$work/partywalk.stripped" "$game"
stripped=$(stat -c %s "$work/partywalk.stripped")
assets_bytes=$(du -sb "$assets" | cut -f1)
echo "| what | bytes | MiB |"
echo "|---|---|---|"
printf "| partywalk, stripped | %s | %.2f |\n" "$stripped" "$(awk -v b="$stripped" 'BEGIN {print b / 1048576}')"
printf "| assets/ | %s | %.2f |\n" "$assets_bytes" "$(awk -v b="$assets_bytes" 'BEGIN {print b / 1048576}')"

# [SECTION] CPU while a screen stands still
# CPU ticks (user+sys) of a process so far.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
tick_hz=$(getconf CLK_TCK)
seconds=10

# Canvas point (1920x1080, origin at the centre, y up) to window pixels of the 1280x720 window.
click_canvas() {
  local wid=$1 cx=$2 cy=$3
  local x y
  x=$(awk -v c="$cx" 'BEGIN {printf "%d", 640 + c * 1280 / 1920}')
  y=$(awk -v c="$cy" 'BEGIN {printf "%d", 360 - c * 720 / 1080}')
  xdotool mousemove --window "$wid" "$x" "$y" click 1
}

# Percent of one core over $seconds s.
cpu_over() {
  local pid=$1 t0 t1
  t0=$(ticks "$pid")
  sleep "$seconds"
  t1=$(ticks "$pid")
  awk -v d=$((t1 - t0)) -v hz="$tick_hz" -v s="$seconds" 'BEGIN {printf "%.1f", 100 * d / hz / s}'
}

echo
echo "## CPU while the screen stands still ($seconds s each, percent of one core)"
echo
echo "| renderer | menu | level (countdown running) | paused level |"
echo "|---|---|---|---|"
# The game rasterises every scene's pictures into the art cache a second after its first frame
# when they are not there yet: let one run do that, so that the runs below stand still.
"$game" --exit-after-frames 300 >/dev/null 2>&1 || true
for mode in default software; do
  env=()
  [ "$mode" = software ] && env=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
  env "${env[@]}" "$game" --verbose >"$work/idle.log" 2>&1 &
  game_pid=$!
  wid=$(xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n1)
  sleep 2
  menu=$(cpu_over "$game_pid")
  click_canvas "$wid" 0 20  # Level1
  sleep 2
  grep -q "scene youxi loaded" "$work/idle.log" || { echo "compare.sh: the tap on Level1 did not load youxi" >&2; exit 1; }
  level=$(cpu_over "$game_pid")
  click_canvas "$wid" 880 470  # the pause button
  sleep 1
  paused=$(cpu_over "$game_pid")
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  echo "| $mode | $menu | $level | $paused |"
done

# [SECTION] Heap allocations while the menu stands still
# Allocation calls of the whole game (painter, audio, SDL) after 4 s and after 12 s on the
# menu: equal counts mean its frames allocate nothing.
if command -v heaptrack >/dev/null && command -v heaptrack_print >/dev/null; then
  menu_allocations() {
    heaptrack -o "$work/heap$1" "$game" >/dev/null 2>&1 &
    game_pid=$!
    xdotool search --sync --onlyvisible --name '^partywalk$' >/dev/null
    sleep "$1"
    local pid
    pid=$(ps -o pid=,comm= --ppid "$game_pid" | awk '$2 == "partywalk" {print $1}')
    [ -n "$pid" ] && kill -TERM "$pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    heaptrack_print "$work/heap$1".* 2>/dev/null |
      sed -n 's/^calls to allocation functions: \([0-9]*\).*/\1/p'
  }
  early=$(menu_allocations 4)
  late=$(menu_allocations 12)
  echo
  echo "heap allocation calls of the game on the menu (heaptrack): $early after 4 s, $late after"\
       "12 s, $((late - early)) in the 8 s between"
  # Who made them: a one-off that came late (a loaded machine) reads apart from a frame's.
  if [ "$late" != "$early" ]; then
    echo "the most frequent callers of those (heaptrack_print --diff), our code's frames only:"
    heaptrack_print -f "$work"/heap12.* -d "$work"/heap4.* -p 0 -T 0 -n 3 -s 1 2>/dev/null |
      grep -E '^[0-9-]+ calls|^    pw::' || true
  fi
fi
