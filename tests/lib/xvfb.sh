# An Xvfb display of our own, for the window tests (tests/lib/xtest.sh), the benchmarks'
# comparison (bench/compare.sh) and the screenshots (scripts/screenshots.sh). Source it.
#
# xvfb_start WxH FOLDER [SECONDS]: starts Xvfb with a WxH 24-bit screen and no TCP; it picks a
# free display number and writes it to FOLDER/display (its messages go to FOLDER/xvfb.log).
# Waits up to SECONDS (10) for it, then sets $xvfb_pid and $display and exports DISPLAY; fails
# when the display did not come. The caller kills $xvfb_pid when it is done.
xvfb_start() {
  local size=$1 folder=$2 seconds=${3:-10}
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" &
  xvfb_pid=$!
  local end=$((SECONDS + seconds))
  until [ -s "$folder/display" ]; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
  display=$(head -n1 "$folder/display")
  export DISPLAY=":$display"
}
