#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang, ASan and UBSan) and runs each for a
# bounded time, all at once, each on its own core.
# Usage: scripts/fuzz.sh [SECONDS_EACH]   (default 60; docs/reliability.md has the long run;
# PW_JOBS: build jobs, 8 unless set)
# New inputs go to build/fuzz/corpus/TARGET (seeded from fuzz/corpus/TARGET, which stays as it
# is); a crash leaves its input in build/fuzz/crashes/ and fails the run.
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
cd "$(dirname "$0")/.."
seconds=${1:-60}
case "$seconds" in '' | *[!0-9]*) echo "fuzz.sh: SECONDS_EACH must be a whole number" >&2; exit 2 ;; esac

scripts/deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_scene fuzz_sim fuzz_host -j "${PW_JOBS:-8}"

out=build/fuzz
mkdir -p "$out/crashes" "$out/logs"
# name|extra flags
targets=(
  "scene|-dict=fuzz/scene.dict -max_len=65536"
  "sim|-dict=fuzz/sim.dict -max_len=8192"
  "host|-max_len=300000"
)
pids=()
for row in "${targets[@]}"; do
  name=${row%%|*}
  flags=${row#*|}
  mkdir -p "$out/corpus/$name"
  # shellcheck disable=SC2086
  "$out/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$out/crashes/$name-" $flags \
    "$out/corpus/$name" "fuzz/corpus/$name" >"$out/logs/$name.log" 2>&1 &
  pids+=("$!")
done

failed=0
i=0
for row in "${targets[@]}"; do
  name=${row%%|*}
  status=0
  wait "${pids[$i]}" || status=$?
  i=$((i + 1))
  log="$out/logs/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  corpus=$(find "$out/corpus/$name" -type f | wc -l)
  if [ "$status" -eq 0 ]; then
    echo "fuzz_$name: ${runs:-?} runs in ${seconds} s, clean; corpus $corpus inputs ($out/corpus/$name)"
  else
    failed=1
    echo "fuzz_$name: FAILED (status $status); log $log" >&2
    grep -E "ERROR|runtime error|fuzz check failed|Test unit written" "$log" | head -n 20 >&2 || true
  fi
done
exit "$failed"
