// The stage-6 script headless on the generated data (its enemies and the allied fighters
// have no behaviour here, so they sit where they are made): the first map and the first
// boss's arena, the start sections, the shutter section with its escort, timer, staff roll
// and faded effects, the low ground, the second boss, the flight to the last boss and the
// ending's two ways out.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "../support/script_run.h"
#include "core/config_files.h"
#include "enemies/enemy_kinds.h"
#include "core/sound.h"
#include "core/sprite_sheet.h"
#include "objects/efx2.h"
#include "objects/hud.h"
#include "objects/player.h"
#include "platform/system.h"
#include "play/background.h"
#include "play/stage_06.h"

namespace {

class stage6_run : public script_run_fixture {
 protected:
  void SetUp() override {
    script_run_fixture::SetUp();
    loop.save_data.config[CONFIG_VOL_WAV] = 7;
    se_volume = 0.7f;
  }
  int count_kind(int kind, int spc) {
    int n = 0;
    auto add = [&](auto& pool) {
      for (auto& o : pool) n += o.STATE != EMPTY && o.SPC == spc;
    };
    if (kind == ENEMY) add(play.enemy_pool);
    if (kind == EFX) add(play.efx_pool);
    if (kind == FRIEND) add(play.friend_pool);
    if (kind == HUD) add(play.hud_pool);
    return n;
  }
  object_main* boss(object_scene& s) { return current_boss(s); }
  object_main* make_player() {
    object_main* p = play.create_main(FRIEND, FR_FIGHTER_01);
    p->STATE = LIVE;
    p->Z = screen_depth;
    play.player = p;
    return p;
  }
};

TEST_F(stage6_run, FirstMapThenTheArenaWaitsForTheFirstBoss) {
  object_scene* s = create_stage_scene(play, 6, 0);
  ASSERT_NE(s, nullptr);
  play.update_all_objects();
  EXPECT_EQ(s->MODE, PHASE_FIRST_MAP);
  EXPECT_EQ(play.stage, 6);
  EXPECT_EQ(s->tail5, 640.0f);
  EXPECT_EQ(s->plist3.size(), 20u);
  for (int k : {0, 1, 8}) EXPECT_NE(scene_sheet(*s, k), nullptr) << k;
  EXPECT_EQ(count_kind(ENEMY, TK_DISTVIEW), 4);
  EXPECT_EQ(play.rank_gauge, 20);  // 3a + 3b + 8L + 10H + 20 with no player
  EXPECT_EQ(play.screen_efx_on, 1);

  ASSERT_EQ(run_until([&] { return s->CNT == 120; }, 200), 119);
  const object_chr* map1 = s->maps[1].get();
  ASSERT_NE(map1, nullptr);
  EXPECT_EQ(map1->SPC, MAP_DEPTH);
  EXPECT_EQ(play.section, 0);

  // The first map ends once it is 768 x its depth scale down; every placement code of the
  // stage's first map came into play by then.
  ASSERT_GT(run_until([&] { return s->MODE == PHASE_TO_MIDBOSS; }, 8000), 0);
  for (int spc : {TK_ST_06_153, TK_ST_06_156, TK_ST_06_FLOOR_TURRET_S, TK_ST_06_FLOOR_TURRET_H})
    EXPECT_GT(count_kind(ENEMY, spc), 0) << spc;

  ASSERT_EQ(run_until([&] { return s->MODE == PHASE_MIDBOSS; }, 600), 480);
  EXPECT_FLOAT_EQ(s->FT2, -2048.0f + play.scroll_speed);
  EXPECT_EQ(run_until([&] { return boss(*s) != nullptr; }, 10), 5);
  object_main* b = boss(*s);
  EXPECT_EQ(b->SPC, TK_STAGE6_BOSS);
  EXPECT_EQ(b->hp, 10000);
  EXPECT_FLOAT_EQ(b->Z, screen_depth + 16.0f);
  EXPECT_EQ(b->target.scene(), s);
  EXPECT_EQ(play.section, 1);
  EXPECT_NE(scene_sheet(*s, 2), nullptr);
  EXPECT_NE(scene_sheet(*s, 3), nullptr);
  // The arena settles at -256 and waits for the boss as long as it lives.
  EXPECT_EQ(run_until([&] { return s->MODE != PHASE_MIDBOSS; }, 2000), -1);
  EXPECT_NEAR(s->FT2, -256.0f, 8.0f);
  b->STATE = GRAVE;
  EXPECT_EQ(run_until([&] { return s->MODE == PHASE_SECOND_MAP; }, 400), 240);
}

TEST_F(stage6_run, StartSectionsChooseThePhase) {
  struct start_case {
    int area, mode_after_two_frames;
  };
  const start_case cases[] = {{0, PHASE_FIRST_MAP}, {1, PHASE_TO_MIDBOSS}, {2, PHASE_SECOND_MAP},
                              {3, STAGE6_LAST_FLIGHT}};
  for (const start_case& c : cases) {
    play.destroy_pools();
    build_pooled_play(play, LIVE);
    object_scene* s = create_stage_scene(play, 6, c.area);
    ASSERT_NE(s, nullptr);
    play.update_all_objects();
    if (c.area == 3) {
      EXPECT_EQ(s->MODE, STAGE6_SKY_START);
    }
    play.update_all_objects();
    EXPECT_EQ(s->MODE, c.mode_after_two_frames) << c.area;
    if (c.area == 3) {
      EXPECT_EQ(count_kind(FRIEND, FR_ANOP_02), 10);
      EXPECT_EQ(count_kind(EFX, EFX_ST_06_BG_01), 128);
      EXPECT_FLOAT_EQ(s->ZV, 32.0f);
    }
  }
}

TEST_F(stage6_run, EscortComesOnlyWithoutContinuesOrInModesSixAndEight) {
  struct escort_case {
    int mode, continues;
    bool allowed;
  };
  const escort_case cases[] = {{2, 0, true}, {2, 1, false}, {6, 3, true}, {8, 1, true}, {3, 1, false}};
  for (const escort_case& c : cases) {
    loop.game_mode = c.mode;
    loop.continues_used = c.continues;
    EXPECT_EQ(escort_allowed(play), c.allowed) << c.mode << "/" << c.continues;
  }
}

class stage6_shutters : public stage6_run, public ::testing::WithParamInterface<int> {};

TEST_P(stage6_shutters, ShutterSectionSendsItsEscortAndEndsOnlyWhenTheVariantFalls) {
  const int continues = GetParam();
  loop.continues_used = continues;
  object_scene* s = create_stage_scene(play, 6, 2);
  play.update_all_objects();
  EXPECT_EQ(s->MODE, PHASE_SECOND_MAP);
  EXPECT_FLOAT_EQ(s->FT2, -8808.0f + play.scroll_speed);
  EXPECT_EQ(s->FF3, 1);
  play.update_all_objects();
  EXPECT_EQ(count_kind(HUD, HUD_TIMER), 1);
  EXPECT_NE(scene_sheet(*s, 9), nullptr);
  EXPECT_NE(scene_sheet(*s, 10), nullptr);
  ASSERT_EQ(run_until([&] { return s->CNT == 120; }, 200), 118);
  EXPECT_EQ(count_kind(EFX, efx2::EFX_STAFF), 22);
  EXPECT_EQ(count_kind(EFX, EFX_ST_06_BG_01), 48);
  for (int slot : {3, 4, 5}) EXPECT_NE(s->maps[size_t(slot)].get(), nullptr) << slot;
  EXPECT_EQ(play.section, 2);
  ASSERT_GT(run_until([&] { return s->CNT == 480; }, 400), 0);
  EXPECT_FLOAT_EQ(se_volume, 0.0f);  // the effects faded out over the approach

  // The approach brakes to rest at 17000 and the escort flies in one every 20 frames.
  ASSERT_GT(run_until([&] { return s->FF4 == 1; }, 4000), 0);
  run_until([&] { return false; }, 600);
  EXPECT_EQ(count_kind(FRIEND, FR_ANOP_02), continues == 0 ? 16 : 0);
  EXPECT_NEAR(s->Y, 17000.0f, 2.0f);
  EXPECT_EQ(s->MODE, PHASE_SECOND_MAP);
  EXPECT_EQ(count_kind(ENEMY, TK_ST_06_SHUTTER_01), 13);  // every placement of the shutter map

  // What the variant shutter writes when it falls.
  s->FF3 = 0;
  s->FF6 = 1;
  play.update_all_objects();
  EXPECT_EQ(s->MODE, PHASE_TO_BOSS);
  EXPECT_EQ(s->scene_signal, 23);
  EXPECT_EQ(s->FF6, 0);

  // The low ground: its map slot dies, then the sky and the second boss.
  ASSERT_GT(run_until([&] { return s->MODE == PHASE_BOSS; }, 4000), 0);
  for (int k : {8, 9, 10}) EXPECT_EQ(scene_sheet(*s, k), nullptr) << k;
  EXPECT_EQ(play.screen_efx_on, 0);
  EXPECT_EQ(run_until([&] { return boss(*s) != nullptr; }, 300), 239);
  object_main* b = boss(*s);
  EXPECT_EQ(b->SPC, TK_STAGE6_BOSS_02);
  EXPECT_FLOAT_EQ(b->Y, 616.0f);
  EXPECT_EQ(play.section, 2);  // the second boss keeps the section
  run_until([&] { return s->CNT >= 1080; }, 900);
  EXPECT_NEAR(se_volume, 0.7f, 1e-4f);  // faded back in
  b->STATE = GRAVE;
  play.update_all_objects();
  EXPECT_EQ(s->MODE, STAGE6_LAST_FLIGHT);
  EXPECT_EQ(scene_sheet(*s, 3), nullptr);

  // The flight to the last boss: its banner, its music, the boss itself.
  EXPECT_EQ(run_until([&] { return boss(*s) != nullptr; }, 600), 479);
  object_main* last = boss(*s);
  EXPECT_EQ(last->SPC, TK_STAGE6_LAST_BOSS);
  EXPECT_FLOAT_EQ(last->Y, 184320.0f);
  EXPECT_EQ(play.section, 3);
  EXPECT_EQ(run_until([&] { return s->MODE == STAGE6_LAST_BOSS; }, 400), 241);
  // Without its behaviour the last boss never falls: the phase flies on and waits.
  EXPECT_EQ(run_until([&] { return s->MODE != STAGE6_LAST_BOSS; }, 2500), -1);
  EXPECT_NEAR(play.scroll_speed, 0.0f, 1e-3f);
  last->STATE = DEATH;
  play.update_all_objects();
  EXPECT_EQ(s->MODE, STAGE6_ENDING);
  EXPECT_FLOAT_EQ(s->FT3, screen_depth + 1024.0f);
}

INSTANTIATE_TEST_SUITE_P(continues, stage6_shutters, ::testing::Values(0, 1));

TEST_F(stage6_run, TheEndingStartsTheNextLoopOnlyInModeSixBeforeLoopFour) {
  struct ending_case {
    int mode, lap;
    bool next_loop;
    bool player_falls;
  };
  // Loop 3 is the last that goes on to another; from loop 4 every mode ends with the fall.
  const ending_case cases[] = {{2, 0, false, true},  {3, 0, false, false}, {6, 0, true, false},
                               {6, 3, true, false},  {6, 4, false, true},  {3, 3, false, false},
                               {3, 4, false, true},  {2, 3, false, true}};
  for (const ending_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "game mode " << c.mode << ", loop " << c.lap);
    play.destroy_pools();
    build_pooled_play(play, LIVE);
    play.close_flag = 0;
    loop.ending_reached = 0;
    loop.game_mode = c.mode;
    loop.loop_number = c.lap;
    object_main* p = make_player();
    object_scene* s = create_stage_scene(play, 6, 0);
    play.update_all_objects();
    s->MODE = STAGE6_ENDING;
    s->CNT = 0;
    s->FF6 = 1;
    run_until([&] { return s->FF6 >= 180; }, 200);
    EXPECT_EQ(p->STATE == DEATH, c.player_falls) << "the player falls at ending frame 180";
    run_until([&] { return s->FF6 >= 300; }, 200);
    EXPECT_EQ(count_kind(EFX, efx2::WHITE_OUT), 1);
    run_until([&] { return s->FF6 >= 540 || s->MODE == STAGE6_NEXT_LOOP; }, 300);
    if (c.next_loop) {
      EXPECT_EQ(s->MODE, STAGE6_NEXT_LOOP);
      EXPECT_EQ(play.close_flag, 0);
      EXPECT_EQ(run_until([&] { return s->STATE != LIVE; }, 200), 120);
      EXPECT_EQ(loop.loop_number, c.lap + 1);
      int stage1 = 0;
      for (const object_scene& o : play.scene_pool) stage1 += o.STATE != EMPTY && o.SPC == SCENE_STAGE_01;
      EXPECT_EQ(stage1, 1);
      EXPECT_NEAR(se_volume, 0.7f, 1e-4f);
    } else {
      EXPECT_EQ(play.close_flag, 1);
      EXPECT_EQ(loop.ending_reached, 1);
    }
  }
}

}  // namespace
