// Stage scripts run headless on the generated data: stage 1 from its first frame through
// both maps, banners and bosses (which the test fells, having no behaviour yet) to the
// hand-over to stage 2; start sections; the stage-3 arena's count of fallen parts.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "core/sprite_sheet.h"
#include "platform/system.h"
#include "play/background.h"
#include "play/progress.h"
#include "../support/script_run.h"

namespace {

class stage_run : public script_run_fixture {
 protected:
};

TEST_F(stage_run, StageOneRunsThroughItsSectionsToTheNextStage) {
  object_scene* s = create_stage_scene(play, 1, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->SPC, SCENE_STAGE_01);

  // Set-up and the first phase frame.
  play.update_all_objects();
  EXPECT_EQ(s->STATE, LIVE);
  EXPECT_EQ(s->MODE, PHASE_FIRST_MAP);
  EXPECT_EQ(s->CNT, 1);
  EXPECT_EQ(play.stage, 1);
  EXPECT_EQ(s->tail5, 640.0f);
  EXPECT_EQ(play.screen_efx_on, 1);
  EXPECT_NE(scene_sheet(*s, 11), nullptr);
  EXPECT_NE(scene_sheet(*s, 12), nullptr);
  EXPECT_EQ(count_enemies(TK_DISTVIEW), 4);
  EXPECT_NE(loop.music.handle, -1);
  EXPECT_EQ(loop.save_data.reached_grid[2][1][0], 1);
  EXPECT_EQ(play.rank_gauge, 1);

  // The first map comes at CNT 30 and sets the continue point.
  ASSERT_EQ(run_until([&] { return s->CNT == 30; }, 100), 29);
  object_map* map1 = s->maps[0].map();
  ASSERT_NE(map1, nullptr);
  EXPECT_EQ(map1->SPC, MAP_DEPTH);
  EXPECT_EQ(map1->map_w, 16);
  EXPECT_EQ(map1->Y, -3184.0f);
  EXPECT_EQ(map1->Z, 640.0f + screen_depth + 1.0f);
  EXPECT_EQ(map1->sheet, scene_sheet(*s, 8));
  EXPECT_GT(map1->placement_count, 0);
  EXPECT_EQ(play.hud_hold, 0);
  EXPECT_EQ(loop.continue_stage, 1);
  EXPECT_EQ(loop.continue_section, 0);

  // The section ends when the map passes 1408; the transit's first frame runs at once.
  ASSERT_GT(run_until([&] { return s->MODE == PHASE_TO_MIDBOSS; }, 5000), 0);
  EXPECT_EQ(s->CNT, 1);
  EXPECT_GT(map1->Y, 1408.0f);
  EXPECT_EQ(map1->next_placement, map1->placement_count);
  EXPECT_GT(count_enemies(23) + count_enemies(24), 0);
  EXPECT_EQ(loop.save_data.clear_grid[2][1][0], 15);

  ASSERT_GT(run_until([&] { return s->CNT == 120; }, 200), 0);
  object_main* banner = find_efx(EFX_CAUTION);
  ASSERT_NE(banner, nullptr);
  ASSERT_EQ(banner->plist3.size(), 1u);
  EXPECT_NE(banner->plist3[0].as_sheet(), nullptr);
  EXPECT_EQ(banner->FF1, 0);

  // The mid-boss comes at CNT 6 of its phase; without a behaviour it waits, so the test
  // fells it.
  ASSERT_GT(run_until([&] { return s->MODE == PHASE_MIDBOSS && s->CNT == 6; }, 400), 0);
  object_main* mid = current_boss(*s);
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid->SPC, 25);
  EXPECT_EQ(mid->hp, 10000);
  EXPECT_EQ(mid->Y, 616.0f);
  EXPECT_FLOAT_EQ(mid->Z, 640.0f + screen_depth - 256.0f + float(mid->ID % 128) * 0.0001f);
  EXPECT_TRUE(mid->target.is(s));
  EXPECT_EQ(loop.continue_section, 1);
  EXPECT_NE(scene_sheet(*s, 3), nullptr);
  EXPECT_EQ(run_until([&] { return false; }, 100), -1);
  EXPECT_EQ(s->MODE, PHASE_MIDBOSS);
  mid->STATE = GRAVE;
  play.section_bombs = 1;
  play.update_all_objects();
  EXPECT_EQ(s->MODE, PHASE_SECOND_MAP);
  EXPECT_EQ(scene_sheet(*s, 3), nullptr);
  EXPECT_EQ(current_boss(*s), nullptr);
  EXPECT_EQ(loop.save_data.clear_grid[2][1][1], 1 | 4);

  ASSERT_GT(run_until([&] { return s->maps[1].get() != nullptr; }, 100), 0);
  EXPECT_EQ(s->maps[1].map()->Y, -3184.0f);
  EXPECT_EQ(loop.continue_section, 2);
  ASSERT_GT(run_until([&] { return s->MODE == PHASE_TO_BOSS; }, 6000), 0);
  EXPECT_GT(s->maps[1]->Y, 1152.0f);

  // The boss transit switches to the boss music.
  ASSERT_GT(run_until([&] { return s->CNT == 300; }, 400), 0);
  EXPECT_NE(loop.music.file_name.find("boss_01"), std::string::npos);
  EXPECT_EQ(loop.music.volume, 1.0f);
  ASSERT_GT(run_until([&] { return s->MODE == PHASE_BOSS && s->CNT == 180; }, 400), 0);
  object_main* boss = current_boss(*s);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->SPC, 29);
  EXPECT_EQ(loop.continue_section, 3);
  boss->STATE = GRAVE;
  play.update_all_objects();
  EXPECT_EQ(s->MODE, PHASE_NEXT_STAGE);
  EXPECT_EQ(play.section_grid[1][3], 1);
  EXPECT_EQ(play.stages_cleared, 1);
  EXPECT_EQ(loop.save_data.results[0].state, 1);

  // 360 frames later the next stage's scene, 241 more and the old one dies.
  ASSERT_EQ(run_until([&] { return s->MODE == PHASE_LEAVE; }, 400), 359);
  object_scene* next = nullptr;
  for (object_scene& o : play.scene_pool)
    if (o.STATE != EMPTY && o.SPC == SCENE_STAGE_02) next = &o;
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Area, 0);
  ASSERT_EQ(run_until([&] { return s->STATE == DEATH; }, 400), 240);
  EXPECT_EQ(play.stage, 2);
  ASSERT_GT(run_until([&] { return s->STATE == EMPTY; }, 20), 0);
  EXPECT_EQ(next->STATE, LIVE);
}

TEST_F(stage_run, StartSectionsChooseThePhaseAndTheMusicVolume) {
  struct start_case {
    int area, mode;
    float volume;
  };
  const start_case cases[] = {{1, PHASE_TO_MIDBOSS, 0.205f}, {2, PHASE_SECOND_MAP, 0.205f},
                              {3, PHASE_TO_BOSS, 1.0f - 1.0f / 230.0f},  // the boss transit fades at once
                              {9, PHASE_FIRST_MAP, 1.0f}};
  for (const start_case& c : cases) {
    play.destroy_pools();
    play.build_pools();
    play.cam().parent = &play;
    play.cam().STATE = LIVE;
    object_scene* s = create_stage_scene(play, 1, c.area);
    ASSERT_NE(s, nullptr);
    play.update_all_objects();
    EXPECT_EQ(s->MODE, c.mode) << c.area;
    EXPECT_FLOAT_EQ(loop.music.volume, c.volume) << c.area;
    release_scene_sheet(*s, 11);
    release_scene_sheet(*s, 12);
  }
}

TEST_F(stage_run, TheStageThreeArenaEndsWhenTwoPartsHaveFallen) {
  object_scene* s = create_stage_scene(play, 3, 3);
  ASSERT_NE(s, nullptr);
  play.update_all_objects();
  EXPECT_EQ(s->MODE, PHASE_TO_BOSS);
  EXPECT_EQ(count_enemies(TK_DISTVIEW), 8);  // ground layers from the start
  ASSERT_GT(run_until([&] { return s->MODE == PHASE_BOSS && s->CNT == 120; }, 600), 0);
  object_map* walls = s->maps[0].map();
  ASSERT_NE(walls, nullptr);
  EXPECT_EQ(walls->SPC, MAP_WALLS);
  EXPECT_EQ(walls->Y, -1384.0f);
  int necks = 0;
  for (int i = 0; i < walls->placement_count; ++i) necks += walls->placements[size_t(i)].code == 78;
  EXPECT_EQ(necks, 2);
  EXPECT_EQ(loop.continue_section, 3);
  run_until([&] { return false; }, 200);
  EXPECT_EQ(count_enemies(100), 2);
  EXPECT_EQ(s->MODE, PHASE_BOSS);

  s->FF3 = 2;  // both necks fell
  play.update_all_objects();
  EXPECT_EQ(s->FF4, 2);
  EXPECT_EQ(play.guard_timer, 480);
  ASSERT_EQ(run_until([&] { return s->MODE == PHASE_NEXT_STAGE; }, 400), 359);
  EXPECT_EQ(play.stages_cleared, 1);
  EXPECT_EQ(loop.save_data.results[2].state, 1);
  ASSERT_EQ(run_until([&] { return s->MODE == PHASE_LEAVE; }, 400), 359);
  EXPECT_EQ(walls->STATE, DEATH);
}

}  // namespace
