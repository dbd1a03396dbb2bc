#!/usr/bin/env bash
# The web checks. First the engine, level, ads and sim tests built with emscripten (the
# web-tests preset) and run under node, then the game itself: built (scripts/web.sh --no-serve),
# and played with the pinned playwright-core (tests/web/package-lock.json) in Debian's
# Chromium, headless, on a phone-sized touch screen: the page's entry into the game
# (tests/web/host_test.mjs), the game (tests/web/browser_test.mjs) and
# the page as an app, loading, failing, installable and offline (tests/web/app_test.mjs).
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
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
# The page's band rasteriser, built with the page's libraries (nanosvg's headers among them).
cmake --build --preset web --target nanosvg_bands_test -j "${PW_JOBS:-6}"
node --no-experimental-fetch build/web-cmake/nanosvg_bands_test.js
# playwright-core stops on a node older than its declared engines with a bare "requires
# Node.js N": say which node this is, where it lives, and what the pin needs.
pin=tests/web/package-lock.json
need="$(node -p "require('./$pin').packages['node_modules/playwright-core'].engines.node")"
have="$(node --version)"
major="${have#v}" && major="${major%%.*}"
[[ "$need" =~ ^\>=([0-9]+)$ ]] || { echo "web_test.sh: cannot read node '$need' of $pin" >&2; exit 1; }
if [ "$major" -lt "${BASH_REMATCH[1]}" ]; then
  echo "web_test.sh: node $have ($(command -v node)) is too old: the pinned playwright-core" \
    "($pin) needs node $need" >&2
  exit 1
fi
(cd tests/web && npm ci --no-audit --no-fund --silent)
node tests/web/host_test.mjs build/web
node tests/web/browser_test.mjs build/web
node tests/web/app_test.mjs build/web
