#!/usr/bin/env bash
# The long monkey soak: every level for FRAMES frames under each seed, seeds side by side, in
# the ASan+UBSan build the tests use. A failure prints its seed and frame; the rerun with that
# seed and frame count replays it exactly.
# Usage: scripts/soak.sh [FRAMES_PER_LEVEL] [SEED ...]   (default 200000 frames, three seeds;
# PW_JOBS: build jobs, 8 unless set)
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
cd "$(dirname "$0")/.."
frames=${1:-200000}
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(20261223 7 1234567)

scripts/deps.sh build
cmake --preset dev >/dev/null
cmake --build --preset dev --target pw_tests -j "${PW_JOBS:-8}"
mkdir -p build/dev/soak
pids=()
for seed in "${seeds[@]}"; do
  PW_SOAK_SEED=$seed PW_SOAK_FRAMES=$frames build/dev/tests/pw_tests \
    --gtest_filter='MonkeySoak.*' >"build/dev/soak/seed-$seed.log" 2>&1 &
  pids+=("$!")
done
failed=0
for i in "${!seeds[@]}"; do
  log="build/dev/soak/seed-${seeds[$i]}.log"
  if wait "${pids[$i]}"; then
    sed -n '/^monkey seed/,/^youxi2:/p' "$log"
  else
    failed=1
    echo "seed ${seeds[$i]}: FAILED (log $log)" >&2
    grep -A2 "monkey:" "$log" >&2 || tail -n 20 "$log" >&2
  fi
done
exit "$failed"
