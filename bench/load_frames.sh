#!/usr/bin/env bash
# The longest loading frame of every stage (bench_load_frames) beside other work: the script
# starts BUSY processes of its own that keep as many cores busy (plain spinning loops, as a
# browser or a build would take them), runs the benchmark, and stops them. With two build
# folders it runs them in turn in every round (A B, then B A), under the same busy load, and
# gives each stage's figures side by side with their ratio (before / after: above 1 means the
# second build's longest loading frame is shorter).
#
#   bench/load_frames.sh [--busy N] [--rounds N] [--renderer sw|gl] [--filter REGEX]
#                        BUILD [OTHER_BUILD]
#
# BUILD/bench/bench_load_frames and BUILD/game are used (-DTALIVERNE_BENCH=ON, best without
# the sanitizers). Busy cores default to 4, rounds to 1, the renderer to SDL's software one on
# the dummy video driver (gl: OpenGL under $DISPLAY); --filter picks the cases (a
# --benchmark_filter, e.g. BM_stage_loads for the stages alone). The table gives, per stage and build,
# the median over the rounds of load_ms (the longest frame that loaded a picture), load_cpu_ms
# (the most processor time one loading frame took on the main thread: far below load_ms, the
# frame waited for a core), the longest frame among those that only filled a texture ahead
# at their end and the most processor time of one (0 for a build without the upload ahead),
# and longest_ms (the longest frame of the run), the most direct
# loads of a round, and the load average when each round began. Progress and each run's list of loading frames go to
# stderr, the table to stdout. Needs python3.
set -u

busy=4
rounds=1
renderer=sw
filter=.
while [ $# -gt 0 ]; do
  case $1 in
    --busy) busy=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --renderer) renderer=$2; shift 2 ;;
    --filter) filter=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 1 ] || [ ! -x "$1/bench/bench_load_frames" ] || { [ $# -ge 2 ] && [ ! -x "$2/bench/bench_load_frames" ]; }; then
  echo "usage: $0 [--busy N] [--rounds N] [--renderer sw|gl] [--filter REGEX] BUILD [OTHER_BUILD]" >&2
  echo "   (each BUILD holds bench/bench_load_frames and game/)" >&2
  exit 2
fi
builds=("$(cd "$1" && pwd)")
[ $# -ge 2 ] && builds+=("$(cd "$2" && pwd)")

out=$(mktemp -d "${TMPDIR:-/tmp}/taliverne_load_frames.XXXXXX")
. "$(dirname "$0")/bench_lib.sh"
trap bench_cleanup EXIT

video=(SDL_VIDEODRIVER=dummy)
# Held on OpenGL: without a GPU the game would choose the software renderer by itself.
[ "$renderer" = gl ] && video=(-u SDL_VIDEODRIVER SDL_RENDER_DRIVER=opengl)

for ((r = 1; r <= rounds; r++)); do
  order=(0 1)
  [ $((r % 2)) -eq 0 ] && order=(1 0)
  bench_start_busy "$busy"
  sleep 1
  for i in "${order[@]}"; do
    [ "$i" -lt "${#builds[@]}" ] || continue
    b=${builds[$i]}
    read -r load1 _ < /proc/loadavg
    echo "== round $r, build $((i + 1)) ($b), $busy busy cores, load average $load1" >&2
    echo "$load1" > "$out/load.$i.$r"
    (cd "$b/bench" && env "${video[@]}" SDL_AUDIODRIVER=dummy TALIVERNE_BENCH_PROGRAM_DIR="$b/game" \
      ./bench_load_frames --benchmark_filter="$filter" --benchmark_out="$out/run.$i.$r.json" --benchmark_out_format=json \
      > /dev/null 2> "$out/frames.$i.$r.txt")
    [ $? -eq 0 ] || echo "   run failed" >&2
    cat "$out/frames.$i.$r.txt" >&2
  done
  bench_stop_busy
done

python3 - "$out" "${#builds[@]}" "$rounds" "$busy" <<'PY'
import json, os, statistics, sys
out, nbuilds, rounds, busy = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
cases, figures, loads = [], {}, {}
for i in range(nbuilds):
    for r in range(1, rounds + 1):
        path = os.path.join(out, "run.%d.%d.json" % (i, r))
        if not os.path.exists(path):
            continue
        with open(path) as f:
            data = json.load(f)
        for bm in data.get("benchmarks", []):
            name = bm.get("label", bm["name"]).split(";")[0]
            if name not in cases:
                cases.append(name)
            figures.setdefault((name, i), []).append(bm)
        with open(os.path.join(out, "load.%d.%d" % (i, r))) as f:
            loads.setdefault(i, []).append(f.read().strip())
def med(bms, key):
    return statistics.median(b.get(key, 0.0) for b in bms)
head = "| case |"
rule = "|---|"
for i in range(nbuilds):
    head += " build %d load_ms | its cpu | upload-ahead frame ms | its cpu | longest_ms | direct |" % (i + 1)
    rule += "---|---|---|---|---|---|"
if nbuilds == 2:
    head += " ratio 1/2 (load_ms) |"
    rule += "---|"
print("%d busy cores; load average at each round's start: %s" % (
    busy, "; ".join("build %d: %s" % (i + 1, ", ".join(loads.get(i, []))) for i in range(nbuilds))))
print()
print(head)
print(rule)
for c in cases:
    row = "| %s |" % c
    meds = []
    for i in range(nbuilds):
        bms = figures.get((c, i), [])
        if not bms:
            row += " – | – | – | – | – | – |"
            meds.append(None)
            continue
        m = med(bms, "load_ms")
        meds.append(m)
        row += " %.1f | %.1f | %.1f | %.1f | %.1f | %d |" % (
            m, med(bms, "load_cpu_ms"), med(bms, "upload_ahead_ms"), med(bms, "upload_ahead_cpu_ms"),
            med(bms, "longest_ms"), max(b.get("direct_loads", 0) for b in bms))
    if nbuilds == 2:
        row += (" %.2f |" % (meds[0] / meds[1])) if meds[0] and meds[1] else " – |"
    print(row)
PY
