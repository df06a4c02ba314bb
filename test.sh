#!/usr/bin/env bash
# Installs what is missing, builds the game under AddressSanitizer and UBSan (with an
# optimised UBSan twin for the long plays) and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh
ensure_packages "${TALIVERNE_PACKAGES[@]}" "${TALIVERNE_TEST_PACKAGES[@]}"

# The tests run from the sanitizer build alone; run.sh builds the release program in build/
# when it is first started.
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DTALIVERNE_SANITIZE=ON -DTALIVERNE_BENCH=OFF

# A display of our own for the pixel and real-window tests. -noreset: the server would start
# itself afresh each time its last client leaves, refusing a test that connects meanwhile.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan
ctest --output-on-failure -j "$(nproc)" "$@"
