// Random draws per kind: their number is part of a replay.
#include "objects/efx.h"
#include "../support/stage1_fixture.h"

namespace {

struct quiet_case {
  int spc;
  int frames;
};

// Kinds whose life draws nothing (no body contact in these plays).
TEST_F(stage1_fixture, QuietKindsDrawNothing) {
  const quiet_case cases[] = {
      {TK_ST_00_001, 400},     {TK_ST_00_ZAKO_02_ROOT, 300}, {TK_ST_00_MID_01, 600},
      {TK_ST_00_MID_02, 600},  {TK_ST_00_BIG_01, 600},       {TK_ST_00_BIG_02, 600},
      {TK_ST_00_BONUS, 100},   {TK_ST_00_TURRET_S, 300},     {TK_ST_00_TURRET_M, 300},
      {TK_ST_00_TURRET_L, 300}, {TK_ST_00_017, 300},         {TK_ST_01_SHIP_M, 300},
      {TK_ST_01_SHIP_M_02, 300},
  };
  for (const quiet_case& c : cases) {
    SCOPED_TRACE(c.spc);
    SetUp();
    set_env(100, 1);
    place(c.spc, 0.0f, 0.0f);
    frames(c.frames);
    EXPECT_EQ(rnd::draw_count(), 0u);
    TearDown();
  }
}

TEST_F(stage1_fixture, CrawlerRumbleDrawsEveryThirdFrame) {
  place(TK_ST_00_014, 0.0f, 0.0f, 0);
  frames(30);  // the crawler comes out on frame 2 and has 29 calls
  EXPECT_EQ(rnd::draw_count(), 9u);
}

TEST_F(stage1_fixture, MidbossKillDraws) {
  object_main* body = make_boss(TK_ST_01_MIDBOSS, 0.0f, 616.0f, -256.0f);
  while (body->MODE == 0) frame();
  ASSERT_EQ(rnd::draw_count(), 0u);
  body->set_object_state(DEATH);
  frame();
  // phase + 6 x (radius, scale) shells, phase + 10 x (radius, scale) fires, the camera
  // shake's unused draw, and two per wing (spin size, spin sense).
  EXPECT_EQ(rnd::draw_count(), 1u + 12u + 1u + 20u + 1u + 4u);
  EXPECT_EQ(efx(EFX_EXP_SHELL), 6);
  EXPECT_EQ(efx(EFX_EXP_FIRE), 10);
  EXPECT_EQ(efx(EFX_FLASH_BIG), 1);
}

TEST_F(stage1_fixture, FullEffectPoolSkipsTheDrawsOfMissingEffects) {
  object_main* body = make_boss(TK_ST_01_MIDBOSS, 0.0f, 616.0f, -256.0f);
  while (body->MODE == 0) frame();
  for (object_main& o : play.efx_pool) {
    if (o.STATE != EMPTY) continue;
    o.prepare(EFX, 250);
    o.reset();
    o.STATE = LIVE;
  }
  body->set_object_state(DEATH);
  frame();
  EXPECT_EQ(rnd::draw_count(), 1u + 1u + 1u + 4u);
}

}  // namespace
