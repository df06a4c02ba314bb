// Stage 6 with the scripted player (shot held, sweeping, bombing, kept alive) from its first
// frame: the first map's walkers, carriers and turrets, the first boss, the shutter section
// with its escort of allied fighters, the low ground and the second boss. A boss whose kind
// has no behaviour in this build is felled by the run after two seconds, one that fights is
// put into its death after FIGHT_FRAMES, so that the run always reaches the second boss. Its
// input log then replays to the same state in every hashed frame.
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
#include "enemies/enemy_frame.h"
#include "enemies/enemy_kinds.h"
#include "objects/player.h"
#include "platform/input.h"
#include "play/stage_06.h"
#include "stage6_run.h"

namespace {

constexpr int FRAME_LIMIT = 16000;
constexpr int FIGHT_FRAMES = 1500;
constexpr int AFTER_SECOND_BOSS = 300;
constexpr int HASH_EVERY = 4;

struct stage6_trace {
  std::vector<det::frame_hash> frames;
  std::set<int> kinds;
  int phase_frame[100] = {};  // the first frame of each phase reached
  int escorts = 0;             // allied fighters seen at once, at most
  int end_frame = 0;
};

class Stage6Play : public play_scene_fixture {
 protected:
  stage6_trace run(bool replay) {
    game_loop& g = loop();
    g.sel_stage = 6;
    g.sel_section = 0;
    g.replay_playing = replay ? 1 : 0;
    if (replay) g.input_pos = 0;
    next_scene = SCENE_GAME_MAIN;
    rnd::reset_draw_count();
    stage6_trace t;
    auto p = std::make_unique<game_main>();
    p->context = &g;
    p->set_up();
    t.frames.push_back(det::hash_frame(*p));
    int boss_frames = 0;
    int second_boss_at = 0;
    for (int f = 0; f < FRAME_LIMIT && p->close_flag == 0; ++f) {
      pf::clear_injected();
      if (!replay) scripted_play::script_keys(f);
      scripted_play::keep_alive(*p);
      p->draw_skip = 1;
      p->run_frame();
      if (f % HASH_EVERY == 0) t.frames.push_back(det::hash_frame(*p));
      for (const object_main& e : p->enemy_pool)
        if (e.STATE != EMPTY) t.kinds.insert(e.SPC);
      int allies = 0;
      for (const object_main& o : p->friend_pool) allies += o.STATE == LIVE && o.SPC == FR_ANOP_02;
      t.escorts = std::max(t.escorts, allies);
      object_scene* s = stage6_run::stage_scene(*p);
      if (s == nullptr) break;
      if (s->MODE >= 0 && s->MODE < 100 && t.phase_frame[s->MODE] == 0) t.phase_frame[s->MODE] = f + 1;
      const object_main* b = current_boss(*s);
      boss_frames = (b != nullptr && b->STATE != GRAVE) ? boss_frames + 1 : 0;
      stage6_run::handle_boss(*s, boss_frames, FIGHT_FRAMES);
      if (b != nullptr && b->SPC == TK_STAGE6_BOSS_02 && second_boss_at == 0) second_boss_at = f + 1;
      if (second_boss_at != 0 && f + 1 - second_boss_at >= AFTER_SECOND_BOSS) break;
    }
    t.end_frame = static_cast<int>(t.frames.size());
    pf::clear_injected();
    p->tear_down();
    return t;
  }
};

TEST_F(Stage6Play, TheScriptedPlayFliesStageSixToTheSecondBossAndReplaysFrameForFrame) {
  const stage6_trace rec = run(false);
  for (int m : {0, 1, 2, 3, 4, 5})
    EXPECT_GT(rec.phase_frame[m], 0) << "phase " << m;
  const int kinds[] = {TK_ST_06_153, TK_ST_06_154, TK_ST_06_155, TK_ST_06_156, TK_ST_06_157,
                       TK_ST_06_158, TK_ST_06_159, TK_ST_06_160, TK_ST_06_161,
                       TK_ST_06_FLOOR_TURRET_S, TK_ST_06_FLOOR_TURRET_H, TK_ST_06_SHUTTER_01,
                       TK_STAGE6_BOSS, TK_STAGE6_BOSS_02};
  for (const int k : kinds) EXPECT_EQ(rec.kinds.count(k), 1u) << "kind " << k;
  EXPECT_EQ(rec.escorts, 16);
  std::printf("[ stage 6 ] phases at frames 0:%d 1:%d 2:%d 3:%d 4:%d 5:%d, %zu enemy kinds\n",
              rec.phase_frame[0], rec.phase_frame[1], rec.phase_frame[2], rec.phase_frame[3],
              rec.phase_frame[4], rec.phase_frame[5], rec.kinds.size());

  const stage6_trace rep = run(true);
  ASSERT_EQ(rep.frames.size(), rec.frames.size());
  for (size_t f = 0; f < rec.frames.size(); ++f) {
    for (int part = 0; part < det::P_COUNT; ++part) {
      ASSERT_EQ(rec.frames[f][size_t(part)], rep.frames[f][size_t(part)])
          << "frame " << f * HASH_EVERY << ", " << det::part_name(part);
    }
  }
  for (int m : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(rep.phase_frame[m], rec.phase_frame[m]) << m;
}

}  // namespace
