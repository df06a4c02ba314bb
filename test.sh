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

# A display of our own for the pixel and real-window tests. The server takes a free display
# number itself and writes it down once it accepts connections (-displayfd): a number chosen
# here could be one another X server holds, and the window tests would run on that one.
# -noreset: the server would start itself afresh each time its last client leaves, refusing a
# test that connects meanwhile.
xvfb_dir=$(mktemp -d)
mkfifo "$xvfb_dir/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$xvfb_dir/display" >"$xvfb_dir/log" 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$xvfb_dir"' EXIT
# Nothing written (the server ended, or is still not up after 30 s): no display of our own.
display_number=
read -r -t 30 display_number <"$xvfb_dir/display" || true
if ! [[ $display_number =~ ^[0-9]+$ ]] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
  echo "test.sh: Xvfb did not start a display of its own; the window tests need one. Its output:" >&2
  cat "$xvfb_dir/log" >&2
  exit 1
fi
export DISPLAY=:$display_number

export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan
ctest --output-on-failure -j "$(taliverne_jobs)" "$@"
