// The stage-6 first and second bosses in a real window, without the stage-6 script: a play
// (stage 5 lends its field, background and scroll) in which the bosses stand on an arena of
// their own (ground depth 640, their sheets, no scroll), one after the other, with the
// scripted player shooting at them. Frames along
// the way are saved to <build>/artefacts/stage6_bosses/ to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/hud_frames.h"
#include "../support/play_scene_fixture.h"
#include "../support/scripted_play.h"
#include "../support/window_play.h"
#include "../support/window_shots.h"
#include "core/cell_tables.h"
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_kinds.h"
#include "play/stage.h"
#include "platform/input.h"

namespace {

// Frames of the play: the first boss from 30, the second from 1530.
constexpr int FIRST = 30;
constexpr int SECOND = 1530;
constexpr const char* SHOT_FRAMES = "90,400,520,650,1000,1150,1300,1630,1800,2000,2150,2500,2700,2900";

class X11Stage6Bosses : public window_play_fixture {
 protected:
  void SetUp() override {
    window_shots::request(SHOT_FRAMES);
    window_play_fixture::SetUp();
    window_shots::make_shot_folder(dir_);
  }
};

object_main* make_boss(game_main& p, object_scene& arena, int spc, float y, float z) {
  object_main* b = p.create_object_in_pool(p.enemy_pool.data(), p.enemy_pool.count, ENEMY, spc);
  if (b == nullptr) return nullptr;
  b->hp_max = b->hp = 10000;
  b->link0 = obj_link(&arena);
  b->link = obj_link(&arena);
  b->target = obj_link(&arena);
  b->X = 0.0f;
  b->Y = y;
  b->Z = z;
  return b;
}

int live_of(game_main& p, int spc) {
  int n = 0;
  for (const object_main& e : p.enemy_pool) n += (e.STATE != EMPTY && e.SPC == spc) ? 1 : 0;
  return n;
}

TEST_F(X11Stage6Bosses, BothBossesShowAndFallInARealWindow) {
  const std::filesystem::path out = window_shots::artefact_folder("stage6_bosses");
  auto p = start_play(5);
  // The arena scene only gives the bosses their ground depth: a script that does nothing.
  register_scene_script(90, [](object_scene&) {});
  auto* arena = static_cast<object_scene*>(p->create_object(SCENE, 90));
  ASSERT_NE(arena, nullptr);
  arena->STATE = LIVE;
  arena->tail5 = 640.0f;
  object_main* first = nullptr;
  object_main* second = nullptr;
  int first_gone = 0;
  int second_gone = 0;
  // Every frame is drawn: the n-th drawn frame is play frame n.
  const std::vector<int> list = window_shots::frame_numbers(SHOT_FRAMES);
  const std::set<int> shot_frames(list.begin(), list.end());
  std::vector<hud_frames::saved_frame> hud;
  for (int f = 0; f < 3300 && p->close_flag == 0; ++f) {
    pf::clear_injected();
    scripted_play::script_keys(f);
    scripted_play::keep_alive(*p);
    if (f == FIRST) {
      load_scene_sheet(*arena, 2, cells::teki_st_06_boss_sheet);
      load_scene_sheet(*arena, 3, cells::map_st_06_boss_floor_sheet);
      first = make_boss(*p, *arena, TK_ST_06_BOSS, -256.0f, screen_depth + 16.0f);
      ASSERT_NE(first, nullptr);
    }
    // The gun eyes go one by one, then the body (the shots may have done it already).
    if (first != nullptr && f > FIRST && f < SECOND) {
      if (f == 700 || f == 750 || f == 800) {
        for (object_main& e : p->enemy_pool)
          if (e.STATE == LIVE && e.SPC == TK_ST_06_BOSS_EYE_B) {
            e.set_object_state(DEATH);
            break;
          }
      }
      if (f == 900 && first->STATE == LIVE) first->set_object_state(DEATH);
      // Once the body is down the ground scrolls on, taking its floor and base away.
      arena->YV = first->STATE == LIVE ? 0.0f : 8.0f;
      if (first_gone == 0 && live_of(*p, TK_ST_06_BOSS) == 0) first_gone = f;
    }
    if (f == SECOND) {
      EXPECT_EQ(live_of(*p, TK_ST_06_BOSS_FLOOR), 0);
      arena->YV = 0.0f;
      load_scene_sheet(*arena, 3, cells::teki_st_06_alba2_sheet);
      second = make_boss(*p, *arena, TK_ST_06_BOSS_02, 616.0f, screen_depth + 576.0f);
      ASSERT_NE(second, nullptr);
    }
    if (second != nullptr && f == SECOND + 1100 && second->STATE == LIVE) second->set_object_state(DEATH);
    if (second != nullptr && second_gone == 0 && f > SECOND && live_of(*p, TK_ST_06_BOSS_02) == 0)
      second_gone = f;
    p->draw_skip = 0;
    p->run_frame();
    if (shot_frames.count(f + 1) != 0) {
      const bool at_rest = p->cam().ofs_x == 0.0f && p->cam().ofs_y == 0.0f;
      hud.push_back({window_shots::shot_path(dir_, f + 1), "frame " + std::to_string(f + 1), at_rest});
    }
  }
  std::printf("[ stage 6 bosses ] first gone at %d, second gone at %d\n", first_gone, second_gone);
  pf::clear_injected();
  release_scene_sheet(*arena, 2);
  release_scene_sheet(*arena, 3);
  p->tear_down();
  const int saved = window_shots::keep_all_shots(dir_, out);
  EXPECT_GT(first_gone, 900);
  EXPECT_LT(first_gone, SECOND);
  EXPECT_GT(second_gone, SECOND);
  EXPECT_GE(saved, 14);
  hud_frames::expect_fixed_parts(hud, dir_);
}

}  // namespace
