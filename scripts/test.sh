#!/usr/bin/env bash
# Installs what is missing, builds everything with ASan+UBSan and runs every test under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev
# Then the fuzz targets, a minute each side by side (PW_FUZZ_SECONDS to change it).
scripts/fuzz.sh "${PW_FUZZ_SECONDS:-60}"
