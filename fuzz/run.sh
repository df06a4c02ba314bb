#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for a fixed number of
# inputs on its seed corpus. Usage: fuzz/run.sh [RUNS] [TARGET...]   (RUNS defaults to 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-1000000}
shift || true
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALIVERNE_FUZZ=ON -DTALIVERNE_SANITIZE=ON -DTALIVERNE_BENCH=OFF
fi
cmake --build build-fuzz -j "$(nproc)"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do n=$(basename "$f" _fuzz.cpp); targets+=("$n"); done
fi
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
  "build-fuzz/fuzz/fuzz_$t" -runs="$runs" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "$work" 2>&1 | tail -12
done
