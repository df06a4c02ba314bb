#!/usr/bin/env bash
# Plays every stage to its end (and stage 6's last section, and the tutorial) with two builds
# and compares every frame's state fingerprint and the pixel hashes of the drawn frames
# (bench_stage_digests). For a change meant to leave the play alone: build the commit before
# and the commit after, each with -DTALIVERNE_BENCH=ON and the targets bench_stage_digests
# and standin_data, then
#
#   bench/same_digests.sh BUILD_BEFORE BUILD_AFTER [OUT_DIR]
#
# Prints a line a case (frames, first differing frame) and exits 1 when anything differs.
# JOBS (default 4) plays that many at once.
set -u
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
out=${3:-$(mktemp -d "${TMPDIR:-/tmp}/taliverne_digests.XXXXXX")}
mkdir -p "$out"
# The cases, "STAGE SECTION": ALL_STAGES of bench/stage_runs.h and the tutorial ("0 0"), as
# the AFTER build lists them, so that a stage added there is compared here too.
mapfile -t cases < <("$after/bench/bench_stage_digests" --list)
if [ ${#cases[@]} -eq 0 ]; then
  echo "$after/bench/bench_stage_digests --list names no cases (a build older than --list)" >&2
  exit 2
fi
run() {  # run NAME BUILD STAGE SECTION
  (cd "$2/bench" && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TALIVERNE_NOWAIT=1 \
    TALIVERNE_BENCH_PROGRAM_DIR="$2/game" TALIVERNE_PIXEL_HASH_OUT="$out/$1.$3.$4.px" \
    ./bench_stage_digests "$3" "$4" "$out/$1.$3.$4.state" > "$out/$1.$3.$4.log" 2>&1)
}
export -f run
export out
for c in "${cases[@]}"; do
  echo "before $before $c"
  echo "after $after $c"
done | xargs -P "${JOBS:-4}" -L 1 bash -c 'run "$@"' _
status=0
for c in "${cases[@]}"; do
  set -- $c
  frames=$(grep -c '^[0-9]' "$out/after.$1.$2.state")
  drawn=$(wc -l < "$out/after.$1.$2.px")
  first=$(diff "$out/before.$1.$2.state" "$out/after.$1.$2.state" | grep -m1 '^[<>]' | cut -d' ' -f2)
  pfirst=$(diff "$out/before.$1.$2.px" "$out/after.$1.$2.px" | grep -m1 '^[<>]' | cut -d' ' -f2)
  state="same"; [ -n "$first" ] && state="differs from frame $first"
  pixels="same"; [ -n "$pfirst" ] && pixels="differ from frame $pfirst"
  echo "stage $1 section $2: $frames frames, $drawn drawn; state $state; pixels $pixels"
  [ "$frames" -gt 0 ] && [ "$drawn" -gt 0 ] && [ -z "$first" ] && [ -z "$pfirst" ] || status=1
done
echo "files in $out"
exit $status
