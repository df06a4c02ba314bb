#!/usr/bin/env bash
# Plays the scripted first 30 s of every stage (and stage 6's last section) on SDL's
# software renderer twice with one build: every draw made by SDL (TALIVERNE_CPU_DRAW=0),
# then with the drawing on the CPU, and compares a hash of every frame's pixels
# (TALIVERNE_PIXEL_HASH_OUT). Prints a line a stage and exits 1 when a frame differs.
#
#   bench/same_pixels.sh BUILD_DIR [STAGES]     (BUILD_DIR made with -DTALIVERNE_BENCH=ON;
#                                                STAGES like "1/0 4/0 6/3")
set -u
build=$(cd "$1" && pwd)
stages=${2:-"1/0 2/0 3/0 4/0 5/0 6/0 6/3"}
out=$(mktemp -d "${TMPDIR:-/tmp}/taliverne_same.XXXXXX")
trap 'rm -rf "$out"' EXIT
status=0
for c in $stages; do
  st=${c%/*}
  sec=${c#*/}
  if [ "$st" = 1 ] && [ "$sec" = 0 ]; then filter='BM_stage1_drawn/'; else filter="BM_stage_drawn/stage:$st/section:$sec/"; fi
  for m in 0 1; do
    (cd "$build/bench" && env TALIVERNE_CPU_DRAW=$m TALIVERNE_PIXEL_HASH_OUT="$out/$st.$sec.$m" TALIVERNE_NOWAIT=1 \
      TALIVERNE_BENCH_PROGRAM_DIR="$build/game" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
      ./bench_play_frames --benchmark_filter="$filter" > "$out/$st.$sec.$m.log" 2>&1) &
  done
  wait
  frames=$(wc -l < "$out/$st.$sec.1")
  differ=$(diff "$out/$st.$sec.0" "$out/$st.$sec.1" | grep -c '^>')
  first=$(diff "$out/$st.$sec.0" "$out/$st.$sec.1" | grep -m1 '^>' | cut -d' ' -f2)
  echo "stage $st section $sec: $frames frames, $differ differ${first:+ (first: frame $first)}"
  [ "$frames" -gt 0 ] && [ "$differ" = 0 ] || status=1
done
exit $status
