#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks (preset bench) and the release game, runs the
# benchmarks, then the game beside the floor of its stack under Xvfb (bench/compare.sh).
# Everything printed is also kept in build/bench/results/. RUNS=N: start-up runs of each (15);
# PW_JOBS=N: build jobs (8).
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
cd "$(dirname "$0")/.."
scripts/deps.sh build bench
cmake --preset bench >/dev/null
cmake --build --preset bench --parallel "${PW_JOBS:-8}"
cmake --preset release >/dev/null
cmake --build --preset release --parallel "${PW_JOBS:-8}"

results=build/bench/results
mkdir -p "$results"
# Five repetitions of each, summarised: the median is the figure, the spread says how noisy.
build/bench/bench/pw_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$results/benchmarks.json" --benchmark_out_format=json | tee "$results/benchmarks.txt"
echo
bench/compare.sh build/release/partywalk build/bench/bench/floor "${RUNS:-15}" | tee "$results/compare.md"
