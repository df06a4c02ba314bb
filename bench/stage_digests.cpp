// Not a benchmark: the record that a change meant to leave the play alone did. For one stage
// (or the tutorial) it plays the benchmarks' scripted run to the stage's end (the stage cues
// of stage_runs.h included) and writes every frame's state fingerprint, part by part
// (tests/determinism/state_hash.h). The first DRAWN_START frames and every DRAW_EVERY-th
// frame after are drawn and shown; with TALIVERNE_PIXEL_HASH_OUT=file set, a hash of each
// shown frame's pixels goes to that file. bench/same_digests.sh runs every stage with two
// builds and compares the files.
//
//   bench_stage_digests STAGE SECTION OUT      (STAGE 0: the tutorial)
//   bench_stage_digests --list                 the cases same_digests.sh plays: a line
//                                              "STAGE SECTION" for each of stage_runs.h's
//                                              ALL_STAGES, then the tutorial's
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "play_rig.h"
#include "stage_runs.h"
#include "tests/support/state_hash.h"

namespace {

constexpr int DRAWN_START = 240;
constexpr int DRAW_EVERY = 8;
// The tutorial has no stage end to wait for: it runs until the play closes or this many frames.
constexpr int TUTORIAL_LIMIT = 20000;

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const stage_runs::stage_case& c : stage_runs::ALL_STAGES) std::printf("%d %d\n", c.stage, c.section);
    std::printf("0 0\n");
    return 0;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s STAGE SECTION OUT, or %s --list\n", argv[0], argv[0]);
    return 2;
  }
  const int stage = std::atoi(argv[1]);
  const int section = std::atoi(argv[2]);
  const bool tutorial = stage == 0;
  std::FILE* out = std::fopen(argv[3], "w");
  if (out == nullptr) return 2;
  int frames = 0;
  int status = 0;
  try {
    bench_rig::play_rig& r = bench_rig::rig();
    if (tutorial) r.loop().game_mode = 0;
    rnd::reset_draw_count();
    game_main* p = &r.new_play(stage, section);
    stage_runs::cues cue(stage);
    const int limit = tutorial ? TUTORIAL_LIMIT : stage_runs::WHOLE_STAGE_LIMIT;
    for (int f = 0; f < limit && (tutorial ? p->close_flag == 0 : scripted_play::in_stage(*p, stage)); ++f) {
      pf::clear_injected();
      bench_rig::script_keys(f);
      scripted_play::keep_alive(*p);
      cue.before_frame(*p);
      p->draw_skip = (f % DRAW_EVERY == 0 || f < DRAWN_START) ? 0 : 1;
      p->run_frame();
      cue.after_frame(*p);
      const det::frame_hash h = det::hash_frame(*p);
      std::fprintf(out, "%d", f);
      for (uint64_t part : h) std::fprintf(out, " %016" PRIx64, part);
      std::fputc('\n', out);
      frames += 1;
    }
    std::fprintf(out, "end frames=%d stage=%d close=%d\n", frames, p->stage, p->close_flag);
    pf::clear_injected();
    r.end_play();
  } catch (const std::exception& e) {
    std::fprintf(out, "error after %d frames: %s\n", frames, e.what());
    status = 1;
  }
  std::fclose(out);
  bench_rig::rig_slot().reset();
  return status;
}
