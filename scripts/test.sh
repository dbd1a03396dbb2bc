#!/usr/bin/env bash
# Installs what is missing, checks that every command the scripts and tests call comes from a
# package that scripts/deps.sh installs for it, builds everything with ASan+UBSan, runs the fuzz
# targets for a bounded time (a minute each, side by side; PW_FUZZ_SECONDS to change it), builds
# and tests everything with clang and libc++ and the core for arm64 (under qemu), checks the
# Android app without its native library and the web build in a browser, then runs every test of
# the first build under CTest, whose summary line closes the run.
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
cd "$(dirname "$0")/.."
step() { printf "== test.sh: %s (at %d:%02d)\n" "$*" $((SECONDS / 60)) $((SECONDS % 60)) >&2; }
step "the packages"
scripts/deps.sh build test web
step "the commands the scripts and tests call, each installed by scripts/deps.sh"
scripts/check_commands.py
step "the sanitizer build"
cmake --preset dev >/dev/null
cmake --build --preset dev
step "the fuzz targets"
scripts/fuzz.sh "${PW_FUZZ_SECONDS:-60}"
# The Android NDK's compiler and C++ library (clang, libc++): the whole project and its tests.
step "clang with libc++"
cmake --preset libcxx >/dev/null
cmake --build --preset libcxx
ctest --preset libcxx --progress
# A phone's processor: engine, game and sim tests cross-built for arm64, run under qemu-aarch64.
step "arm64 under qemu"
cmake --preset arm64 >/dev/null
cmake --build --preset arm64
ctest --preset arm64 --progress
# The Android app as far as it builds without the NDK: our Java against API 29 stubs, dexed, the
# manifest, resources and assets linked against API 29, aligned, signed with a throwaway key and verified.
step "the Android app"
scripts/android.sh --check
# The browser: the web build in headless Chromium on a phone-sized touch screen.
step "the web build"
scripts/web_test.sh
step "every test of the sanitizer build"
ctest --preset dev
