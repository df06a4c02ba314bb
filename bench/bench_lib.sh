# What the benchmark scripts share: a display to draw into and processes that keep cores
# busy. Sourced, not run; the caller sets `out` (its scratch folder) first and calls
# bench_cleanup from its EXIT trap.

xvfb_pid=""
display=""
spinners=()

# Sets `display`: $DISPLAY where it answers, else an Xvfb of our own (stopped by
# bench_cleanup); left empty where neither can be had.
bench_open_display() {
  display=""
  if [ -n "${DISPLAY:-}" ] && command -v xdpyinfo > /dev/null && xdpyinfo > /dev/null 2>&1; then
    display=$DISPLAY
  elif command -v Xvfb > /dev/null; then
    exec 3> "$out/display"
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp > "$out/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 50); do [ -s "$out/display" ] && break; sleep 0.1; done
    [ -s "$out/display" ] && display=":$(head -n1 "$out/display")"
  fi
  return 0
}

# bench_start_busy N: N processes that only spin, until bench_stop_busy.
bench_start_busy() {
  local i
  for ((i = 0; i < $1; i++)); do
    bash -c 'while :; do :; done' &
    spinners+=($!)
  done
}

bench_stop_busy() {
  local p
  for p in "${spinners[@]+"${spinners[@]}"}"; do kill "$p" 2>/dev/null; done
  for p in "${spinners[@]+"${spinners[@]}"}"; do wait "$p" 2>/dev/null; done
  spinners=()
}

bench_cleanup() {
  bench_stop_busy
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$out"
}
