#!/usr/bin/env bash
# Measures two builds side by side on the same machine in the same minutes and prints the
# figures of each with their ratios (before / after: above 1 means the second is faster or
# smaller). Both folders are built with -DTALIVERNE_BENCH=ON, best without the sanitizers.
#
#   bench/compare.sh BEFORE_BUILD AFTER_BUILD [ROUNDS]
#
# Each round runs every benchmark of the first build, then of the second, in turn (A B A B),
# so that a change in the machine's load falls on both; the table gives the median over the
# rounds. Rows: a drawn stage-1 frame (the scripted play's first 30 s) on the software
# renderer (dummy video) and on OpenGL under a display ($DISPLAY, or an Xvfb of our own),
# the draw calls of those frames (counted in front of SDL by the AFTER build's
# libtaliverne_draw_calls.so, so both builds are counted alike), the full-pool frame, and
# start to the title's first frame in a window. Needs python3.
set -u

if [ $# -lt 2 ] || [ ! -d "$1/bench" ] || [ ! -d "$2/bench" ]; then
  echo "usage: $0 BEFORE_BUILD AFTER_BUILD [ROUNDS]" >&2
  exit 2
fi
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
rounds=${3:-2}
counter="$after/bench/libtaliverne_draw_calls.so"
[ -f "$counter" ] || { echo "$counter is missing: build the AFTER folder's benchmarks" >&2; exit 2; }

out=$(mktemp -d "${TMPDIR:-/tmp}/taliverne_compare.XXXXXX")
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$out"
}
trap cleanup EXIT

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
[ -n "$display" ] || echo "no display: the OpenGL rows are left out" >&2

export TALIVERNE_NOWAIT=1
# run SIDE ROUND NAME VIDEO PROGRAM [arguments...]
run() {
  local side=$1 round=$2 name=$3 video=$4 prog=$5
  shift 5
  local build=$before
  [ "$side" = after ] && build=$after
  local tag="$out/$side.$name.$round"
  echo "== round $round, $side, $name" >&2
  local envs=(TALIVERNE_BENCH_PROGRAM_DIR="$build/game" SDL_AUDIODRIVER=dummy)
  if [ "$video" = dummy ]; then envs+=(SDL_VIDEODRIVER=dummy); else envs+=(DISPLAY="$display"); fi
  case $name in
    drawn_* | pools_*) envs+=(LD_PRELOAD="$counter" TALIVERNE_DRAW_CALLS_OUT="$tag.calls") ;;
  esac
  (cd "$build/bench" && env -u SDL_VIDEODRIVER "${envs[@]}" "./$prog" \
    --benchmark_out="$tag.json" --benchmark_out_format=json "$@" > "$tag.log" 2>&1) ||
    echo "   failed: see the log (kept in $tag.log until the end)" >&2
}

for r in $(seq "$rounds"); do
  for side in before after; do
    run $side "$r" drawn_sw dummy bench_play_frames --benchmark_filter=BM_stage1_drawn
    [ -n "$display" ] && run $side "$r" drawn_gl x11 bench_play_frames --benchmark_filter=BM_stage1_drawn
    run $side "$r" pools_sw dummy bench_full_pools
    [ -n "$display" ] && run $side "$r" pools_gl x11 bench_full_pools
    [ -n "$display" ] && run $side "$r" startup_gl x11 bench_startup --benchmark_filter='BM_start_to_title/0/'
  done
done

cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: *//')
cores=$(grep -c '^processor' /proc/cpuinfo)
load=$(cut -d' ' -f1-3 /proc/loadavg)
python3 - "$out" "$rounds" "$cpu" "$cores" "$load" <<'PY'
import json, os, statistics, sys
out, rounds, cpu, cores, load = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]

def bench(side, name, r):
    p = os.path.join(out, "%s.%s.%d.json" % (side, name, r))
    if not os.path.exists(p):
        return None
    for b in json.load(open(p)).get("benchmarks", []):
        if not b.get("error_occurred"):
            return b
    return None

def calls(side, name, r):
    p = os.path.join(out, "%s.%s.%d.calls" % (side, name, r))
    if not os.path.exists(p):
        return None
    last = open(p).read().split("\n")[0].split()
    return float(last[last.index("median") + 1]) if "median" in last else None

def med(side, name, key):
    vals = []
    for r in range(1, rounds + 1):
        if key == "calls":
            v = calls(side, name, r)
        else:
            b = bench(side, name, r)
            v = b.get(key) if b else None
        if v is not None:
            vals.append(float(v))
    return statistics.median(vals) if vals else None

rows = []
def row(figure, name, key, fmt):
    a, b = med("before", name, key), med("after", name, key)
    if a is None or b is None:
        rows.append((figure, "not run", "not run", ""))
        return
    rows.append((figure, fmt % a, fmt % b, "%.2f" % (a / b if b else float("inf"))))

for name, label in (("drawn_sw", "software renderer"), ("drawn_gl", "OpenGL under Xvfb")):
    row("stage-1 drawn frame, %s: mean" % label, name, "ms_per_frame", "%.2f ms")
    row("stage-1 drawn frame, %s: median" % label, name, "p50_ms", "%.2f ms")
    row("stage-1 drawn frame, %s: 99th percentile" % label, name, "p99_ms", "%.2f ms")
    row("draw calls per stage-1 frame (median), %s" % label, name, "calls", "%.0f")
for name, label in (("pools_sw", "software renderer"), ("pools_gl", "OpenGL under Xvfb")):
    row("frame with every pool full, %s" % label, name, "frame_ms", "%.1f ms")
    row("draw calls of that frame, %s" % label, name, "calls", "%.0f")
row("start to the title's first frame, window (Xvfb, OpenGL), median", "startup_gl", "median_ms", "%.0f ms")

print("Machine: %s, %s logical cores; load average at the end %s; median of %d rounds, each "
      "running both builds in turn." % (cpu, cores, load, rounds))
print()
print("| figure | before | after | before / after |")
print("|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
PY
