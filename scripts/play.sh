#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and plays it. Arguments go to the game.
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/partywalk "$@"
