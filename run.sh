#!/usr/bin/env bash
# Installs what is missing, builds, generates the stand-in data and starts the game.
# Extra arguments go to the game, for example: ./run.sh window
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh
ensure_packages "${TALIVERNE_PACKAGES[@]}"
# Only the program and its generated data: the test programs are test.sh's (in build-asan).
BUILD_TARGETS="taliverne standin_data" \
  configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALIVERNE_BENCH=OFF
exec build/game/taliverne "$@"
