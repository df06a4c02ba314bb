#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for a fixed number of
# inputs on its seed corpus. Usage: fuzz/run.sh [RUNS] [TARGET...]   (RUNS defaults to 1000000;
# FUZZ_JOBS sets the build's parallel jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-1000000}
shift || true
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALIVERNE_FUZZ=ON -DTALIVERNE_SANITIZE=ON -DTALIVERNE_BENCH=OFF
fi
targets=("$@")
status=0
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do n=$(basename "$f" _fuzz.cpp); targets+=("$n"); done
fi
# Only the fuzz programs asked for and the generated data (the seeds come from it).
build_targets=(standin_data)
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build build-fuzz -j "${FUZZ_JOBS:-$(nproc)}" --target "${build_targets[@]}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TALIVERNE_NOWAIT=1
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  mkdir -p "$work"
  [ -d "fuzz/corpus/$t" ] && cp -n fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
  if [ -f "fuzz/corpus/$t.seeds" ]; then
    while read -r line; do
      case "$line" in ''|'#'*) continue ;; esac
      cp -n "build-fuzz/game/$line" "$work/" 2>/dev/null || true
    done < "fuzz/corpus/$t.seeds"
  fi
  echo "== $t: $runs inputs"
  # A loaded machine can stall one input for seconds: the time limit is generous.
  # The readers tell of every damaged file on stderr, which costs a write per file and input;
  # -close_fd_mask=2 silences the program's own stderr, while the fuzzer's lines and the
  # sanitizers' reports go on to a copy of it.
  "build-fuzz/fuzz/fuzz_$t" -runs="$runs" -rss_limit_mb=2048 -timeout="${FUZZ_TIMEOUT:-60}" \
    -close_fd_mask=2 -print_final_stats=1 "$work" 2>&1 | tail -12 || { echo "== $t: stopped with a finding"; status=1; }
done
exit "$status"
