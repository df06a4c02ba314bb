#!/usr/bin/env bash
# The two drawing choices of one build side by side under a display: OpenGL
# (SDL_RENDER_DRIVER=opengl) and the software renderer with the game's drawing on the CPU
# (SDL_RENDER_DRIVER=software, SDL_FRAMEBUFFER_ACCELERATION=0: what the game chooses by
# itself where OpenGL is a rasteriser on the CPU). Both draw into a real window.
#
#   bench/renderer_choice.sh [--busy N] [--rounds N] [--cases "FILTER..."] BUILD
#
# Each case is a bench_play_frames filter (default: every stage's first 30 s drawn, stage 6's
# last section, and both ending rolls); each round runs it with both choices, in turn (OpenGL
# first in odd rounds, the CPU first in even ones), beside --busy processes of its own that
# only spin (0 by default), started before the round and stopped after it. The display is
# $DISPLAY or an Xvfb of its own; Mesa's rasteriser keeps its own thread count (a core each).
# The table gives per case the median over the rounds of mean, p50 and p99 ms a frame with
# the ratio OpenGL / CPU (above 1: the CPU path is faster), and the load average at each
# round's start. Needs python3 and a build made with -DTALIVERNE_BENCH=ON.
set -u

busy=0
rounds=1
cases="BM_stage1_drawn/ BM_stage_drawn/stage:2/section:0/ BM_stage_drawn/stage:3/section:0/
BM_stage_drawn/stage:4/section:0/ BM_stage_drawn/stage:5/section:0/ BM_stage_drawn/stage:6/section:0/
BM_stage_drawn/stage:6/section:3/ BM_ending_drawn/0/ BM_ending_drawn/1/"
while [ $# -gt 0 ]; do
  case $1 in
    --busy) busy=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 1 ] || [ ! -x "$1/bench/bench_play_frames" ]; then
  echo "usage: $0 [--busy N] [--rounds N] [--cases \"FILTER...\"] BUILD" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/taliverne_choice.XXXXXX")
. "$(dirname "$0")/bench_lib.sh"
trap bench_cleanup EXIT

bench_open_display
[ -n "$display" ] || { echo "no display" >&2; exit 2; }

# run TAG CHOICE FILTER: one benchmark run, its figures in $out/TAG.json
run() {
  local tag=$1 choice=$2 filter=$3
  local envs=(TALIVERNE_NOWAIT=1 TALIVERNE_BENCH_PROGRAM_DIR="$build/game" SDL_AUDIODRIVER=dummy
              DISPLAY="$display")
  if [ "$choice" = gl ]; then envs+=(SDL_RENDER_DRIVER=opengl)
  else envs+=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0); fi
  (cd "$build/bench" && env -u SDL_VIDEODRIVER -u LP_NUM_THREADS "${envs[@]}" ./bench_play_frames \
    --benchmark_filter="$filter" --benchmark_out="$out/$tag.json" --benchmark_out_format=json \
    > "$out/$tag.log" 2>&1) || echo "   failed: $tag" >&2
}

n=0
for c in $cases; do
  n=$((n + 1))
  echo "$c" > "$out/case.$n"
  for ((r = 1; r <= rounds; r++)); do
    bench_start_busy "$busy"
    sleep 1
    cut -d' ' -f1 /proc/loadavg > "$out/load.$n.$r"
    echo "== $c, round $r, $busy busy, load $(cat "$out/load.$n.$r")" >&2
    if [ $((r % 2)) = 1 ]; then
      run "gl.$n.$r" gl "$c"; run "cpu.$n.$r" cpu "$c"
    else
      run "cpu.$n.$r" cpu "$c"; run "gl.$n.$r" gl "$c"
    fi
    bench_stop_busy
  done
done

python3 - "$out" "$n" "$rounds" "$busy" <<'PY'
import json, os, statistics, sys
out, n, rounds, busy = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
def figures(tag):
    try:
        with open(os.path.join(out, tag + ".json")) as f:
            b = json.load(f)["benchmarks"][0]
        return b["ms_per_frame"], b["p50_ms"], b["p99_ms"], b["max_ms"]
    except Exception:
        return None
print("%s busy cores" % busy)
print("| case | load at start | mean ms: OpenGL / CPU (ratio) | p50 ms | p99 ms | longest ms |")
print("|---|---|---|---|---|---|")
for i in range(1, n + 1):
    case = open(os.path.join(out, "case.%d" % i)).read().strip()
    loads = [open(os.path.join(out, "load.%d.%d" % (i, r))).read().strip() for r in range(1, rounds + 1)]
    gl = [x for x in (figures("gl.%d.%d" % (i, r)) for r in range(1, rounds + 1)) if x]
    cpu = [x for x in (figures("cpu.%d.%d" % (i, r)) for r in range(1, rounds + 1)) if x]
    if not gl or not cpu:
        print("| %s | %s | failed | | | |" % (case, ", ".join(loads)))
        continue
    cells = []
    for k in range(4):
        a = statistics.median(x[k] for x in gl)
        b = statistics.median(x[k] for x in cpu)
        cells.append("%.1f / %.1f (%.2f)" % (a, b, a / b if b else 0))
    print("| %s | %s | %s |" % (case, ", ".join(loads), " | ".join(cells)))
PY
