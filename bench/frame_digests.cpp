// Every frame of the scripted play of every stage (stage_runs.h: the benchmarks' player with
// its cues), drawn and shown, with the state fingerprint of each frame written to a file:
// run it before and after a change that must not change the game, with
// TALIVERNE_PIXEL_HASH_OUT for the pixels too, and compare the files. With "logic" the
// frames are not drawn (the fingerprints only, many times faster: the whole of every stage).
//
//   bench_frame_digests OUT_PREFIX [STAGE SECTION [logic]]   (writes OUT_PREFIX.<stage>.<section>)
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "play_rig.h"
#include "stage_runs.h"
#include "tests/determinism/state_hash.h"

namespace {

int digest_stage(const std::string& prefix, stage_runs::stage_case c, bool drawn) {
  bench_rig::play_rig& r = bench_rig::rig();
  game_main& p = r.new_play(c.stage, c.section);
  stage_runs::cues cue(c.stage);
  const std::string path = prefix + "." + std::to_string(c.stage) + "." + std::to_string(c.section);
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return -1;
  int f = 0;
  for (; f < stage_runs::WHOLE_STAGE_LIMIT && scripted_play::in_stage(p, c.stage); ++f) {
    bench_rig::script_keys(f);
    scripted_play::keep_alive(p);
    cue.before_frame(p);
    p.draw_skip = drawn ? 0 : 1;
    p.run_frame();
    cue.after_frame(p);
    std::fprintf(out, "%d", f);
    for (uint64_t part : det::hash_frame(p)) std::fprintf(out, " %016" PRIx64, part);
    std::fputc('\n', out);
  }
  std::fclose(out);
  pf::clear_injected();
  r.end_play();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s OUT_PREFIX [STAGE SECTION [logic]]\n", argv[0]);
    return 2;
  }
  int status = 0;
  try {
    for (const stage_runs::stage_case& c : stage_runs::ALL_STAGES) {
      if (argc >= 4 && (c.stage != std::atoi(argv[2]) || c.section != std::atoi(argv[3]))) continue;
      const int frames = digest_stage(argv[1], c, argc < 5 || std::string(argv[4]) != "logic");
      std::printf("%s: %d frames\n", stage_runs::stage_name(c).c_str(), frames);
      if (frames <= 0) status = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    status = 1;
  }
  bench_rig::rig_slot().reset();
  return status;
}
