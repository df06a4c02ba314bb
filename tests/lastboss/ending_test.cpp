// A play from the start of stage 6's last-boss flight to the ending: the stage script brings
// the last boss on, its parts and body are shot down on cue, its wreck finishes the fight
// and tells the stage, and the stage sets `ending_reached` and closes the play. Needs the
// stage-6 script; without it there is nothing to run. The close must come from stage 6
// itself: a play that goes on to another stage fails there, rather than flying that stage
// to a close of its own within the frame limit (play/README.md, "Adding a stage", step 8).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "../support/play_scene_fixture.h"
#include "../support/boss_cues.h"
#include "../support/scripted_play.h"
#include "core/random.h"
#include "enemies/enemy_kinds.h"
#include "platform/input.h"
#include "play/stage.h"

namespace {

constexpr int FRAME_LIMIT = 12000;
constexpr int LAST_BOSS_SECTION = 3;
constexpr int ENDING_STAGE = 6;

using scripted_play::shoot_down;

object_main* find_kind(game_main& p, int spc) {
  for (object_main& e : p.enemy_pool)
    if (e.STATE != EMPTY && e.SPC == spc) return &e;
  return nullptr;
}

using LastBossEnding = play_scene_fixture;

TEST_F(LastBossEnding, TheLastBossDefeatEndsTheRunWithTheEnding) {
  if (find_scene_script(SCENE_STAGE_06) == nullptr) GTEST_SKIP() << "no stage-6 script yet";
  game_loop& g = loop();
  g.game_mode = 3;  // a mode without a next round
  g.sel_stage = ENDING_STAGE;
  g.sel_section = LAST_BOSS_SECTION;
  next_scene = SCENE_GAME_MAIN;
  rnd::reset_draw_count();
  auto p = std::make_unique<game_main>();
  p->context = &g;
  p->set_up();
  int boss_at = 0;
  int parts_shot = 0;
  int body_shot = 0;
  int wreck_at = 0;
  int closed_at = 0;
  int other_stage = 0;
  for (int f = 0; f < FRAME_LIMIT; ++f) {
    pf::clear_injected();
    scripted_play::script_keys(f);
    scripted_play::keep_alive(*p);
    p->draw_skip = 1;
    p->run_frame();
    if (p->stage != 0 && p->stage != ENDING_STAGE) {
      other_stage = p->stage;
      break;
    }
    object_main* boss = find_kind(*p, TK_ST_06_TAP);
    if (boss != nullptr && boss_at == 0) boss_at = f;
    if (boss != nullptr) {
      if (boss_cues::at_parts_cue(*boss) && parts_shot == 0) {
        parts_shot = f;
        boss_cues::shoot_down_parts(*p, *boss);
      }
      if (boss_cues::at_body_cue(*boss) && body_shot == 0) {
        body_shot = f;
        shoot_down(*p, boss);
      }
    }
    if (wreck_at == 0 && find_kind(*p, TK_ST_06_TAP_DEATH) != nullptr) wreck_at = f;
    if (p->close_flag != 0) {
      closed_at = f;
      break;
    }
  }
  std::printf("[ ending ] boss %d, parts shot %d, body shot %d, wreck %d, closed %d\n", boss_at,
              parts_shot, body_shot, wreck_at, closed_at);
  pf::clear_injected();
  EXPECT_EQ(other_stage, 0) << "the play went on from stage " << ENDING_STAGE << " to stage "
                            << other_stage << " instead of closing with the ending";
  // The player's own shots may bring the parts or the body down before their cue.
  EXPECT_GT(boss_at, 0);
  EXPECT_GT(wreck_at, boss_at);
  EXPECT_GT(closed_at, wreck_at);
  EXPECT_EQ(g.ending_reached, 1);
  p->tear_down();
}

}  // namespace
