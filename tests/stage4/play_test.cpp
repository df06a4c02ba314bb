// A whole stage-4 play with the scripted player (shot held, sweeping, bombing, kept alive):
// from its first frame through the mid-boss and the boss to the stage result and the
// hand-over to stage 5. Its input log then replays to the same state in every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "../determinism/state_hash.h"
#include "../play/play_scene_fixture.h"
#include "../support/scripted_play.h"
#include "core/random.h"
#include "enemies/enemy_kinds.h"
#include "platform/input.h"

namespace {

// Stage 4 lasts about 17,000 frames with bosses that are not shot down quickly.
constexpr int FRAME_LIMIT = 26000;

struct stage4_trace {
  std::vector<det::frame_hash> frames;
  std::set<int> kinds;
  int stage_at_end = 0;
  int cleared = 0;
  int result_frame = 0;  // the frame in which the stage result began
  int handover_frame = 0;
};

class Stage4Play : public play_scene_fixture {
 protected:
  stage4_trace run(bool replay) {
    game_loop& g = loop();
    g.sel_stage = 4;
    g.sel_section = 0;
    g.replay_playing = replay ? 1 : 0;
    if (replay) g.input_pos = 0;
    next_scene = SCENE_GAME_MAIN;
    rnd::reset_draw_count();
    stage4_trace t;
    auto p = std::make_unique<game_main>();
    p->context = &g;
    p->set_up();
    t.frames.push_back(det::hash_frame(*p));
    for (int f = 0; f < FRAME_LIMIT && p->close_flag == 0; ++f) {
      pf::clear_injected();
      if (!replay) scripted_play::script_keys(f);
      scripted_play::keep_alive(*p);
      p->draw_skip = 1;
      p->run_frame();
      t.frames.push_back(det::hash_frame(*p));
      for (const object_main& e : p->enemy_pool)
        if (e.STATE != EMPTY) t.kinds.insert(e.SPC);
      if (t.result_frame == 0 && p->stages_cleared > 0) t.result_frame = f + 1;
      if (p->stage == 5) {
        t.handover_frame = f + 1;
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
  const stage4_trace rec = run(false);
  EXPECT_EQ(rec.kinds.count(TK_ST_04_MIDBOSS), 1u);
  EXPECT_EQ(rec.kinds.count(TK_ST_04_097), 1u);
  EXPECT_EQ(rec.kinds.count(TK_ST_04_BOSS), 1u);
  EXPECT_EQ(rec.kinds.count(TK_ST_04_078), 1u);
  EXPECT_EQ(rec.cleared, 1);
  EXPECT_GT(rec.result_frame, 0);
  EXPECT_EQ(rec.stage_at_end, 5);
  EXPECT_GT(rec.handover_frame, rec.result_frame);
  std::printf("[ stage 4 ] %d frames, result at %d, %zu enemy kinds\n", rec.handover_frame,
              rec.result_frame, rec.kinds.size());

  const stage4_trace rep = run(true);
  ASSERT_EQ(rep.frames.size(), rec.frames.size());
  for (size_t f = 0; f < rec.frames.size(); ++f) {
    for (int part = 0; part < det::P_COUNT; ++part) {
      ASSERT_EQ(rec.frames[f][size_t(part)], rep.frames[f][size_t(part)])
          << "frame " << f << ", " << det::part_name(part);
    }
  }
  EXPECT_EQ(rep.result_frame, rec.result_frame);
}

}  // namespace
