#!/usr/bin/env bash
# The web checks. First the engine, level, ads and sim tests built with emscripten (the
# web-tests preset) and run under node, then the game itself: built (scripts/web.sh --no-serve),
# and played with the pinned playwright-core (tests/web/package-lock.json) in Debian's
# Chromium, headless, on a phone-sized touch screen: the game (tests/web/browser_test.mjs) and
# the page as an app, loading, failing, installable and offline (tests/web/app_test.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build web

# Left out under node, and why:
# - HostInbox.DeliversAtFrameStartOnlyToRegisteredReceivers, HostInbox.PostsFromManyThreadsAllArrive:
#   they post from other threads; the page's build has none (no pthreads, by design).
# - AssetFileTest.RefusesWhatIsNoRegularFileOrTooLarge: a toolchain fault. emscripten 3.1.6's
#   node file system (NODERAWFS) reads a FIFO as an empty regular file, so the refusal of a
#   FIFO cannot be seen; the other cases of the table pass.
# The tests that start the partywalk executable, open a window or a sound device, or need a
# JVM are not part of the core build at all.
skip=HostInbox.DeliversAtFrameStartOnlyToRegisteredReceivers
skip+=:HostInbox.PostsFromManyThreadsAllArrive
skip+=:AssetFileTest.RefusesWhatIsNoRegularFileOrTooLarge
cmake --preset web-tests >/dev/null
cmake --build --preset web-tests -j "${PW_JOBS:-6}"
# Debian's emscripten output needs node's experimental fetch off under node 18 and later.
node --no-experimental-fetch build/web-tests/tests/pw_core_tests.js --gtest_filter="-$skip" \
  --gtest_brief=1

scripts/web.sh --no-serve
(cd tests/web && npm ci --no-audit --no-fund --silent)
node tests/web/browser_test.mjs build/web
node tests/web/app_test.mjs build/web
