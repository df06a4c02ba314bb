// The whole of stage 5 with the scripted player (shot held, sweeping, bombing, kept alive):
// the first maps, the three mid-bosses, the second map and the boss, to the stage result and
// the hand-over to stage 6 (its scene made; stage 6 itself is not played). Its input log
// then replays to the same state: the replay draws a frame now and then while the recording
// draws none (the draw must leave the play alone). The recording's kept fingerprints fold to
// the number pinned below. With STAGE5_TRACE set, both runs print where the stage is every
// 500 frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "../support/state_hash.h"
#include "../support/play_scene_fixture.h"
#include "../support/replayed_play.h"
#include "../support/scripted_play.h"
#include "core/input.h"
#include "core/input_log.h"
#include "core/random.h"
#include "enemies/enemy_kinds.h"
#include "objects/efx2.h"
#include "platform/input.h"
#include "play/stage.h"

namespace {

// The scripted play takes about 28,000 frames.
constexpr int FRAME_LIMIT = 34000;
// Every eighth frame is kept: hashing costs more than the play under the sanitizers.
constexpr int HASH_EVERY = 8;

// The recording's kept fingerprints folded in order (det::fold): a change to what the stage's
// enemies, bullets or items do moves it.
constexpr uint64_t STAGE5_PIN = 0x6decb07aa6c3c972ull;

// The big enemies in the order the stage brings them.
constexpr int BIG[] = {TK_ST_05_MIDBOSS_01, TK_ST_05_MIDBOSS_02, TK_ST_05_MIDBOSS_03, TK_ST_05_BOSS};
constexpr int BIG_COUNT = 4;

struct stage5_trace {
  std::vector<det::frame_hash> frames;  // every HASH_EVERY-th frame, then the last
  std::set<int> kinds;
  int seen[BIG_COUNT] = {};  // the frame each big enemy appeared in
  int gone[BIG_COUNT] = {};  // the frame it was gone again
  int result_frame = 0;
  int stage6_frame = 0;  // the frame stage 6's scene was made in
  int end_frame = 0;
  uint64_t draws = 0;
};

class Stage5Play : public play_scene_fixture {
 protected:
  void SetUp() override {
    play_scene_fixture::SetUp();
    replayed_play::arm_fast_forward(loop());
  }

  // `out`, when asked for, gets every frame's fingerprint.
  stage5_trace run(bool replay, int limit, det::frame_file* out = nullptr) {
    stage5_trace t;
    auto p = replayed_play::start(loop(), 5, 0, replay);
    t.frames.push_back(replayed_play::hash_without_progress(*p));
    if (out != nullptr) out->write(0, t.frames.back());
    const bool trace = std::getenv("STAGE5_TRACE") != nullptr;
    for (int f = 1; f <= limit && p->close_flag == 0; ++f) {
      replayed_play::frame(*p, replay, f, [](int n) { scripted_play::script_keys(n - 1); });
      t.end_frame = f;
      if (f % HASH_EVERY == 0) t.frames.push_back(replayed_play::hash_without_progress(*p));
      if (out != nullptr && out->on()) out->write(f, replayed_play::hash_without_progress(*p));
      bool present[BIG_COUNT] = {};
      for (const object_main& e : p->enemy_pool) {
        if (e.STATE == EMPTY) continue;
        if (f % 4 == 0) t.kinds.insert(e.SPC);
        for (int b = 0; b < BIG_COUNT; ++b)
          if (e.SPC == BIG[b]) present[b] = true;
      }
      for (int b = 0; b < BIG_COUNT; ++b) {
        if (present[b] && t.seen[b] == 0) t.seen[b] = f;
        if (!present[b] && t.seen[b] != 0 && t.gone[b] == 0) t.gone[b] = f;
      }
      if (t.result_frame == 0)
        for (const object_main& o : p->efx_pool)
          if (o.STATE != EMPTY && o.SPC == efx2::EFX_STAGE_RESULT) t.result_frame = f;
      if (t.stage6_frame == 0)
        for (const object_scene& sc : p->scene_pool)
          if (sc.STATE != EMPTY && sc.SPC == SCENE_STAGE_06) t.stage6_frame = f;
      if (trace && f % 500 == 0) {
        int mode = -1, ff4 = -1;
        for (const object_scene& sc : p->scene_pool)
          if (sc.STATE == LIVE && sc.SPC == p->stage) {
            mode = sc.MODE;
            ff4 = sc.FF4;
          }
        std::printf("%s f %d stage %d phase %d/%d\n", replay ? "rep" : "rec", f, p->stage, mode, ff4);
        std::fflush(stdout);
      }
      if (t.stage6_frame != 0 && f >= t.stage6_frame + 60) break;
    }
    t.frames.push_back(replayed_play::hash_without_progress(*p));
    pf::clear_injected();
    t.draws = rnd::draw_count();
    p->tear_down();
    return t;
  }
};

TEST_F(Stage5Play, TheScriptedPlayFliesTheWholeOfStageFiveToStageSixAndReplaysFrameForFrame) {
  // The replay starts from the save data the recording started from.
  const save_data before = loop().save_data;
  det::frame_file out("stage5");
  const stage5_trace rec = run(false, FRAME_LIMIT, &out);
  std::printf("[ stage 5 ] walker %d..%d, second %d..%d, third %d..%d, boss %d..%d, result %d, "
              "stage 6 %d, %zu enemy kinds\n",
              rec.seen[0], rec.gone[0], rec.seen[1], rec.gone[1], rec.seen[2], rec.gone[2],
              rec.seen[3], rec.gone[3], rec.result_frame, rec.stage6_frame, rec.kinds.size());
  // Every big enemy came and went in turn, then the result and stage 6.
  int last = 0;
  for (int b = 0; b < BIG_COUNT; ++b) {
    EXPECT_GT(rec.seen[b], last) << "big enemy " << BIG[b];
    EXPECT_GT(rec.gone[b], rec.seen[b]) << "big enemy " << BIG[b];
    last = rec.gone[b];
  }
  // The result comes while the boss's wreck is still going.
  EXPECT_GT(rec.result_frame, rec.seen[3]);
  ASSERT_GT(rec.stage6_frame, rec.result_frame);
  // The map kinds of both halves and the big enemies' parts came into play.
  const int kinds[] = {TK_ST_05_TURRET_S, TK_ST_05_TURRET_L, TK_ST_05_111,      TK_ST_05_118,
                       TK_ST_05_106,      TK_ST_05_105,      TK_ST_05_MID_01,   TK_ST_05_MID_02,
                       TK_ST_05_MID_03,   TK_ST_05_MID_04,   TK_ST_05_MID_05,   TK_ST_05_BIG_01,
                       TK_ST_05_BIG_01_TAIL, TK_ST_05_123,   TK_ST_05_124,      TK_ST_05_125,
                       TK_ST_05_126,      TK_ST_05_127,      TK_ST_05_128,      TK_ST_05_130,
                       TK_ST_05_135,      TK_ST_05_BOSS_BREAST, TK_ST_05_BOSS_HIP,
                       TK_ST_05_BOSS_SHOULDER, TK_ST_05_BOSS_HAND};
  for (const int k : kinds) EXPECT_EQ(rec.kinds.count(k), 1u) << "kind " << k;
  EXPECT_EQ(det::fold(rec.frames), STAGE5_PIN)
      << det::pin_moved("The scripted stage-5 play", "stage5", det::fold(rec.frames));

  loop().save_data = before;
  const stage5_trace rep = run(true, rec.end_frame);
  ASSERT_EQ(rep.frames.size(), rec.frames.size());
  for (size_t f = 0; f < rec.frames.size(); ++f) {
    for (int part = 0; part < det::P_COUNT; ++part) {
      ASSERT_EQ(rec.frames[f][size_t(part)], rep.frames[f][size_t(part)])
          << "frame " << f * HASH_EVERY << ", " << det::part_name(part);
    }
  }
  EXPECT_EQ(rep.draws, rec.draws);
  EXPECT_EQ(rep.stage6_frame, rec.stage6_frame);
}

}  // namespace
