// Scenery pieces riding on their stage script: wrap, depth wrap, cues and ends.
#include "player_scenery_fixture.h"

namespace {

using efx2_scenery = efx2_fixture;

// A strip of `tiles` tiles of height h on the given stage script.
object_main* strip(efx2_fixture& f, int spc, object_scene* s, float y, float h, float tiles) {
  // Builds an EFX piece at screen depth whose stage script is s. draw_y holds the tile height and
  // the tile count, so the strips below (256 and 4) are 1024 long. FT8 = 1000 is what the cue-32
  // test's bound of 1000 / 50 + 5 updates is built on.
  object_main* e = f.play.create_main(EFX, spc);
  e->Y = y;
  e->Z = screen_depth;
  e->SCALE = 1.0f;
  e->target = s;
  e->draw_y = {h, tiles};
  e->ilist2 = {0, 0, 0, -1};
  e->FT7 = 0.0f;
  e->FT8 = 1000.0f;
  return e;
}

TEST_F(efx2_scenery, StripWrapsWithoutAGap) {
  object_scene* s = make_scene();
  // The script scrolls 10 per update, so a strip at 870 is at 880 after one update.
  s->YV = 10.0f;
  s->FT1 = 10.0f;
  for (int spc : {EFX_ST_03_BG_01, EFX_ST_03_BG_02, EFX_ST_06_BG_01}) {
    object_main* e = strip(*this, spc, s, 870.0f, 256.0f, 4.0f);
    e->update();
    EXPECT_FLOAT_EQ(e->Y, 880.0f) << spc;  // 870 has not passed 872 yet
    e->update();
    // On the second update 880 + 10 would overshoot, so the strip jumps back by its full length 4
    // × 256 = 1024 and lands at -134, leaving no gap between tiles.
    EXPECT_FLOAT_EQ(e->Y, 880.0f - 1024.0f + 10.0f) << spc;
  }
  // Scrolling the other way wraps at the top.
  s->YV = -10.0f;
  object_main* up = strip(*this, EFX_ST_03_BG_02, s, -880.0f, 256.0f, 4.0f);
  up->update();
  // Mirrored: -880 - 10 jumps forward by 1024 to 134.
  EXPECT_FLOAT_EQ(up->Y, -880.0f + 1024.0f - 10.0f);
}

TEST_F(efx2_scenery, StageThreeStripStopsWrappingAtCueTwenty) {
  object_scene* s = make_scene();
  s->YV = 10.0f;
  s->FT1 = 10.0f;
  object_main* e = strip(*this, EFX_ST_03_BG_01, s, 0.0f, 256.0f, 4.0f);
  e->update();
  s->scene_signal = 20;
  // Y is 10 after the first update and moves 10 per update. With integer division (1384 - 10) / 10
  // = 137, so the piece is expected gone after 139 updates once wrapping is off.
  const int n = run_until_gone(*e, 500);
  // 1384 is the strip length 1024 plus 360, the line a strip that no longer wraps must pass.
  EXPECT_GT(e->Y, 4.0f * 256.0f + 360.0f);
  EXPECT_EQ(n, (1384 - 10) / 10 + 2);
  EXPECT_EQ(e->name, "EFX_ST_03_BG_01");
}

TEST_F(efx2_scenery, StageSixPanelWrapsInDepthUntilCueThirtyTwo) {
  object_scene* s = make_scene();
  s->ZV = 50.0f;
  object_main* e = strip(*this, EFX_ST_06_BG_01, s, 0.0f, 256.0f, 4.0f);
  e->draw_x = {0.0f, 0.0f, 0.0f, 8.0f};
  e->FT7 = 0.2f;
  bool wrapped = false;
  // ZV 50 moves the panel forward, so a smaller Z after an update means it wrapped in depth.
  for (int n = 0; n < 100; ++n) {
    const float before = e->Z;
    e->update();
    wrapped = wrapped || e->Z < before;
    ASSERT_EQ(e->STATE, LIVE);
  }
  EXPECT_TRUE(wrapped);
  EXPECT_GE(e->bright, 0.2f);  // FT7 is the floor of the depth fade
  s->scene_signal = 32;
  const int n = run_until_gone(*e, 100);
  EXPECT_GT(n, 0);
  // At ZV 50 the span FT8 = 1000 takes 20 updates, with 5 to spare.
  EXPECT_LE(n, 1000 / 50 + 5);
  EXPECT_EQ(e->FF1, 1);  // the cue switched it from wrapping to ending
}

TEST_F(efx2_scenery, PanelEasesTowardItsTargetX) {
  object_scene* s = make_scene();
  object_main* e = strip(*this, EFX_ST_06_BG_01, s, 0.0f, 256.0f, 4.0f);
  e->draw_x = {0.0f, 0.0f, 100.0f, 8.0f};
  e->FF1 = 2;
  for (int n = 0; n < 5; ++n) e->update();
  // 40 matches five steps of 8 (draw_x's last slot) toward the target 100 in its third slot, with
  // FF1 set to 2.
  EXPECT_FLOAT_EQ(e->X, 40.0f);
}

TEST_F(efx2_scenery, CloudBackgroundFadesInAndOutOverFT6) {
  object_scene* s = make_scene();
  object_main* e = strip(*this, EFX_ST_06_CLOUD_BG, s, 0.0f, 256.0f, 4.0f);
  e->alpha = 0.0f;
  e->FT6 = 60.0f;
  // Alpha climbs from 0 to 1 over FT6 = 60 updates, 1/60 each. The fade-out after MODE 99 takes
  // about the same 60, allowed to be 60 or 61.
  EXPECT_EQ(run_until(*e, 100, [&] { return e->alpha > 0.999f; }), 60);
  s->MODE = 99;
  const int n = run_until_gone(*e, 100);
  EXPECT_GE(n, 60);
  EXPECT_LE(n, 61);
}

TEST_F(efx2_scenery, PiecesEndWithTheirScriptOrCue) {
  struct end_case {
    const char* what;
    int spc;
    int mode;    // script MODE
    int signal;  // script scene_signal
    int updates; // until gone
  };
  const end_case cases[] = {
      {"boss wall at stage end", EFX_ST_04_BOSS_WALL, 99, 0, 1},
      {"stage-6 layer at its cue", EFX_ST_06_BG_02, 0, 7, 1},
      {"stage-3 layer fades 1/100", EFX_ST_03_BG_02, 99, 0, 101},
  };
  for (const end_case& c : cases) {
    object_scene* s = make_scene();
    s->MODE = c.mode;
    s->scene_signal = c.signal;
    s->tail5 = 640.0f;
    object_main* e = strip(*this, c.spc, s, 0.0f, 256.0f, 4.0f);
    // Set for every case; the stage-6 layer's case pairs it with scene_signal 7.
    e->ilist2[3] = 7;
    const int n = run_until_gone(*e, 300);
    // Each count may come one update early, so the 1/100 fade passes at 100 as well as 101.
    EXPECT_GE(n, c.updates - 1) << c.what;
    EXPECT_LE(n, c.updates) << c.what;
    EXPECT_EQ(e->STATE, GRAVE) << c.what;
  }
  // Every kind ends when its script is gone.
  for (int spc : {EFX_ST_03_BG_01, EFX_ST_03_BG_02, EFX_ST_06_BG_01, EFX_ST_06_BG_02,
                  EFX_ST_06_CLOUD_BG, EFX_ST_06_CLOUD_OBJ, EFX_ST_04_BOSS_WALL}) {
    object_scene* s = make_scene();
    object_main* e = strip(*this, spc, s, 0.0f, 256.0f, 4.0f);
    // One update with the script live first shows the piece survives on its own, so the GRAVE
    // after DEATH comes from the script alone.
    e->update();
    ASSERT_EQ(e->STATE, LIVE) << spc;
    s->STATE = DEATH;
    e->update();
    EXPECT_EQ(e->STATE, GRAVE) << spc;
  }
}

TEST_F(efx2_scenery, CloudPieceFallsOutOfTheView) {
  object_scene* s = make_scene();
  s->YV = 4.0f;
  object_main* e = strip(*this, EFX_ST_06_CLOUD_OBJ, s, 1300.0f, 256.0f, 4.0f);
  e->FT1 = 6.0f;
  // The piece moves 10 per update, matching YV 4 plus FT1 6; k = 9 is the first step past 1384, at
  // 1390.
  EXPECT_EQ(run_until_gone(*e, 100), 9);  // 1300 + 10 k > 1384
}

}  // namespace
