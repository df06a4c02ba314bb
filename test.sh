#!/usr/bin/env bash
# Installs what is missing, builds the game and a second configuration under
# AddressSanitizer and UBSan, and runs the whole suite under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh
ensure_packages "${TALIVERNE_PACKAGES[@]}" "${TALIVERNE_TEST_PACKAGES[@]}"

# The program as run.sh builds it; the tests themselves run from the sanitizer build.
BUILD_TARGETS="taliverne standin_data packed_data" configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALIVERNE_BENCH=OFF
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DTALIVERNE_SANITIZE=ON -DTALIVERNE_BENCH=OFF

# A display of our own for the pixel and real-window tests.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan
ctest --output-on-failure -j "$(nproc)" "$@"
