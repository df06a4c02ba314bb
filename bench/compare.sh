#!/usr/bin/env bash
# Measures two builds side by side on the same machine in the same minutes and prints, for
# every stage, the drawn frames of each with their ratios (before / after: above 1 means the
# second is faster or fills fewer pixels). Both folders are built with -DTALIVERNE_BENCH=ON,
# best without the sanitizers; only BUILD/bench/bench_play_frames and BUILD/game are used, so
# a folder holding a copy of those two of an older build serves as BEFORE.
#
#   bench/compare.sh [--together] [--rounds N] [--stages "1/0 4/0 6/3"] [--renderers "sw gl"]
#                    BEFORE_BUILD AFTER_BUILD
#
# A stage's row is the scripted play's first 30 s with every frame drawn and presented
# (bench_play_frames: BM_stage1_drawn, BM_stage_drawn/stage:S/section:N), on SDL's software
# renderer (dummy video) and on OpenGL under a display ($DISPLAY, or an Xvfb of our own).
# Each round runs the stage on one renderer with the first build and then the second (A B),
# the next round in the other order (B A), so that a drift of the machine's load falls on
# both; with --together both run at the same time instead, sharing the load exactly. The
# table gives the median over the rounds of mean, p50 and p99 ms a frame and the ratio of
# the medians, the load average at the start of that stage's runs, and the draw calls and
# pixels a frame (medians, counted in front of SDL by the AFTER build's
# libtaliverne_draw_calls.so, so both builds are counted alike). The counting adds a
# millisecond or two to every frame, so it has a run of each build of its own after the
# timed rounds, whose times are not used. Stages default to every
# stage and stage 6's last section; progress goes to stderr, the table to stdout. Needs
# python3.
set -u

together=0
rounds=1
stages="1/0 2/0 3/0 4/0 5/0 6/0 6/3"
renderers="sw gl"
while [ $# -gt 0 ]; do
  case $1 in
    --together) together=1; shift ;;
    --rounds) rounds=$2; shift 2 ;;
    --stages) stages=$2; shift 2 ;;
    --renderers) renderers=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 2 ] || [ ! -x "$1/bench/bench_play_frames" ] || [ ! -x "$2/bench/bench_play_frames" ]; then
  echo "usage: $0 [--together] [--rounds N] [--stages LIST] [--renderers \"sw gl\"] BEFORE_BUILD AFTER_BUILD" >&2
  echo "   (each BUILD holds bench/bench_play_frames and game/)" >&2
  exit 2
fi
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
counter="$after/bench/libtaliverne_draw_calls.so"
[ -f "$counter" ] || { echo "$counter is missing: build the AFTER folder's taliverne_draw_calls" >&2; exit 2; }

out=$(mktemp -d "${TMPDIR:-/tmp}/taliverne_compare.XXXXXX")
. "$(dirname "$0")/bench_lib.sh"
trap bench_cleanup EXIT

case " $renderers " in
  *" gl "*)
    bench_open_display
    [ -n "$display" ] || echo "no display: the OpenGL rows are left out" >&2
    ;;
esac

# run SIDE TAG VIDEO FILTER [count]: one benchmark run of one build, its figures in
# $out/TAG.*; with "count", its draw calls counted instead of timed
run() {
  local side=$1 tag=$2 video=$3 filter=$4 count=${5:-}
  local build=$before
  [ "$side" = after ] && build=$after
  local envs=(TALIVERNE_NOWAIT=1 TALIVERNE_BENCH_PROGRAM_DIR="$build/game" SDL_AUDIODRIVER=dummy)
  [ -n "$count" ] && envs+=(LD_PRELOAD="$counter" TALIVERNE_DRAW_CALLS_OUT="$out/$tag.calls")
  # Under a display the game would leave a rasteriser on the CPU for the software renderer:
  # the OpenGL rows hold it on OpenGL.
  if [ "$video" = sw ]; then envs+=(SDL_VIDEODRIVER=dummy); else envs+=(DISPLAY="$display" SDL_RENDER_DRIVER=opengl); fi
  (cd "$build/bench" && env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER "${envs[@]}" ./bench_play_frames \
    --benchmark_filter="$filter" --benchmark_out="$out/$tag.json" --benchmark_out_format=json \
    > "$out/$tag.log" 2>&1) || echo "   failed: $tag (log kept until the end in $out/$tag.log)" >&2
}

for c in $stages; do
  st=${c%/*}
  sec=${c#*/}
  if [ "$st" = 1 ] && [ "$sec" = 0 ]; then filter='BM_stage1_drawn/'; else filter="BM_stage_drawn/stage:$st/section:$sec/"; fi
  for v in $renderers; do
    [ "$v" = gl ] && [ -z "$display" ] && continue
    cut -d' ' -f1 /proc/loadavg > "$out/load.s${st}_${sec}.$v"
    for r in $(seq "$rounds"); do
      echo "== stage $st section $sec, $v, round $r" >&2
      if [ $together = 1 ]; then
        run before "before.s${st}_${sec}.$v.$r" "$v" "$filter" &
        run after "after.s${st}_${sec}.$v.$r" "$v" "$filter" &
        wait
      elif [ $((r % 2)) = 1 ]; then
        run before "before.s${st}_${sec}.$v.$r" "$v" "$filter"
        run after "after.s${st}_${sec}.$v.$r" "$v" "$filter"
      else
        run after "after.s${st}_${sec}.$v.$r" "$v" "$filter"
        run before "before.s${st}_${sec}.$v.$r" "$v" "$filter"
      fi
    done
    echo "== stage $st section $sec, $v, draw calls" >&2
    run before "before.s${st}_${sec}.$v.count" "$v" "$filter" count
    run after "after.s${st}_${sec}.$v.count" "$v" "$filter" count
  done
done

cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: *//')
cores=$(grep -c '^processor' /proc/cpuinfo)
load=$(cut -d' ' -f1-3 /proc/loadavg)
python3 - "$out" "$rounds" "$cpu" "$cores" "$load" "$together" "$stages" "$renderers" <<'PY'
import json, os, statistics, sys
out, rounds, cpu, cores, load, together, stages, renderers = sys.argv[1:9]
rounds = int(rounds)

def bench(tag):
    p = os.path.join(out, tag + ".json")
    if not os.path.exists(p):
        return None
    for b in json.load(open(p)).get("benchmarks", []):
        if not b.get("error_occurred"):
            return b
    return None

def calls(tag):
    p = os.path.join(out, tag + ".calls")
    if not os.path.exists(p):
        return {}
    words = open(p).read().split("\n")[0].split()
    return {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}

def med(side, case, v, key):
    if key in ("median", "pixels", "blended"):
        return calls("%s.%s.%s.count" % (side, case, v)).get(key)
    vals = []
    for r in range(1, rounds + 1):
        b = bench("%s.%s.%s.%d" % (side, case, v, r))
        x = b.get(key) if b else None
        if x is not None:
            vals.append(float(x))
    return statistics.median(vals) if vals else None

names = {"sw": "software renderer", "gl": "OpenGL under Xvfb"}
print("Machine: %s, %s logical cores; load average at the end %s; median of %d round(s), %s." % (
    cpu, cores, load, rounds,
    "both builds running at the same time" if together == "1" else "each running both builds in turn"))
print()
print("| stage | renderer | load at start | mean ms: before / after (ratio) | p50 ms | p99 ms | draw calls | pixels filled (blended), millions |")
print("|---|---|---|---|---|---|---|---|")
for c in stages.split():
    st, sec = c.split("/")
    case = "s%s_%s" % (st, sec)
    label = "stage %s" % st if sec == "0" else "stage %s from section %s" % (st, sec)
    for v in renderers.split():
        lp = os.path.join(out, "load.%s.%s" % (case, v))
        if not os.path.exists(lp):
            continue
        cells = []
        for key in ("ms_per_frame", "p50_ms", "p99_ms"):
            a, b = med("before", case, v, key), med("after", case, v, key)
            cells.append("not run" if a is None or b is None else
                         "%.1f / %.1f (%.2f)" % (a, b, a / b if b else float("inf")))
        a, b = med("before", case, v, "median"), med("after", case, v, "median")
        cells.append("not run" if a is None or b is None else "%.0f / %.0f" % (a, b))
        pa, pb = med("before", case, v, "pixels"), med("after", case, v, "pixels")
        ba, bb = med("before", case, v, "blended"), med("after", case, v, "blended")
        cells.append("not run" if None in (pa, pb, ba, bb) else
                     "%.1f (%.1f) / %.1f (%.1f)" % (pa / 1e6, ba / 1e6, pb / 1e6, bb / 1e6))
        print("| %s | %s | %s | %s |" % (label, names[v], open(lp).read().strip(), " | ".join(cells)))
PY
