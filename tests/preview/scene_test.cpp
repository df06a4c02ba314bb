// The preview's stage script: its set-up, the target it makes and its scroll.
#include "core/cell_tables.h"
#include "core/math.h"
#include "objects/option.h"
#include "play/background.h"
#include "play/progress.h"
#include "preview_fixture.h"

namespace {

using preview_scene = preview_fixture;

TEST_F(preview_scene, SetUpIsStageOneWithoutMarkingProgress) {
  const int row = reached_row(loop.game_mode, loop.loop_number);
  ASSERT_GE(row, 0);
  loop.save_data.reached_grid[size_t(row)][1][0] = 0;
  stand_up();
  play.stage = 4;
  play.section = 2;
  play.section_bombs = 3;
  play.section_misses = 2;
  play.screen_efx_on = 1;
  frames(1);

  EXPECT_EQ(scene->STATE, LIVE);
  EXPECT_EQ(play.stage, 1);
  EXPECT_EQ(play.section, 0);
  EXPECT_EQ(play.section_bombs, 0);
  EXPECT_EQ(play.section_misses, 0);
  EXPECT_EQ(play.screen_efx_on, 0);
  EXPECT_EQ(loop.save_data.reached_grid[size_t(row)][1][0], 0);
  EXPECT_FLOAT_EQ(scene->tail5, 640.0f);
  EXPECT_EQ(fighter->target.get(), scene);
  EXPECT_EQ(scene->maps.size(), 8u);
  EXPECT_EQ(scene->plist1.size(), 1u);
  EXPECT_EQ(scene->FF2, 0);

  // The ground: one sheet in entry 8 of 16, two rows of two flat tiles at quarter light.
  ASSERT_EQ(scene->plist3.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    sprite_sheet* s = scene->plist3[size_t(i)].as_sheet();
    if (i == 8) {
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->path, cells::bg_tutorial_sheet.path);
    } else {
      EXPECT_EQ(s, nullptr) << i;
    }
  }
  int tiles = 0;
  for (const object_main& t : play.enemy_pool) {
    if (t.STATE == EMPTY || t.SPC != TK_DISTVIEW) continue;
    ++tiles;
    EXPECT_EQ(t.sheet, scene->plist3[8].as_sheet());
    EXPECT_FLOAT_EQ(t.bright, 0.25f);
    EXPECT_EQ(t.FF7, 5);
    EXPECT_NEAR(t.Z, screen_depth + 642.0f, 0.01f);
  }
  EXPECT_EQ(tiles, 4);

  EXPECT_NE(loop.music.handle, -1);
  EXPECT_EQ(loop.music.file_name, "sound\\ogg_select.ogg");
}

// Created as a plain enemy, re-typed at once: the plain kind's set-up (which would free it
// after a few frames) never runs, the target's does on its first update.
TEST_F(preview_scene, TargetIsRetypedBeforeItsFirstUpdate) {
  stand_up();
  frames(1);  // enemies update before scenes: the target is made but not yet updated
  object_main* t = target();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(count(play.enemy_pool, TK_NONE), 0);
  EXPECT_EQ(t->STATE, SET);
  EXPECT_FLOAT_EQ(t->X, 0.0f);
  EXPECT_FLOAT_EQ(t->Y, -320.0f);
  EXPECT_FLOAT_EQ(t->ofs_z, 1.0f);
  EXPECT_FLOAT_EQ(t->Z, screen_depth + 1.0f);
  EXPECT_EQ(t->link.get(), nullptr);
  EXPECT_EQ(t->link2.get(), nullptr);
  EXPECT_EQ(t->target.get(), scene);

  frames(1);
  EXPECT_EQ(t->STATE, LIVE);
  EXPECT_EQ(t->name, "TK_ST_00_BIG_01");
  EXPECT_EQ(t->hp_max, 1000000);
  EXPECT_EQ(t->sheet, play.enemy_sheet);
  EXPECT_EQ(t->sheet_row, 9);
  EXPECT_FLOAT_EQ(t->ofs_z, 8.0f + static_cast<float>(t->ID % 128) * 0.001f);
  EXPECT_FLOAT_EQ(t->Z, screen_depth + t->ofs_z);
  frames(30);
  EXPECT_EQ(t->STATE, LIVE);
  EXPECT_EQ(t->SPC, TK_EX_SELECT_TARGET);
}

// Scroll speed eases from a play's 16 to 1.5 by 0.2, the view width to 384 by 4 during the
// first 480 frames only.
TEST_F(preview_scene, ScrollAndWidthEasing) {
  stand_up(false);
  play.view_width = 1024.0f;
  struct row {
    int frame;
    float speed;
    float width;
  };
  const row rows[] = {{1, 15.8f, 1020.0f}, {10, 14.0f, 984.0f}, {72, 1.6f, 736.0f},
                      {73, 1.5f, 732.0f},  {159, 1.5f, 388.0f}, {160, 1.5f, 384.0f},
                      {479, 1.5f, 384.0f}};
  int done = 0;
  float y = 0.0f;
  for (const row& r : rows) {
    for (; done < r.frame; ++done) {
      play.update_all_objects();
      y += play.scroll_speed;
    }
    EXPECT_NEAR(play.scroll_speed, r.speed, 1e-3f) << r.frame;
    EXPECT_NEAR(play.view_width, r.width, 1e-3f) << r.frame;
    EXPECT_EQ(scene->CNT, r.frame);
    EXPECT_FLOAT_EQ(scene->Y, y);
    EXPECT_FLOAT_EQ(scene->YV, play.scroll_speed);
  }
  // From frame 480 on the width is left where others put it.
  play.view_width = 500.0f;
  frames(5);
  EXPECT_FLOAT_EQ(play.view_width, 500.0f);
}

// The scene and its target live without random draws; the fighter's demonstration draws
// only what its weapons and options do.
TEST_F(preview_scene, SceneAndTargetDrawNoRandomNumbers) {
  stand_up(false);
  frames(600);
  EXPECT_EQ(rnd::draw_count(), 0u);
  ASSERT_NE(target(), nullptr);
  EXPECT_EQ(target()->STATE, LIVE);
}

// What the preview shows: the fighter, its options, the target and the four ground tiles
// are all in the draw list, and a whole drawn frame goes through.
TEST_F(preview_scene, DrawListHoldsThePreview) {
  stand_up();
  frames(30);
  const int n = play.gather_draw_list();
  int tiles = 0, options = 0;
  bool has_fighter = false, has_target = false;
  for (int i = 0; i < n; ++i) {
    const object* o = play.draw_entry(i);
    if (o == fighter) has_fighter = true;
    if (o == target()) has_target = true;
    for (const object_main& t : play.enemy_pool)
      if (o == &t && t.SPC == TK_DISTVIEW) ++tiles;
    for (const object_main& f : play.friend_pool)
      if (o == &f && f.SPC == FR_OPTION_ANOP) ++options;
  }
  EXPECT_TRUE(has_fighter);
  EXPECT_TRUE(has_target);
  EXPECT_EQ(tiles, 4);
  EXPECT_EQ(options, 2);
  play.draw_objects();
}

}  // namespace

namespace {

TEST_F(preview_scene, DeathReleasesTheSheetsThenTheGraveFreesTheSlot) {
  stand_up();
  frames(1);
  ASSERT_EQ(scene->STATE, LIVE);
  ASSERT_NE(scene->plist3[8].as_sheet(), nullptr);
  scene->set_object_state(DEATH);
  frames(1);
  EXPECT_EQ(scene->STATE, GRAVE);
  for (const work_value& v : scene->plist3) EXPECT_EQ(v.as_sheet(), nullptr);
  int grave_frames = 0;
  while (scene->STATE == GRAVE && grave_frames < 20) {
    frames(1);
    ++grave_frames;
  }
  EXPECT_EQ(grave_frames, 7);
  EXPECT_EQ(scene->STATE, EMPTY);
}

}  // namespace
