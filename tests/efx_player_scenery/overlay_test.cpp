// The caution banner and its children, the stage result with its camera shake, the staff
// roll and the tutorial markers.
#include "player_scenery_fixture.h"

namespace {

using efx2_overlay = efx2_fixture;

// The banner cuts its picture into 6 cells and hands it to 96 stripe tiles in rows of 24. Index 24
// is the top band's lower row. The first tile sits at (-360, -324), 64 units in front of the
// banner, and half of the 96 are dimmed.
TEST_F(efx2_overlay, CautionWithoutSparksShowsStripesAndTextOnly) {
  sprite_sheet picture;
  object_main* banner = make(EFX_CAUTION);
  banner->plist3.assign(1, work_value(&picture));
  banner->update();
  EXPECT_EQ(picture.cell_count, 6);  // the banner cuts its own cells
  EXPECT_EQ(banner->sheet_row, -1);  // and draws nothing itself
  ASSERT_EQ(count_spc(EFX_115), 96);
  const object_main* first = find_spc(EFX_115, 0);  // top band, upper row, i = 0
  EXPECT_FLOAT_EQ(first->X, -360.0f);
  EXPECT_FLOAT_EQ(first->Y, -324.0f);
  EXPECT_EQ(first->sheet, &picture);
  EXPECT_EQ(first->sheet_row, 4);
  EXPECT_FLOAT_EQ(first->Z, banner->Z - 64.0f);
  const object_main* second_row = find_spc(EFX_115, 24);  // top band, lower row, i = 0
  EXPECT_EQ(second_row->FF2, 8);
  EXPECT_FLOAT_EQ(second_row->Y, -300.0f + 16.0f - 8.0f);
  int dimmed = 0;
  for (int k = 0; k < 96; ++k) dimmed += find_spc(EFX_115, k)->bright < 1.0f ? 1 : 0;
  EXPECT_EQ(dimmed, 48);

  // Updates 2–59; the text pieces appear on update 60.
  for (int n = 2; n < 60; ++n) banner->update();
  EXPECT_EQ(count_spc(EFX_112), 0);
  banner->update();
  EXPECT_EQ(count_spc(EFX_112), 4);
  // DEATH comes 301 updates after update 60, at 361 in all. Then 180 more updates end in GRAVE,
  // and 6 after that empty the slot and release the picture.
  EXPECT_EQ(run_until(*banner, 400, [&] { return banner->STATE == DEATH; }), 361 - 60);
  EXPECT_EQ(count_spc(EFX_174), 0);
  EXPECT_EQ(count_spc(EFX_172), 0);
  EXPECT_EQ(run_until_gone(*banner, 400), 180);
  for (int n = 0; n < 6; ++n) banner->update();
  EXPECT_EQ(banner->STATE, EMPTY);
  EXPECT_EQ(picture.in_use, 0);  // the grave released the picture
}

// FF1 = 1 brings the wipe bar on update 60. By update 61 there are 11 bursts of 32 flying sparks,
// each at angle 0.7 and depth +64.
TEST_F(efx2_overlay, CautionWithSparksWipesFirst) {
  object_main* banner = make(EFX_CAUTION);
  banner->FF1 = 1;
  for (int n = 1; n <= 59; ++n) banner->update();
  EXPECT_EQ(count_spc(EFX_172), 0);
  banner->update();
  EXPECT_EQ(count_spc(EFX_172), 1);
  banner->update();
  EXPECT_EQ(count_spc(EFX_174), 11 * 32);  // at CNT 1, 7, .., 61
  const object_main* spark = find_spc(EFX_174);
  EXPECT_FLOAT_EQ(spark->ANGLE, 0.7f);
  EXPECT_FLOAT_EQ(spark->Z, screen_depth + 64.0f);
  // Runs to update 241, when the banner is back in MODE 0.
  for (int n = 62; n <= 241; ++n) banner->update();
  EXPECT_EQ(banner->MODE, 0);
  EXPECT_EQ(count_spc(EFX_115), 0);  // the step back takes effect next update
  banner->update();
  EXPECT_EQ(count_spc(EFX_115), 96);
}

// Variant 1 starts at 1024 and variant 0 at -1024. After the delay of 40, the piece lands at X 0
// on update 79 (40 + 39), with the metal sound at 0.7.
TEST_F(efx2_overlay, TextPiecesSlideInFromTheirSideAndClank) {
  object_main* banner = make(EFX_CAUTION);
  for (int variant : {0, 1}) {
    object_main* t = make(EFX_112, 0.0f, 32.0f);
    t->FF9 = variant;
    t->FF1 = 40;
    t->link = banner;
    t->link0 = banner;
    // The sound is reset for each variant, so the second piece cannot pass on the first piece's
    // sound.
    play.sound_table[SOUND_METAL_01].factor = 0.0f;
    t->update();
    EXPECT_FLOAT_EQ(t->X, variant == 1 ? 1024.0f : -1024.0f);
    for (int n = 2; n <= 40 + 38; ++n) t->update();
    EXPECT_NE(t->X, 0.0f);
    EXPECT_FLOAT_EQ(play.sound_table[SOUND_METAL_01].factor, 0.0f);
    t->update();  // the 39th after the delay
    EXPECT_FLOAT_EQ(t->X, 0.0f);
    EXPECT_EQ(t->MODE, 2);
    EXPECT_FLOAT_EQ(play.sound_table[SOUND_METAL_01].factor, 0.7f);
  }
  // Each piece throws after-images at CNT 1, 5 and 9 of its landing.
  object_main* t = find_spc(EFX_112, 0);
  object_main* u = find_spc(EFX_112, 1);
  for (int n = 0; n < 20; ++n) {
    t->update();
    u->update();
  }
  EXPECT_EQ(count_spc(EFX_113), 2 * 3);
  banner->set_object_state(DEATH);
  t->update();
  EXPECT_EQ(t->STATE, DEATH);  // ends with its banner
}

// With FF1 184 the stripe first shows on update 185. It enters DEATH 112 updates later, on update
// 297.
TEST_F(efx2_overlay, LateStripeAppearsAndFadesOnTime) {
  object_main* s = make(EFX_115);
  s->FF1 = 184;
  s->FF2 = 192;
  EXPECT_EQ(run_until(*s, 600, [&] { return s->alpha > 0.0f; }), 185);
  EXPECT_EQ(run_until(*s, 600, [&] { return s->STATE == DEATH; }), 297 - 185);
}

// The result starts at Y 32 × 32 - 128 = 896 and X -210. With FF1 10 it lands on update 49 at Y
// -128.
TEST_F(efx2_overlay, StageResultLandsWithThudAndShake) {
  object_main* r = make(EFX_STAGE_RESULT);
  r->FF1 = 10;
  r->update();
  EXPECT_FLOAT_EQ(r->Y, 32.0f * 32.0f - 128.0f);
  EXPECT_FLOAT_EQ(r->X, -210.0f);
  uint64_t draws_at_landing = 0;
  int landed = 0;
  // Stops at landing. Every update before it must draw nothing.
  for (int n = 2; n <= 100 && landed == 0; ++n) {
    const uint64_t d = draws_of_update(*r);
    if (r->MODE == 2) {
      landed = n;
      draws_at_landing = d;
    } else {
      EXPECT_EQ(d, 0u);
    }
  }
  EXPECT_EQ(landed, 10 + 39);
  EXPECT_EQ(draws_at_landing, 1u);  // the shake's one draw
  EXPECT_FLOAT_EQ(r->Y, -128.0f);
  const object_camera& cam = play.cam();
  // The landing sets the camera to FF1 8, FT1 3, FT2 16 and plays the metal sound at full factor.
  EXPECT_EQ(cam.FF1, 8);
  EXPECT_FLOAT_EQ(cam.FT1, 3.0f);
  EXPECT_FLOAT_EQ(cam.FT2, 16.0f);
  EXPECT_FLOAT_EQ(play.sound_table[SOUND_METAL_01].factor, 1.0f);
  // Stays 240 frames, then drops away and fades.
  EXPECT_EQ(run_until(*r, 400, [&] { return r->MODE == 3; }), 240);
  EXPECT_GT(r->Y, -128.0f);
  EXPECT_EQ(run_until(*r, 100, [&] { return r->STATE == DEATH; }), 37 - 1);
  EXPECT_GT(run_until_gone(*r, 100), 0);
}

// The line holds its Y for the FF1 = 5 wait, then rises 1.3 per update. It enters DEATH once its
// script object is in GRAVE.
TEST_F(efx2_overlay, StaffLineScrollsUpAndEndsWithItsScript) {
  object_scene* script = make_scene();
  object_main* line = make(EFX_STAFF, 0.0f, 400.0f);
  line->link = script;
  line->FF1 = 5;
  for (int n = 0; n < 5; ++n) line->update();
  EXPECT_FLOAT_EQ(line->Y, 400.0f);
  line->update();
  EXPECT_FLOAT_EQ(line->Y, 400.0f - 1.3f);
  EXPECT_EQ(line->name, "EFX_STAFF");
  script->STATE = GRAVE;
  line->update();
  EXPECT_EQ(line->STATE, DEATH);
}

// The pulse scale is FT2 × 0.05 + 1 = 1.025, so the corners sit at 100 ± 20.5 and 50 ± 10.25. With
// FF1 30 the frame leaves LIVE after 31 updates.
TEST_F(efx2_overlay, TutorialFramePulsesAroundItsPoint) {
  object_main* m = make(EFX_TUTORIAL_MARK_01, 100.0f, 50.0f);
  m->ofs_x = 20.0f;
  m->ofs_y = 10.0f;
  m->FT2 = 0.5f;
  m->FF1 = 30;
  m->update();
  EXPECT_EQ(m->sheet, &efx_sheets[5]);
  EXPECT_EQ(m->draw_kind, 1);
  const float s = 0.5f * 0.05f + 1.0f;
  ASSERT_EQ(m->draw_x.size(), 4u);
  EXPECT_FLOAT_EQ(m->draw_x[0], 100.0f - s * 20.0f);
  EXPECT_FLOAT_EQ(m->draw_x[3], 100.0f + s * 20.0f);
  EXPECT_FLOAT_EQ(m->draw_y[1], 50.0f - s * 10.0f);
  EXPECT_FLOAT_EQ(m->draw_y[2], 50.0f + s * 10.0f);
  EXPECT_EQ(run_until(*m, 100, [&] { return m->STATE != LIVE; }), 31 - 1);
}

// Levels -1, 0 and 2 give 0, 64 and 192 particles. Each target is a fresh LIVE enemy. The sampled
// particle's speed is 8 + 4 × level + 4, that is 12 at level 0 and 20 at level 2.
TEST_F(efx2_overlay, TutorialBurstThrowsTwoRingsBySize) {
  const struct {
    int level;
    int particles;
  } cases[] = {{-1, 0}, {0, 64}, {2, 192}};
  for (const auto& c : cases) {
    const int before = count_spc(EFX_TUTORIAL_MARK_03);
    object_main* holder = play.create_main(ENEMY, 0);
    holder->STATE = LIVE;
    object_main* b = make(EFX_TUTORIAL_MARK_02);
    b->target = holder;
    b->sheet_row = c.level;
    b->update();
    EXPECT_EQ(count_spc(EFX_TUTORIAL_MARK_03) - before, c.particles) << c.level;
    EXPECT_FLOAT_EQ(b->Y, -128.0f);
    if (c.particles == 0) continue;
    const object_main* p = find_spc(EFX_TUTORIAL_MARK_03, before + 9);  // i 4, j +1
    EXPECT_EQ(p->proj_mode, 1);
    EXPECT_FLOAT_EQ(p->SPEED, static_cast<float>(4 * 2 + c.level * 4 + 4));
  }
}

}  // namespace
