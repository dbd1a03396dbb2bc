#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and plays it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/partywalk "$@"
