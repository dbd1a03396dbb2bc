#!/usr/bin/env bash
# Installs what is missing, builds everything with ASan+UBSan, runs the fuzz targets for a
# bounded time (a minute each, side by side; PW_FUZZ_SECONDS to change it), builds and tests
# everything with clang and libc++ and the core for arm64 (under qemu), checks the Android app
# without its native library and the web build in a browser, then runs every test of the first
# build under CTest, whose summary line closes the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test web
cmake --preset dev >/dev/null
cmake --build --preset dev
scripts/fuzz.sh "${PW_FUZZ_SECONDS:-60}"
# The Android NDK's compiler and C++ library (clang, libc++): the whole project and its tests.
cmake --preset libcxx >/dev/null
cmake --build --preset libcxx
ctest --preset libcxx --progress
# A phone's processor: engine, game and sim tests cross-built for arm64, run under qemu-aarch64.
cmake --preset arm64 >/dev/null
cmake --build --preset arm64
ctest --preset arm64 --progress
# The Android app as far as it builds without the NDK: our Java against API 29 stubs, dexed, the
# manifest, resources and assets linked against API 29, aligned, signed with a throwaway key and verified.
scripts/android.sh --check
# The browser: the web build in headless Chromium on a phone-sized touch screen.
scripts/web_test.sh
ctest --preset dev
