#!/usr/bin/env bash
# Installs what is missing, builds, generates the stand-in data and starts the game.
# Extra arguments go to the game, for example: ./run.sh window
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh
ensure_packages "${TALIVERNE_PACKAGES[@]}"
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALIVERNE_BENCH=OFF
exec build/game/taliverne "$@"
