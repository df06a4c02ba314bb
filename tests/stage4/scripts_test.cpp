// The scripts of stages 4 and 5 run headless on the generated data: stage 4 from its first
// frame through its maps, banners, mid-boss and boss (with their real behaviours) to the
// hand-over to stage 5; stage 5 through its three mid-bosses (felled by the test while they
// have no behaviour), the arena approach that stops the scroll, the long boss transit and
// its own boss music, to the hand-over to stage 6.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "../support/script_run.h"
#include "core/sprite_sheet.h"
#include "enemies/enemy_kinds.h"
#include "play/register_behaviours.h"
#include "platform/system.h"
#include "play/background.h"
#include "play/progress.h"

namespace {

class stage45_run : public script_run_fixture {
 protected:
  void SetUp() override {
    script_run_fixture::SetUp();
    register_play_behaviours();
  }
  // Waits for the banner of a transit and checks which picture and spark order it got.
  void expect_banner(int sparks_first) {
    object_main* banner = find_efx(EFX_CAUTION);
    ASSERT_NE(banner, nullptr);
    ASSERT_EQ(banner->plist3.size(), 1u);
    EXPECT_NE(banner->plist3[0].as_sheet(), nullptr);
    EXPECT_EQ(banner->FF1, sparks_first);
    banner->STATE = EMPTY;
  }
};

TEST_F(stage45_run, StageFourRunsThroughMidbossAndBossToStageFive) {
  object_scene* s = create_stage_scene(play, 4, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->SPC, SCENE_STAGE_04);
  play.update_all_objects();
  EXPECT_EQ(s->STATE, LIVE);
  EXPECT_EQ(play.stage, 4);
  EXPECT_EQ(s->tail5, 15000.0f);  // far above the ground until the second map
  EXPECT_EQ(play.screen_efx_on, 0);
  EXPECT_NE(scene_sheet(*s, 0), nullptr);
  EXPECT_NE(scene_sheet(*s, 8), nullptr);
  EXPECT_NE(scene_sheet(*s, 10), nullptr);
  EXPECT_EQ(play.rank_gauge, 12);  // 3a + 3b + 12 with no player
  // FT1 keeps the scroll speed the frame began with.
  const float speed_before = play.scroll_speed;
  play.update_all_objects();
  EXPECT_EQ(s->FT1, speed_before);
  EXPECT_NE(loop.music.file_name.find("st_04"), std::string::npos);

  ASSERT_EQ(run_until([&] { return s->CNT == 120; }, 200), 118);
  object_map* map1 = s->maps[0].map();
  ASSERT_NE(map1, nullptr);
  EXPECT_EQ(map1->SPC, MAP_WALLS);
  EXPECT_EQ(map1->map_w, 32);
  EXPECT_EQ(map1->map_h, 64);
  EXPECT_EQ(map1->Z, screen_depth + 17.0f);  // near, whatever the depth base
  EXPECT_EQ(map1->Y, -2560.0f + 0.0f);
  EXPECT_EQ(map1->plist3.size(), 1u);
  EXPECT_NE(map1->sheet, nullptr);
  EXPECT_FLOAT_EQ(map1->bright, 0.9f);
  EXPECT_GT(map1->placement_count, 0);
  EXPECT_LE(map1->placement_count, 511);
  EXPECT_EQ(loop.continue_section, 0);

  ASSERT_GT(run_until([&] { return s->MODE == PHASE_TO_MIDBOSS; }, 6000), 0);
  EXPECT_GT(map1->Y, 1792.0f);
  ASSERT_GT(run_until([&] { return s->CNT == 120; }, 200), 0);
  expect_banner(1);
  s->FT2 = 5.0f;  // cleared as the transit ends
  ASSERT_GT(run_until([&] { return s->MODE == PHASE_MIDBOSS; }, 400), 0);
  EXPECT_EQ(s->FT2, 0.0f);

  ASSERT_GT(run_until([&] { return s->CNT == 6; }, 10), 0);
  object_main* mid = current_boss(*s);
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid->SPC, TK_ST_04_MIDBOSS);
  EXPECT_EQ(loop.continue_section, 1);
  EXPECT_NE(scene_sheet(*s, 3), nullptr);
  // Its own set-up runs on its first frame: hit points and the rise from deep below.
  play.update_all_objects();
  EXPECT_EQ(mid->hp, 14000);
  EXPECT_EQ(count_enemies(TK_ST_04_097), 20);
  // Unharmed it fights 2400 frames and leaves; the script goes on with its grave.
  ASSERT_GT(run_until([&] { return s->MODE == PHASE_SECOND_MAP; }, 4000), 2400);
  EXPECT_EQ(scene_sheet(*s, 3), nullptr);
  EXPECT_EQ(s->map_start_y, -3968.0f);

  ASSERT_GT(run_until([&] { return s->maps[1].get() != nullptr; }, 200), 0);
  EXPECT_EQ(s->tail5, 256.0f);
  object_map* map2 = s->maps[1].map();
  EXPECT_EQ(map2->SPC, MAP_DEPTH);
  EXPECT_EQ(map2->map_w, 16);
  EXPECT_EQ(map2->Z, 256.0f + screen_depth + 1.0f);
  EXPECT_EQ(map2->Y, -3968.0f);
  EXPECT_EQ(loop.continue_section, 2);
  ASSERT_GT(run_until([&] { return s->MODE == PHASE_TO_BOSS; }, 8000), 0);
  EXPECT_GT(map2->Y, 2304.0f);
  ASSERT_GT(run_until([&] { return s->CNT == 120; }, 200), 0);
  expect_banner(1);
  ASSERT_GT(run_until([&] { return s->CNT == 300; }, 400), 0);
  EXPECT_NE(loop.music.file_name.find("boss_01"), std::string::npos);

  ASSERT_GT(run_until([&] { return s->MODE == PHASE_BOSS && s->CNT == 6; }, 400), 0);
  EXPECT_EQ(s->tail5, 640.0f);
  object_main* boss = current_boss(*s);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->SPC, TK_ST_04_BOSS);
  EXPECT_EQ(loop.continue_section, 3);
  play.update_all_objects();
  EXPECT_EQ(boss->hp, 25000);
  EXPECT_EQ(count_enemies(TK_ST_04_077), 2);
  // Felled in its fight, the boss runs its destruction and the stage is won.
  ASSERT_GT(run_until([&] { return boss->MODE == 1; }, 2000), 0);
  boss->set_object_state(DEATH);
  ASSERT_GT(run_until([&] { return s->MODE == PHASE_NEXT_STAGE; }, 3000), 0);
  EXPECT_EQ(play.stages_cleared, 1);
  EXPECT_EQ(play.section_grid[4][3], 1);

  ASSERT_EQ(run_until([&] { return s->MODE == PHASE_LEAVE; }, 400), 359);
  object_scene* next = find_scene(SCENE_STAGE_05);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Area, 0);
  ASSERT_GT(run_until([&] { return s->STATE == EMPTY; }, 400), 0);
  EXPECT_EQ(play.stage, 5);
  EXPECT_EQ(next->STATE, LIVE);
  EXPECT_EQ(next->tail5, 640.0f);
  EXPECT_EQ(play.screen_efx_on, 1);
}

TEST_F(stage45_run, StageFiveRunsItsMidbossSequenceAndBossTransit) {
  object_scene* s = create_stage_scene(play, 5, 0);
  ASSERT_NE(s, nullptr);
  play.update_all_objects();
  EXPECT_EQ(play.stage, 5);
  EXPECT_EQ(count_enemies(TK_DISTVIEW), 4);  // one layer of two by two tiles
  EXPECT_EQ(play.rank_gauge, 16);
  ASSERT_EQ(run_until([&] { return s->CNT == 120; }, 200), 119);
  object_map* up = s->maps[0].map();
  object_map* down = s->maps[1].map();
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  EXPECT_LT(up->ID, down->ID);  // U1 first
  for (object_map* m : {up, down}) {
    EXPECT_EQ(m->chip_mode, 1);
    EXPECT_EQ(m->proj_mode, 2);
    EXPECT_EQ(m->sheet, nullptr);
    EXPECT_NE(m->chip_sheet, nullptr);
    EXPECT_EQ(m->Y, -4896.0f);
  }
  EXPECT_EQ(up->map_h, 128);
  EXPECT_EQ(down->Z, 640.0f + screen_depth + 1.0f);
  EXPECT_FLOAT_EQ(down->bright, 0.3f);

  ASSERT_GT(run_until([&] { return s->MODE == PHASE_TO_MIDBOSS; }, 6000), 0);
  EXPECT_GT(up->Y, 4096.0f);
  // No banner on the way to the mid-bosses; 121 frames, then the sequence.
  ASSERT_EQ(run_until([&] { return s->MODE == PHASE_MIDBOSS; }, 200), 120);
  EXPECT_EQ(find_efx(EFX_CAUTION), nullptr);

  // First mid-boss: banner at 6, sheet and section at 360, the mid-boss at 366.
  ASSERT_GT(run_until([&] { return s->CNT == 6; }, 10), 0);
  expect_banner(0);
  ASSERT_GT(run_until([&] { return s->CNT == 366; }, 400), 0);
  EXPECT_EQ(loop.continue_section, 1);
  object_main* m1 = current_boss(*s);
  ASSERT_NE(m1, nullptr);
  EXPECT_EQ(m1->SPC, TK_ST_05_MIDBOSS_01);
  EXPECT_EQ(m1->hp, 8000);
  EXPECT_EQ(m1->Y, -1024.0f);
  m1->STATE = GRAVE;
  play.update_all_objects();
  EXPECT_EQ(s->FF4, 1);
  EXPECT_EQ(scene_sheet(*s, 3), nullptr);

  // The arena approach: the arena map comes to rest and the scroll stops exactly.
  ASSERT_GT(run_until([&] { return s->CNT == 120; }, 200), 0);
  object_map* arena = s->maps[0].map();
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(arena->map_h, 16);
  EXPECT_EQ(arena->chip_mode, 1);
  ASSERT_GT(run_until([&] { return s->CNT == 360; }, 300), 0);
  object_main* m2 = current_boss(*s);
  ASSERT_NE(m2, nullptr);
  EXPECT_EQ(m2->SPC, TK_ST_05_MIDBOSS_02);
  EXPECT_TRUE(m2->link2.is(arena));
  EXPECT_FLOAT_EQ(m2->Z, screen_depth + 8.0f - float(m2->ID % 128) * 0.0001f);
  ASSERT_GT(run_until([&] { return play.scroll_speed == 0.0f; }, 3000), 0);
  EXPECT_LT(std::fabs(s->FT2), 2.0f);
  run_until([] { return false; }, 60);
  EXPECT_EQ(play.scroll_speed, 0.0f);  // it stays stopped
  // The second mid-boss goes through its own destruction (its parts go with it) before its
  // grave, which the script waits for.
  m2->STATE = DEATH;
  ASSERT_GT(run_until([&] { return s->FF4 == 2; }, 3000), 0);

  ASSERT_GT(run_until([&] { return s->CNT == 480; }, 500), 0);
  object_main* m3 = current_boss(*s);
  ASSERT_NE(m3, nullptr);
  EXPECT_EQ(m3->SPC, TK_ST_05_MIDBOSS_03);
  EXPECT_EQ(loop.continue_section, 1);  // only the first set the section
  m3->STATE = GRAVE;
  play.update_all_objects();
  EXPECT_EQ(s->MODE, PHASE_SECOND_MAP);
  EXPECT_EQ(s->map_start_y, -11040.0f);
  EXPECT_EQ(s->FF4, 0);

  ASSERT_GT(run_until([&] { return s->CNT == 120; }, 200), 0);
  EXPECT_EQ(s->maps[0].map()->map_h, 320);
  EXPECT_EQ(loop.continue_section, 2);
}

TEST_F(stage45_run, StageFiveBossTransitIsLongAndLoopsItsOwnMusic) {
  object_scene* s = create_stage_scene(play, 5, 3);
  ASSERT_NE(s, nullptr);
  play.update_all_objects();
  EXPECT_EQ(s->MODE, PHASE_TO_BOSS);
  ASSERT_GT(run_until([&] { return s->CNT == 120; }, 200), 0);
  expect_banner(1);
  ASSERT_GT(run_until([&] { return s->CNT == 300; }, 200), 0);
  EXPECT_NE(loop.music.file_name.find("boss_02"), std::string::npos);
  EXPECT_EQ(loop.music.volume, 1.0f);
  ASSERT_GT(run_until([&] { return s->CNT == 480; }, 200), 0);
  EXPECT_EQ(s->MODE, PHASE_TO_BOSS);  // 480 frames, not 360
  play.update_all_objects();
  EXPECT_EQ(s->MODE, PHASE_BOSS);
  ASSERT_GT(run_until([&] { return s->CNT == 6; }, 10), 0);
  object_main* boss = current_boss(*s);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->SPC, TK_ST_05_BOSS);
  EXPECT_EQ(boss->Z, screen_depth + 1.0f);
  EXPECT_EQ(boss->Y, -320.0f);
  EXPECT_EQ(boss->hp, 10000);
  boss->STATE = GRAVE;
  play.update_all_objects();
  EXPECT_EQ(s->MODE, PHASE_NEXT_STAGE);
  ASSERT_EQ(run_until([&] { return s->MODE == PHASE_LEAVE; }, 400), 359);
  EXPECT_NE(find_scene(SCENE_STAGE_06), nullptr);
}

TEST_F(stage45_run, StartSectionsOfStagesFourAndFive) {
  struct start_case {
    int stage, area, mode;
    float map_start_y;
  };
  const start_case cases[] = {
      {4, 0, PHASE_FIRST_MAP, -2560.0f}, {4, 1, PHASE_TO_MIDBOSS, 0.0f},
      {4, 2, PHASE_SECOND_MAP, -3712.0f}, {4, 3, PHASE_TO_BOSS, 0.0f},
      {5, 0, PHASE_FIRST_MAP, -4896.0f}, {5, 2, PHASE_SECOND_MAP, -11040.0f},
      {5, 3, PHASE_TO_BOSS, 0.0f},
  };
  for (const start_case& c : cases) {
    play.destroy_pools();
    play.build_pools();
    play.cam().parent = &play;
    play.cam().STATE = LIVE;
    object_scene* s = create_stage_scene(play, c.stage, c.area);
    ASSERT_NE(s, nullptr);
    play.update_all_objects();
    EXPECT_EQ(s->MODE, c.mode) << c.stage << "/" << c.area;
    if (c.map_start_y != 0.0f) {
      EXPECT_EQ(s->map_start_y, c.map_start_y) << c.stage << "/" << c.area;
    }
  }
}

}  // namespace
