#!/usr/bin/env bash
# Runs every benchmark of a build folder (built with -DTALIVERNE_BENCH=ON, best without the
# sanitizers, RelWithDebInfo or Release) and prints one markdown table of the figures, with
# the machine they ran on. Builds nothing.
#
#   bench/run_all.sh BUILD_DIR [--no-x]
#
# Every stage is measured the same way (stage 6 also from its last-boss section): the whole
# stage as logic only, its first 30 s drawn on the software renderer and on OpenGL, and the
# peak resident memory of one whole play, each in a process of its own; one stage's figures
# run one after the other, so that they meet about the same load.
#
# Logic and software-renderer figures run on SDL's dummy drivers. The OpenGL rows run under
# a display: $DISPLAY when it answers, else an Xvfb of our own on a free display number
# (stopped at the end); --no-x, or neither, leaves those rows out. Progress goes to stderr,
# the table to stdout. Needs python3.
set -u

if [ $# -lt 1 ] || [ ! -d "$1/bench" ]; then
  echo "usage: $0 BUILD_DIR [--no-x]   (BUILD_DIR/bench holds the bench_* programs)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
use_x=1
[ "${2:-}" = "--no-x" ] && use_x=0
bench="$build/bench"
for b in bench_play_frames bench_full_pools bench_startup; do
  if [ ! -x "$bench/$b" ]; then
    echo "$bench/$b is missing: build the folder with -DTALIVERNE_BENCH=ON" >&2
    exit 2
  fi
done

out=$(mktemp -d "${TMPDIR:-/tmp}/taliverne_bench_run.XXXXXX")
. "$(dirname "$0")/bench_lib.sh"
trap bench_cleanup EXIT

export TALIVERNE_NOWAIT=1
export TALIVERNE_BENCH_PROGRAM_DIR="$build/game"

# run NAME PROGRAM VIDEO [benchmark arguments...]: VIDEO is "dummy" or "x11".
run() {
  local name=$1 prog=$2 video=$3
  shift 3
  echo "== $name" >&2
  if [ "$video" = dummy ]; then
    (cd "$bench" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
      "./$prog" --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@" >&2)
  else
    # Held on OpenGL: without a GPU the game would choose the software renderer by itself.
    (cd "$bench" && env -u SDL_VIDEODRIVER DISPLAY="$display" SDL_RENDER_DRIVER=opengl SDL_AUDIODRIVER=dummy \
      "./$prog" --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@" >&2)
  fi
  [ $? -eq 0 ] || echo "   $name failed" >&2
}

if [ $use_x -eq 1 ]; then
  bench_open_display
  [ -n "$display" ] || echo "no display: the OpenGL rows are left out" >&2
fi

# The stages as "stage/section": ALL_STAGES of bench/stage_runs.h, as bench_play_frames
# registers them, so that a stage added there is measured here too.
stages=$(cd "$bench" && ./bench_play_frames --benchmark_list_tests --benchmark_filter='^BM_stage_memory/' |
  sed -n 's|^BM_stage_memory/stage:\([0-9]*\)/section:\([0-9]*\)/.*|\1/\2|p' | tr '\n' ' ')
if [ -z "$stages" ]; then
  echo "$bench/bench_play_frames lists no stages" >&2
  exit 2
fi
for c in $stages; do
  st=${c%/*}
  sec=${c#*/}
  id="s${st}_${sec}"
  if [ "$st" = 1 ]; then
    run logic bench_play_frames dummy --benchmark_filter='BM_stage1_logic'
    run drawn_sw bench_play_frames dummy --benchmark_filter='BM_stage1_drawn'
    [ -n "$display" ] && run drawn_gl bench_play_frames x11 --benchmark_filter='BM_stage1_drawn'
  else
    args="stage:$st/section:$sec/"
    run "logic_$id" bench_play_frames dummy --benchmark_filter="BM_stage_logic/$args"
    run "drawn_sw_$id" bench_play_frames dummy --benchmark_filter="BM_stage_drawn/$args"
    [ -n "$display" ] && run "drawn_gl_$id" bench_play_frames x11 --benchmark_filter="BM_stage_drawn/$args"
  fi
  run "memory_$id" bench_play_frames dummy --benchmark_filter="BM_stage_memory/stage:$st/section:$sec/"
done
run startup_dummy bench_startup dummy
[ -n "$display" ] && run startup_gl bench_startup x11
run memory_long bench_play_frames dummy --benchmark_filter='BM_long_run_memory'
run pools_sw bench_full_pools dummy
[ -n "$display" ] && run pools_gl bench_full_pools x11
# The other benchmarks of the folder, whatever they are.
for p in "$bench"/bench_*; do
  prog=$(basename "$p")
  case $prog in bench_play_frames | bench_full_pools | bench_startup) continue ;; esac
  [ -x "$p" ] && run "other_$prog" "$prog" dummy
done

cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: *//')
cores=$(grep -c '^processor' /proc/cpuinfo)
mhz=$(grep -m1 'cpu MHz' /proc/cpuinfo | sed 's/.*: *//')
mem=$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)
load=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$out" "$cpu" "$cores" "$mhz" "$mem" "$load" "$display" "$stages" <<'EOF'
import json, os, sys

out, cpu, cores, mhz, mem, load, display, stage_list = sys.argv[1:9]
stages = [tuple(int(n) for n in c.split("/")) for c in stage_list.split()]

def stage_label(st, sec, short=False):
    if sec == 0:
        return "stage %d" % st
    if st == 6 and sec == 3:
        return "stage 6's last section" + ("" if short else " (last boss, ending)")
    return "stage %d from section %d" % (st, sec)

def bench(name, prefix):
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        data = json.load(f)
    for b in data.get("benchmarks", []):
        if b["name"].startswith(prefix) and not b.get("error_occurred"):
            return b
    return None

rows = []
def row(figure, result, goal, met, detail):
    rows.append((figure, result, goal, met, detail))

def verdict(ok):
    return "yes" if ok else "**no**"

def frames_row(figure, b, goal_ms=None, logic=False):
    if b is None:
        row(figure, "not run", "", "", "")
        return
    ms = b["ms_per_frame"]
    detail = "%d frames, p50 %.3f ms, p99 %.3f ms, max %.1f ms, %d live objects a frame; %s" % (
        b["frames"], b["p50_ms"], b["p99_ms"], b["max_ms"], b["objects"], b.get("label", ""))
    if logic:
        detail += "; reached the stage's end in %d of %d plays" % (b.get("ended", 0), b.get("plays", 0))
        row(figure, "%.0f fps, %.4f ms/frame" % (b["fps"], ms), "", "", detail)
    elif goal_ms is None:
        row(figure, "%.0f fps, %.3f ms/frame" % (b["fps"], ms), "(60 fps budget: 16.7 ms)", verdict(ms <= 16.7), detail)
    else:
        row(figure, "%.0f fps, %.4f ms/frame" % (b["fps"], ms), "under %.1f ms/frame" % goal_ms,
            verdict(ms < goal_ms), detail)

frames_row("1. stage-1 logic only, whole stage (headless)", bench("logic", "BM_stage1_logic/0/"), 0.5)
frames_row("1b. stage-1 logic only, first minute", bench("logic", "BM_stage1_logic/3600/"), 0.5)
frames_row("2. stage-1 drawn, software renderer (dummy video), first 30 s", bench("drawn_sw", "BM_stage1_drawn"))
if display:
    frames_row("3. stage-1 drawn, OpenGL under Xvfb (Mesa), first 30 s", bench("drawn_gl", "BM_stage1_drawn"))
else:
    row("3. stage-1 drawn, OpenGL", "skipped: no display", "", "", "")

for name, arg, figure in (("startup_dummy", 0, "4. start to the title's first frame (dummy video)"),
                          ("startup_gl", 0, "4b. start to the title's first frame (Xvfb, OpenGL)"),
                          ("startup_dummy", 1, "4c. start to the title's first frame from archives alone (dummy video)"),
                          ("startup_gl", 1, "4d. start to the title's first frame from archives alone (Xvfb, OpenGL)")):
    b = bench(name, "BM_start_to_title/%d/" % arg)
    if b is None:
        if name == "startup_dummy" or display:
            row(figure, "not run or failed", "", "", "")
        continue
    row(figure, "%.0f ms (median of %d)" % (b["median_ms"], b["iterations"]), "", "",
        "min %.0f ms, max %.0f ms, program peak RSS %.0f MiB; includes the process exit" % (
            b["min_ms"], b["max_ms"], b["peak_rss_mib"]))

b = bench("memory_long", "BM_long_run_memory")
if b is None:
    row("5. peak resident memory, long stage-1 run", "not run", "", "", "")
else:
    row("5. peak resident memory, long stage-1 run", "%.0f MiB" % b["peak_rss_mib"], "under 400 MB",
        verdict(b["peak_rss_mib"] * 1.048576 < 400),
        "two whole stage-1 plays (%d frames, every 8th drawn, software renderer); VmHWM %.0f MiB after the 1st, %.0f MiB after the 2nd" % (
            b["frames"], b["rss_after_1st_mib"], b["rss_after_2nd_mib"]))

for name, figure in (("pools_sw", "6. frame with every pool full, software renderer"),
                     ("pools_gl", "6b. frame with every pool full, OpenGL under Xvfb")):
    b = bench(name, "BM_full_pools_frame")
    if b is None:
        if name == "pools_sw" or display:
            row(figure, "not run or failed", "", "", "")
        continue
    row(figure, "%.1f ms" % b["frame_ms"], "within 16.7 ms", verdict(b["frame_ms"] <= 16.7),
        "%d objects drawn; update %.2f ms, draw calls %.2f ms, flip (the renderer's work) %.1f ms" % (
            b["drawn"], b["update_ms"], b["draw_ms"], b["flip_ms"]))

# The later stages, the same figures.
later = [c for c in stages if c != (1, 0)]
for k, (st, sec) in enumerate(later):
    n = str(7 + k)
    id = "s%d_%d" % (st, sec)
    args = "stage:%d/section:%d/" % (st, sec)
    name = stage_label(st, sec)
    frames_row("%s. %s logic only, to the stage's end (headless)" % (n, name), bench("logic_" + id, "BM_stage_logic/" + args),
               logic=True)
    frames_row("%sb. %s drawn, software renderer (dummy video), first 30 s" % (n, name),
               bench("drawn_sw_" + id, "BM_stage_drawn/" + args))
    if display:
        frames_row("%sc. %s drawn, OpenGL under Xvfb (Mesa), first 30 s" % (n, name),
                   bench("drawn_gl_" + id, "BM_stage_drawn/" + args))
    else:
        row("%sc. %s drawn, OpenGL" % (n, name), "skipped: no display", "", "", "")

# One whole play of each stage, alone in its process.
for letter, (st, sec) in zip("abcdefghijklmnopqrstuvwxyz", stages):
    name = stage_label(st, sec, short=True)
    b = bench("memory_s%d_%d" % (st, sec), "BM_stage_memory/stage:%d/section:%d/" % (st, sec))
    figure = "%d%s. peak resident memory, one play of %s to its end" % (7 + len(later), letter, name)
    if b is None:
        row(figure, "not run", "", "", "")
        continue
    row(figure, "%.0f MiB" % b["peak_rss_mib"], "under 400 MB", verdict(b["peak_rss_mib"] * 1.048576 < 400),
        "%d frames, every 8th drawn, software renderer, %s; the whole process" % (
            b["frames"], "to the stage's end" if b.get("ended", 0) else "**cut before the stage's end**"))

# Benchmarks of other programs, as they report themselves.
for f in sorted(os.listdir(out)):
    if not f.startswith("other_") or not f.endswith(".json"):
        continue
    with open(os.path.join(out, f)) as fh:
        data = json.load(fh)
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        extra = ", ".join("%s %.3g" % (k, v) for k, v in b.items()
                          if k not in ("name", "run_name", "run_type", "repetitions", "repetition_index",
                                       "threads", "iterations", "real_time", "cpu_time", "time_unit",
                                       "family_index", "per_family_instance_index", "label")
                          and isinstance(v, (int, float)))
        row("%s: %s" % (f[len("other_"):-len(".json")], b["name"]),
            "%.3g %s" % (b["real_time"], b["time_unit"]), "", "", extra)

print("Machine: %s, %s logical cores (%s MHz), %s memory; load average at the end %s." % (
    cpu, cores, mhz, mem, load))
print()
print("| figure | result | goal | met | details |")
print("|---|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
EOF
