#!/usr/bin/env bash
# The web game's checks: builds it (scripts/web.sh --no-serve), installs the pinned
# playwright-core (tests/web/package-lock.json) and plays it in Debian's Chromium, headless, on
# a phone-sized touch screen (tests/web/browser_test.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh --no-serve
(cd tests/web && npm ci --no-audit --no-fund --silent)
node tests/web/browser_test.mjs build/web
