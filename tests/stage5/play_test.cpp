// Stage 5 with the scripted player (shot held, sweeping, bombing, kept alive) from its
// first frame through the first mid-boss: the map craft, turrets, wall guns and drones
// come and go, the walker strides in, fights and is gone. Its input log then replays to
// the same state in every frame.
#include <gtest/gtest.h>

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

// The first maps take about 6,800 frames of this play; the run ends when the walker is
// gone or has fought FIGHT_FRAMES (walk-in, lasers, stinger and claws all come by then).
constexpr int FRAME_LIMIT = 13000;
constexpr int FIGHT_FRAMES = 1500;
// Every fourth frame is kept: hashing costs more than the play under the sanitizers.
constexpr int HASH_EVERY = 4;

struct stage5_trace {
  std::vector<det::frame_hash> frames;
  std::set<int> kinds;
  int midboss_frame = 0;  // the frame the walker appeared in
  int gone_frame = 0;     // the frame it was gone again
  int killed = 0;         // 1 when it was shot down (it exploded rather than walked off)
  int fought = 0;         // the frame its attack began
};

bool has_walker(game_main& p, int* state) {
  for (const object_main& e : p.enemy_pool) {
    if (e.STATE != EMPTY && e.SPC == TK_ST_05_MIDBOSS_01) {
      *state = e.STATE;
      return true;
    }
  }
  return false;
}

class Stage5Play : public play_scene_fixture {
 protected:
  stage5_trace run(bool replay) {
    game_loop& g = loop();
    g.sel_stage = 5;
    g.sel_section = 0;
    g.replay_playing = replay ? 1 : 0;
    if (replay) g.input_pos = 0;
    next_scene = SCENE_GAME_MAIN;
    rnd::reset_draw_count();
    stage5_trace t;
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
      if (f % HASH_EVERY == 0) t.frames.push_back(det::hash_frame(*p));
      for (const object_main& e : p->enemy_pool)
        if (e.STATE != EMPTY) t.kinds.insert(e.SPC);
      int state = 0;
      const bool walker = has_walker(*p, &state);
      if (walker && t.midboss_frame == 0) t.midboss_frame = f + 1;
      if (walker && state == DEATH) t.killed = 1;
      if (walker && state == LIVE && t.fought == 0) {
        for (const object_main& e : p->enemy_pool)
          if (e.STATE == LIVE && e.SPC == TK_ST_05_MIDBOSS_01 && e.MODE == 1) t.fought = f + 1;
      }
      if (!walker && t.midboss_frame != 0) {
        t.gone_frame = f + 1;
        break;
      }
      if (t.midboss_frame != 0 && f + 1 - t.midboss_frame >= FIGHT_FRAMES) {
        t.gone_frame = f + 1;
        break;
      }
    }
    pf::clear_injected();
    p->tear_down();
    return t;
  }
};

TEST_F(Stage5Play, TheScriptedPlayFliesStageFiveThroughTheFirstMidbossAndReplaysFrameForFrame) {
  const stage5_trace rec = run(false);
  // Every kind of the first maps and the walker with all its parts came into play.
  const int kinds[] = {TK_ST_05_TURRET_S, TK_ST_05_TURRET_L, TK_ST_05_111,      TK_ST_05_118,
                       TK_ST_05_106,      TK_ST_05_105,      TK_ST_05_MID_01,   TK_ST_05_MID_02,
                       TK_ST_05_MID_03,   TK_ST_05_MID_04,   TK_ST_05_MID_05,   TK_ST_05_BIG_01,
                       TK_ST_05_BIG_01_TAIL, TK_ST_05_MIDBOSS_01, TK_ST_05_123,  TK_ST_05_124,
                       TK_ST_05_125,      TK_ST_05_126,      TK_ST_05_127,      TK_ST_05_128};
  for (const int k : kinds) EXPECT_EQ(rec.kinds.count(k), 1u) << "kind " << k;
  ASSERT_GT(rec.midboss_frame, 0);
  ASSERT_GT(rec.gone_frame, rec.midboss_frame);
  EXPECT_GT(rec.fought, rec.midboss_frame);  // it walked in and attacked
  std::printf("[ stage 5 ] walker at %d, gone at %d (%s), %zu enemy kinds\n", rec.midboss_frame,
              rec.gone_frame, rec.killed != 0 ? "shot down" : "still fighting or walked off", rec.kinds.size());

  const stage5_trace rep = run(true);
  ASSERT_EQ(rep.frames.size(), rec.frames.size());
  for (size_t f = 0; f < rec.frames.size(); ++f) {
    for (int part = 0; part < det::P_COUNT; ++part) {
      ASSERT_EQ(rec.frames[f][size_t(part)], rep.frames[f][size_t(part)])
          << "frame " << f << ", " << det::part_name(part);
    }
  }
  EXPECT_EQ(rep.gone_frame, rec.gone_frame);
  EXPECT_EQ(rep.killed, rec.killed);
}

}  // namespace
