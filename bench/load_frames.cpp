// The longest frame of each stage, the tutorial and the ending roll, and what it loaded.
// Each stage is played whole by the scripted player of bench_play_frames (logic only: a
// picture is read, decoded and uploaded when the script loads it, drawn or not); the
// tutorial's first minute; the ending roll from its set-up (timed as its first frame) to its
// end. A frame "loaded" a picture when a sheet of the play took a new picture during it.
//
// Counters: longest_ms and longest_frame (the longest frame of the run), load_ms (the
// longest frame that loaded a picture), p50_ms (the median frame), load_frames (how many
// frames loaded), direct_loads (pictures loaded in a frame that the read-ahead did not have),
// load_cpu_ms (the most processor time the main thread spent in one loading frame: with other
// programs on the cores, a frame far longer than that was waiting for a core), and
// upload_ahead_ms / upload_ahead_cpu_ms (the longest frame, and the most processor time of
// one, among the frames that loaded nothing but filled a texture ahead at their end).
// The label names the pictures the longest frame loaded. Every frame that loaded is also
// listed on standard error: case, frame, ms, then each picture with the time its load took on
// the main thread, its upload's share, "ahead" when the read-ahead had it, and "uploaded
// ahead" when the frames before had filled its texture (the frame only took it). Each frame's
// time includes its end's share of the uploads ahead (pf::upload_ahead, as the game's flip).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "menus/menu_ending.h"
#include "platform/read_ahead.h"
#include "play_rig.h"
#include "stage_runs.h"

namespace {

using clock_type = std::chrono::steady_clock;

using bench_rig::rig;
using bench_rig::rig_slot;

// The picture each sheet of a screen holds (0: none); a sheet whose picture changed took a
// new one.
std::vector<int> sheet_pictures(const game_frame& f) {
  std::vector<int> v;
  v.reserve(f.sheets.size());
  for (const sprite_sheet& s : f.sheets) v.push_back(s.in_use ? s.source : 0);
  return v;
}

std::vector<std::string> loaded_since(const std::vector<int>& before, const game_frame& f) {
  std::vector<std::string> names;
  for (size_t i = 0; i < f.sheets.size(); ++i) {
    const sprite_sheet& s = f.sheets[i];
    const int was = i < before.size() ? before[i] : 0;
    if (s.in_use && s.source != was) names.push_back(s.path);
  }
  return names;
}

// The main thread's processor time: a loading frame much longer than that waited for the
// processor (other programs on the cores) rather than worked.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct frame_record {
  int frame;
  double ms;
  double cpu_ms;
  bool uploaded_ahead;  // the frame's end filled a texture ahead
  std::vector<std::string> loaded;
  std::vector<pf::picture_load> loads;  // as the layer reported them
};

struct load_run {
  std::string name;
  std::vector<frame_record> frames;

  // Times one frame of `screen`. While the read-ahead thread has work, the frame then waits
  // out a 60 Hz frame, as the game does: the thread gets the time it would have in a play
  // (frames of logic alone run a hundred times faster than that).
  template <typename F>
  void frame(const game_frame& screen, int index, F&& run) {
    const std::vector<int> before = sheet_pictures(screen);
    std::vector<pf::picture_load> loads;
    pf::set_picture_load_observer([&](const pf::picture_load& l) { loads.push_back(l); });
    const double cpu0 = thread_cpu_ms();
    const auto t0 = clock_type::now();
    run();
    // The frame's end, as the game's frame flip does it: a strip of the next large picture
    // read ahead goes into its texture.
    const bool uploaded = pf::upload_ahead();
    const double ms = std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
    const double cpu_ms = thread_cpu_ms() - cpu0;
    pf::set_picture_load_observer(nullptr);
    frames.push_back({index, ms, cpu_ms, uploaded, loaded_since(before, screen), std::move(loads)});
    if (pf::read_ahead_busy()) std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
  }
};

std::string joined(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s.empty() ? "nothing" : s;
}

void report(benchmark::State& state, const load_run& run) {
  if (run.frames.empty()) return;
  const frame_record* longest = &run.frames.front();
  const frame_record* longest_load = nullptr;
  std::vector<double> ms;
  int load_frames = 0, direct_loads = 0;
  double load_cpu_ms = 0.0, upload_cpu_ms = 0.0, upload_ms = 0.0;
  for (const frame_record& f : run.frames) {
    ms.push_back(f.ms);
    if (f.uploaded_ahead && f.loaded.empty() && f.loads.empty()) {
      upload_cpu_ms = std::max(upload_cpu_ms, f.cpu_ms);
      upload_ms = std::max(upload_ms, f.ms);
    }
    if (f.ms > longest->ms) longest = &f;
    if (f.loaded.empty() && f.loads.empty()) continue;
    load_frames += 1;
    load_cpu_ms = std::max(load_cpu_ms, f.cpu_ms);
    if (!longest_load || f.ms > longest_load->ms) longest_load = &f;
    std::string each;
    for (const pf::picture_load& l : f.loads) {
      char line[512];
      std::snprintf(line, sizeof line, "\t%s %.2f ms (upload %.2f)%s%s", l.path.c_str(), l.total_ms,
                    l.upload_ms, l.read_ahead ? " ahead" : "",
                    !l.uploaded_ahead ? "" : l.rows_in_frame == 0 ? " uploaded ahead" : " part uploaded ahead");
      each += line;
      direct_loads += l.read_ahead ? 0 : 1;
    }
    std::fprintf(stderr, "load\t%s\tframe %d\t%.2f ms\tcpu %.2f ms\t%s%s\n", run.name.c_str(), f.frame,
                 f.ms, f.cpu_ms, joined(f.loaded).c_str(), each.c_str());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["frames"] = static_cast<double>(run.frames.size());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["longest_ms"] = longest->ms;
  state.counters["longest_frame"] = longest->frame;
  state.counters["load_ms"] = longest_load ? longest_load->ms : 0.0;
  state.counters["load_frames"] = load_frames;
  state.counters["load_cpu_ms"] = load_cpu_ms;
  state.counters["upload_ahead_ms"] = upload_ms;
  state.counters["upload_ahead_cpu_ms"] = upload_cpu_ms;
  state.counters["direct_loads"] = direct_loads;
  state.SetLabel(run.name + "; longest frame loaded " + joined(longest->loaded));
}

// A play from `c` (game mode 2), or the tutorial (stage 0), until the stage ends or `limit`
// frames.
void play_run(load_run& run, int stage, int section, int limit) {
  bench_rig::play_rig& r = rig();
  const int mode = r.loop().game_mode;
  if (stage == 0) r.loop().game_mode = 0;
  game_main& p = r.new_play(stage, section);
  r.loop().game_mode = mode;
  stage_runs::cues cue(stage);
  for (int f = 0; f < limit && scripted_play::in_stage(p, stage); ++f) {
    bench_rig::script_keys(f);
    scripted_play::keep_alive(p);
    cue.before_frame(p);
    p.draw_skip = 1;
    run.frame(p, f + 1, [&] { p.run_frame(); });
    cue.after_frame(p);
  }
  pf::clear_injected();
  r.end_play();
}

void BM_stage_loads(benchmark::State& state) {
  const stage_runs::stage_case c{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  for (auto _ : state) {
    load_run run{stage_runs::stage_name(c), {}};
    play_run(run, c.stage, c.section, stage_runs::WHOLE_STAGE_LIMIT);
    report(state, run);
  }
}
// The stages the play benchmarks play (stage_runs.h).
void every_stage(benchmark::internal::Benchmark* b) {
  b->ArgNames({"stage", "section"});
  for (const stage_runs::stage_case& c : stage_runs::ALL_STAGES) b->Args({c.stage, c.section});
}
BENCHMARK(BM_stage_loads)->Apply(every_stage)->Unit(benchmark::kMillisecond)->Iterations(1);

// The tutorial's first minute (the scripted player does not pass its lessons).
void BM_tutorial_loads(benchmark::State& state) {
  for (auto _ : state) {
    load_run run{"tutorial", {}};
    play_run(run, 0, 0, 3600);
    report(state, run);
  }
}
BENCHMARK(BM_tutorial_loads)->Unit(benchmark::kMillisecond)->Iterations(1);

// The ending roll (mode 0 or 1): its set-up as the first frame, then every pass to its end.
void BM_ending_loads(benchmark::State& state) {
  bench_rig::play_rig& r = rig();
  for (auto _ : state) {
    load_run run{"ending " + std::to_string(state.range(0)), {}};
    auto roll = std::make_unique<menu_ending>();
    roll->context = &r.loop();
    run.frame(*roll, 0, [&] { roll->setup(static_cast<int>(state.range(0))); });
    bool shown = true;
    for (int pass = 1; pass <= 5000 && shown; ++pass)
      run.frame(*roll, pass, [&] { shown = roll->roll_frame(); });
    roll.reset();
    report(state, run);
  }
}
BENCHMARK(BM_ending_loads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  const int status = bench_rig::run_benchmarks(argc, argv, "bench_load_frames");
  rig_slot().reset();
  return status;
}
