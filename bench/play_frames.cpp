// Frames of a scripted play of each stage, stood up in-process: the shot held, the ship
// sweeping and drifting, a bomb every ten seconds, the ship healed, and the stage tests'
// cues where a stage needs them to reach its end (stage_runs.h). Logic only (the
// fast-forward frames), and drawn and presented on whatever renderer the environment gives
// (dummy video driver: software; a display: OpenGL). Each iteration plays the same frames
// from a fresh play; set-up is not timed. A play that ends (death or stage end) before the
// frames asked for is followed by a new one.
//
// Counters: fps and ms_per_frame over the timed frames, p50_ms / p99_ms / max_ms of single
// frames, objects = mean live objects a frame, peak_rss_mib = VmHWM after the run.
// TALIVERNE_BENCH_FRAME_MS=file writes every timed frame's ms.
// BM_stage1_* are stage 1's figures under their first names; BM_stage_* take the stage and
// its starting section as arguments. BM_stage_memory is meant to run alone in its process
// (one case a run), so that its VmHWM is that stage's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "menus/menu_ending.h"
#include "play_rig.h"
#include "stage_runs.h"

namespace {

using clock_type = std::chrono::steady_clock;

int live_objects(game_main& p) {
  int n = 0;
  auto count = [&](auto& pool) {
    for (const auto& o : pool) n += o.STATE != EMPTY;
  };
  count(p.friend_pool);
  count(p.enemy_pool);
  count(p.efx_pool);
  count(p.item_pool);
  count(p.bullet_friend_pool);
  count(p.bullet_enemy_pool);
  count(p.hud_pool);
  count(p.number_pool);
  return n;
}

using bench_rig::rig;
using bench_rig::rig_slot;

struct run_figures {
  std::vector<double> frame_ms;
  double object_samples = 0.0;
  double object_sum = 0.0;
  int plays = 0;
  int ended = 0;  // whole-stage runs that reached the stage's end
};

using scripted_play::in_stage;
using stage_runs::stage_case;

// The scripted play of `c` for `frames` frames (0: until the stage is over); drawn frames are
// drawn and presented. A play that closes early is followed by a new one.
void scripted_run(benchmark::State& state, stage_case c, int frames, bool drawn, run_figures& fig) {
  bench_rig::play_rig& r = rig();
  state.PauseTiming();
  game_main* p = &r.new_play(c.stage, c.section);
  stage_runs::cues cue(c.stage);
  fig.plays += 1;
  state.ResumeTiming();
  int frame_in_play = 0;
  const int limit = frames == 0 ? stage_runs::WHOLE_STAGE_LIMIT : frames;
  for (int f = 0; f < limit; ++f) {
    if (!in_stage(*p, c.stage)) {
      if (frames == 0) {
        fig.ended += 1;
        break;
      }
      state.PauseTiming();
      p = &r.new_play(c.stage, c.section);
      cue = stage_runs::cues(c.stage);
      fig.plays += 1;
      frame_in_play = 0;
      state.ResumeTiming();
    }
    bench_rig::script_keys(frame_in_play++);
    scripted_play::keep_alive(*p);
    cue.before_frame(*p);
    p->draw_skip = drawn ? 0 : 1;
    const auto t0 = clock_type::now();
    p->run_frame();
    fig.frame_ms.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - t0).count());
    cue.after_frame(*p);
    if ((f & 15) == 0) {
      fig.object_sum += live_objects(*p);
      fig.object_samples += 1.0;
    }
  }
  state.PauseTiming();
  pf::clear_injected();
  r.end_play();
  state.ResumeTiming();
}

void report(benchmark::State& state, run_figures& fig) {
  std::vector<double>& v = fig.frame_ms;
  if (v.empty()) return;
  // TALIVERNE_BENCH_FRAME_MS=file: every timed frame's ms, one a line in play order (to find
  // which frames make the p99).
  if (const char* path = std::getenv("TALIVERNE_BENCH_FRAME_MS"); path && *path) {
    if (FILE* f = std::fopen(path, "w")) {
      for (double ms : v) std::fprintf(f, "%.3f\n", ms);
      std::fclose(f);
    }
  }
  double total = 0.0;
  for (double ms : v) total += ms;
  std::sort(v.begin(), v.end());
  auto pct = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))]; };
  state.counters["frames"] = static_cast<double>(v.size()) / static_cast<double>(state.iterations());
  state.counters["fps"] = 1000.0 * static_cast<double>(v.size()) / total;
  state.counters["ms_per_frame"] = total / static_cast<double>(v.size());
  state.counters["p50_ms"] = pct(0.50);
  state.counters["p99_ms"] = pct(0.99);
  state.counters["max_ms"] = v.back();
  state.counters["objects"] = fig.object_sum / std::max(1.0, fig.object_samples);
  state.counters["plays"] = fig.plays;
  state.counters["ended"] = fig.ended;
  state.counters["peak_rss_mib"] = bench_rig::peak_rss_mib();
  state.SetLabel(bench_rig::play_rig::renderer_name());
}

stage_case case_of(benchmark::State& state) {
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

// Registers (stage, section) for every stage, or for every stage but stage 1 where stage 1
// has its own names.
void stage_args(benchmark::internal::Benchmark* b, bool with_first) {
  b->ArgNames({"stage", "section"});
  for (const stage_case& c : stage_runs::ALL_STAGES)
    if (with_first || c.stage != 1) b->Args({c.stage, c.section});
}
void later_stages(benchmark::internal::Benchmark* b) { stage_args(b, false); }
void all_stages(benchmark::internal::Benchmark* b) { stage_args(b, true); }

// Logic only: the whole of stage 1 (arg 0) or its first minute.
void BM_stage1_logic(benchmark::State& state) {
  run_figures fig;
  for (auto _ : state) scripted_run(state, {1, 0}, static_cast<int>(state.range(0)), false, fig);
  report(state, fig);
}
BENCHMARK(BM_stage1_logic)->Arg(0)->Arg(3600)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every frame drawn and presented: the first thirty seconds of stage 1.
void BM_stage1_drawn(benchmark::State& state) {
  run_figures fig;
  for (auto _ : state) scripted_run(state, {1, 0}, static_cast<int>(state.range(0)), true, fig);
  report(state, fig);
}
BENCHMARK(BM_stage1_drawn)->Arg(1800)->Unit(benchmark::kMillisecond)->Iterations(1);

// Logic only: the whole stage, from the start of the section to the hand-over to the next
// stage (or the play's close after stage 6).
void BM_stage_logic(benchmark::State& state) {
  run_figures fig;
  for (auto _ : state) scripted_run(state, case_of(state), 0, false, fig);
  report(state, fig);
}
BENCHMARK(BM_stage_logic)->Apply(later_stages)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every frame drawn and presented: the first thirty seconds from the start of the section.
void BM_stage_drawn(benchmark::State& state) {
  run_figures fig;
  for (auto _ : state) scripted_run(state, case_of(state), 1800, true, fig);
  report(state, fig);
}
BENCHMARK(BM_stage_drawn)->Apply(later_stages)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every frame drawn and presented: the ending roll (mode 0 or 1), its pictures turning on
// free quads over the rolling text, for its first thirty seconds after the set-up (the
// set-up's glow is bench_load_frames' figure).
void BM_ending_drawn(benchmark::State& state) {
  run_figures fig;
  bench_rig::play_rig& r = rig();
  for (auto _ : state) {
    state.PauseTiming();
    auto roll = std::make_unique<menu_ending>();
    roll->context = &r.loop();
    roll->setup(static_cast<int>(state.range(0)));
    fig.plays += 1;
    state.ResumeTiming();
    for (int f = 0; f < 1800; ++f) {
      const auto t0 = clock_type::now();
      const bool shown = roll->roll_frame();
      fig.frame_ms.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - t0).count());
      if (!shown) break;
    }
    state.PauseTiming();
    roll.reset();
    state.ResumeTiming();
  }
  report(state, fig);
}
BENCHMARK(BM_ending_drawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// One whole play of `c` from a fresh start, every eighth frame drawn (picture and text caches
// fill on drawn frames), with the stage's cues; the frames it ran, and whether the stage ended.
int memory_play(bench_rig::play_rig& r, stage_case c, bool& ended) {
  game_main& p = r.new_play(c.stage, c.section);
  stage_runs::cues cue(c.stage);
  int frames = 0;
  for (int f = 0; f < stage_runs::WHOLE_STAGE_LIMIT && in_stage(p, c.stage); ++f) {
    bench_rig::script_keys(f);
    scripted_play::keep_alive(p);
    cue.before_frame(p);
    p.draw_skip = (f & 7) == 0 ? 0 : 1;
    p.run_frame();
    cue.after_frame(p);
    frames += 1;
  }
  ended = !in_stage(p, c.stage);
  pf::clear_injected();
  r.end_play();
  return frames;
}

// The memory peak of one whole play of a stage, for every stage including the first; run
// alone in its process, VmHWM is that play's peak (the kit and the program copy included).
void BM_stage_memory(benchmark::State& state) {
  const stage_case c = case_of(state);
  for (auto _ : state) {
    bool ended = false;
    state.counters["frames"] = memory_play(rig(), c, ended);
    state.counters["ended"] = ended ? 1 : 0;
  }
  state.counters["peak_rss_mib"] = bench_rig::peak_rss_mib();
  state.SetLabel(bench_rig::play_rig::renderer_name());
}
BENCHMARK(BM_stage_memory)
    ->Apply(all_stages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The memory peak: two whole stage-1 plays one after the other, every eighth frame drawn
// (picture and text caches fill on drawn frames). VmHWM after each play: growth from the
// first to the second would be a leak.
void BM_long_run_memory(benchmark::State& state) {
  for (auto _ : state) {
    int frames = 0;
    for (int play = 1; play <= 2; ++play) {
      bool ended = false;
      frames += memory_play(rig(), {1, 0}, ended);
      state.counters[play == 1 ? "rss_after_1st_mib" : "rss_after_2nd_mib"] = bench_rig::peak_rss_mib();
    }
    state.counters["frames"] = frames;
  }
  state.counters["peak_rss_mib"] = bench_rig::peak_rss_mib();
  state.SetLabel(bench_rig::play_rig::renderer_name());
}
BENCHMARK(BM_long_run_memory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  const int status = bench_rig::run_benchmarks(argc, argv, "bench_play_frames");
  rig_slot().reset();
  return status;
}
