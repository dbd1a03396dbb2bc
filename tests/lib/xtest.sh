# Shared by the window tests (source it; set XTEST_NAME first): a scratch folder $work removed
# at exit together with the game ($game_pid) and our Xvfb ($xvfb_pid), a failure that shows
# the game's stderr ($work/stderr), polling with a deadline, and an Xvfb display of our own.
# A test may define xtest_on_exit to keep something from $work before it goes.

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
xtest_cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  if declare -F xtest_on_exit >/dev/null; then xtest_on_exit || true; fi
  rm -rf "$work"
}
trap xtest_cleanup EXIT

fail() {
  echo "$XTEST_NAME: $*" >&2
  echo "--- game stderr ---" >&2
  cat "$work/stderr" >&2 2>/dev/null || true
  exit 1
}

# Polls `$@` every 0.1 s until it succeeds or `deadline` seconds pass: for a deadline that is
# itself the check (the game must end within 2 s).
wait_within() {  # SECONDS WHAT COMMAND...
  local deadline=$1 what=$2; shift 2
  local end=$((SECONDS + deadline))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "timed out waiting for $what"
    sleep 0.1
  done
}

# The same for waiting until something is ready, with the deadline times XTEST_PATIENCE (3
# unless set): a sanitizer build in a full parallel CTest run on a loaded machine is several
# times slower than alone, and a deadline that is met costs nothing.
wait_for() {  # SECONDS WHAT COMMAND...
  local deadline=$1; shift
  wait_within "$((deadline * ${XTEST_PATIENCE:-3}))" "$@"
}

# A 1280x720 display of our own (tests/lib/xvfb.sh); sets $display and DISPLAY.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_xvfb() {
  xvfb_start 1280x720 "$work" "$((10 * ${XTEST_PATIENCE:-3}))" || fail "timed out waiting for Xvfb"
}
