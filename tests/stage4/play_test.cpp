// A whole stage-4 play with the scripted player (shot held, sweeping, bombing, kept alive):
// from its first frame through the mid-boss and the boss to the stage result and the
// hand-over to stage 5. Its input log then replays the whole stage to the same state, with the
// fast-forward key held (the replay draws one frame in several, the recording none: the draw
// must leave the play alone). Every eighth frame's fingerprint and the last one's are compared
// (hashing under the sanitizers costs more than the play itself), and the recording's fold to
// the number pinned below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
#include "platform/input.h"

namespace {

// Stage 4 lasts about 17,000 frames with bosses that are not shot down quickly.
constexpr int FRAME_LIMIT = 26000;

constexpr int HASH_EVERY = 8;

// The recording's kept fingerprints folded in order (det::fold): a change to what the stage's
// enemies, bullets or items do moves it.
constexpr uint64_t STAGE4_PIN = 0x54a515e3f95cdccbull;

struct stage4_trace {
  std::vector<det::frame_hash> frames;  // [k] after frame k x HASH_EVERY, then the last
  std::set<int> kinds;
  int stage_at_end = 0;
  int cleared = 0;
  int result_frame = 0;  // the frame in which the stage result began
  int handover_frame = 0;
};

class Stage4Play : public play_scene_fixture {
 protected:
  void SetUp() override {
    play_scene_fixture::SetUp();
    replayed_play::arm_fast_forward(loop());
  }

  // `out`, when asked for, gets every frame's fingerprint.
  stage4_trace run(bool replay, int section, int limit = FRAME_LIMIT, det::frame_file* out = nullptr) {
    stage4_trace t;
    auto p = replayed_play::start(loop(), 4, section, replay);
    t.frames.push_back(replayed_play::hash_without_progress(*p));
    if (out != nullptr) out->write(0, t.frames.back());
    for (int f = 1; f <= limit && p->close_flag == 0; ++f) {
      replayed_play::frame(*p, replay, f, [](int n) { scripted_play::script_keys(n - 1); });
      if (f % HASH_EVERY == 0) t.frames.push_back(replayed_play::hash_without_progress(*p));
      if (out != nullptr && out->on()) out->write(f, replayed_play::hash_without_progress(*p));
      if (f % 8 == 0) {
        for (const object_main& e : p->enemy_pool)
          if (e.STATE != EMPTY) t.kinds.insert(e.SPC);
      }
      if (t.result_frame == 0 && p->stages_cleared > 0) t.result_frame = f;
      if (p->stage == 5 || f == limit) {
        t.handover_frame = f;
        t.frames.push_back(replayed_play::hash_without_progress(*p));
        break;
      }
    }
    pf::clear_injected();
    t.stage_at_end = p->stage;
    t.cleared = p->stages_cleared;
    p->tear_down();
    return t;
  }
};

TEST_F(Stage4Play, TheScriptedPlayFliesStageFourToStageFiveAndReplaysFrameForFrame) {
  // The replay starts from the save data the recording started from.
  const save_data before = loop().save_data;
  det::frame_file out("stage4");
  const stage4_trace rec = run(false, 0, FRAME_LIMIT, &out);
  EXPECT_EQ(rec.kinds.count(TK_ST_04_MIDBOSS), 1u);
  EXPECT_EQ(rec.kinds.count(TK_ST_04_097), 1u);
  EXPECT_EQ(rec.kinds.count(TK_ST_04_BOSS), 1u);
  EXPECT_EQ(rec.kinds.count(TK_ST_04_077), 1u);
  EXPECT_EQ(rec.kinds.count(TK_ST_04_078), 1u);
  EXPECT_EQ(rec.cleared, 1);
  EXPECT_GT(rec.result_frame, 0);
  EXPECT_EQ(rec.stage_at_end, 5);
  EXPECT_GT(rec.handover_frame, rec.result_frame);
  std::printf("[ stage 4 ] %d frames, result at %d, %zu enemy kinds\n", rec.handover_frame,
              rec.result_frame, rec.kinds.size());
  EXPECT_EQ(det::fold(rec.frames), STAGE4_PIN)
      << det::pin_moved("The scripted stage-4 play", "stage4", det::fold(rec.frames));

  loop().save_data = before;
  const stage4_trace rep = run(true, 0, rec.handover_frame);
  ASSERT_EQ(rep.frames.size(), rec.frames.size());
  for (size_t f = 0; f < rec.frames.size(); ++f) {
    for (int part = 0; part < det::P_COUNT; ++part) {
      ASSERT_EQ(rec.frames[f][size_t(part)], rep.frames[f][size_t(part)])
          << "frame " << f * HASH_EVERY << ", " << det::part_name(part);
    }
  }
  EXPECT_EQ(rep.result_frame, rec.result_frame);
  EXPECT_EQ(rep.handover_frame, rec.handover_frame);
}

}  // namespace
