// Random draws per effect family: how many each set-up and each frame makes, and in which
// order the spark makes them. Replays repeat a play only with the same sequence.
#include "../support/rand_replica.h"
#include "../support/efx_fixture.h"

namespace {

using efx_draws = efx_fixture;

struct draw_case {
  const char* what;
  int spc;
  uint64_t setup;  // the first update: set-up and first step
  uint64_t frame;  // the second update
};

TEST_F(efx_draws, PerFamilyTable) {
  const draw_case cases[] = {
      {"fire ball: life", EFX_EXP_FIRE, 1, 0},
      {"shell: fade, period, frame, tumble", EFX_EXP_SHELL, 4, 0},
      {"fragment: row, fade, period, frame, tumble", EFX_FRAG, 5, 0},
      {"blood: period, sign, spin", EFX_EXP_BLOOD, 3, 0},
      {"big fire", EFX_EXP_FIRE_BIG, 0, 0},
      {"flash ring: spin", EFX_EXP_02, 1, 0},
      {"smoke: turn, rot", EFX_014, 2, 0},
      {"dust: turn, rot", EFX_ST_02_BOSS_01, 2, 0},
      {"midboss smoke: turn, rot", EFX_ST_02_MIDBOSS_01, 2, 0},
      {"midboss flame: turn, rot", EFX_ST_02_MIDBOSS_02, 2, 0},
      {"big flash", EFX_FLASH_BIG, 0, 0},
      {"stage-6 figure: jolt every frame", EFX_ST_06_JIKI_EXPLODE, 2, 2},
      {"streak spark (FF2 1): r, angle, b, turn", EFX_SPARK, 4, 0},
      {"absolute streak spark", EFX_SPARK_ABSOLUTE, 4, 0},
      {"missile puff: angle", EFX_058, 1, 0},
      {"blast glow", EFX_063, 0, 0},
      {"beam body", EFX_098, 0, 0},
      {"beam tip", EFX_099, 0, 0},
      {"player beam", EFX_101, 0, 0},
      {"laser spark", EFX_102, 0, 0},
      {"beam spark", EFX_103, 0, 0},
      {"bullet glow", EFX_BULLET_GLOW, 0, 0},
      {"booster 1: turn, rot", EFX_BOOSTER_01, 2, 0},
      {"booster 2: turn, rot", EFX_BOOSTER_02, 2, 0},
      {"shot sign", EFX_SHOT_SIGN, 0, 0},
      {"boss charge (bursts from CNT 20)", EFX_BOSS_CHARGE, 0, 0},
      {"charge streak: distance", EFX_BOSS_CHARGE_LIGHT, 1, 0},
      {"magic circle", EFX_ALCHEMY_CIRCLE, 0, 0},
      {"boss flash", EFX_BOSS_EXP_MAIN, 0, 0},
      {"boss sonic ring", EFX_BOSS_EXP_SONIC, 0, 0},
      {"boss sub ring", EFX_BOSS_EXP_SUB, 0, 0},
      {"stage-6 sonic", EFX_ST_06_SONIC, 0, 0},
      {"stage-6 light", EFX_ST_06_LIGHT, 0, 0},
      {"stage-6 death 1", EFX_ST_06_DEATH_01, 0, 0},
      {"stage-6 death 2", EFX_ST_06_DEATH_02, 0, 0},
  };
  object_main* enemy = make_enemy();
  object_main* stage = make_stage(640.0f);
  for (const draw_case& c : cases) {
    object_main* e = make(c.spc);
    e->link = enemy;
    e->target = stage;
    e->FF1 = 60;
    e->FF2 = 1;  // sparks: always a streak
    e->FT4 = 2.0f;
    EXPECT_EQ(draws_of_update(*e), c.setup) << c.what;
    EXPECT_EQ(draws_of_update(*e), c.frame) << c.what;
  }
}

TEST_F(efx_draws, SparkDrawsInOrderAndByKind) {
  // FF2 1: a streak that keeps the creator's speed, still drawing r, ANGLE, b, turn.
  rnd::srand(77);
  rand_replica g{77};
  object_main* s = make(EFX_SPARK);
  s->FF2 = 1;
  s->SPEED = 5.0f;
  EXPECT_EQ(draws_of_update(*s), 4u);
  g.next();  // r
  const int angle = g.next() % 1024;
  const int b = g.next() % 8;
  const int turn = g.next() % 16 - 8;
  EXPECT_EQ(s->sheet_row, 24);
  EXPECT_FLOAT_EQ(s->ANGLE, static_cast<float>(angle) * 2.0f * pi_f / 1024.0f);
  EXPECT_FLOAT_EQ(s->turn, static_cast<float>(turn) * 0.05f);
  EXPECT_EQ(s->blend_kind, 1);  // streaks always add
  (void)b;
  EXPECT_FLOAT_EQ(s->SPEED, 5.0f * 0.995f);
  EXPECT_FLOAT_EQ(s->SCALE, 0.45f);

  // r 1 without FF2: a streak with its own speed (five draws).
  seed_for_next(2, 1);
  rand_replica g2{rnd::seed()};
  object_main* t = make(EFX_SPARK);
  EXPECT_EQ(draws_of_update(*t), 5u);
  g2.next();
  g2.next();
  const int speed = g2.next() % 8 + 14;
  EXPECT_EQ(t->sheet_row, 24);
  EXPECT_FLOAT_EQ(t->SPEED, static_cast<float>(speed) * 0.995f);

  // r 0: a star (three draws), added only when b is 0.
  seed_for_next(2, 0);
  rand_replica g3{rnd::seed()};
  object_main* u = make(EFX_SPARK);
  u->ANGLE = 1.0f;
  EXPECT_EQ(draws_of_update(*u), 3u);
  g3.next();
  const int b3 = g3.next() % 8;
  EXPECT_EQ(u->sheet_row, 22);
  EXPECT_EQ(u->FF1, 4);
  EXPECT_FLOAT_EQ(u->ANGLE, 1.0f);
  EXPECT_EQ(u->blend_kind, b3 == 0 ? 1 : 0);
}

TEST_F(efx_draws, StageSixFigureEveryEighthFrame) {
  object_main* figure = make_enemy();
  object_main* stage = make_stage(640.0f);
  object_main* e = make(EFX_ST_06_JIKI_EXPLODE);
  e->link = figure;
  e->target = stage;
  for (int cnt = 1; cnt <= 24; ++cnt) {
    // The jolt (angle, length) every frame; every 8th the sound choice and two fire balls
    // of four draws each.
    const uint64_t expected = cnt % 8 == 0 ? 11u : 2u;
    EXPECT_EQ(draws_of_update(*e), expected) << cnt;
  }
  EXPECT_EQ(efx_in_use(), 1 + 6);
}

TEST_F(efx_draws, BossChargeBurstsAtTwentyFrameSteps) {
  object_main* boss = make_enemy();
  object_main* e = make(EFX_BOSS_CHARGE);
  e->link = boss;
  uint64_t total = 0;
  for (int cnt = 1; cnt <= 181; ++cnt) {
    const uint64_t n = draws_of_update(*e);
    const bool burst = cnt < 120 && cnt % 20 == 0;
    EXPECT_EQ(n, burst ? 15u : 0u) << cnt;  // the base angle and one per streak
    total += n;
  }
  EXPECT_EQ(total, 75u);
  EXPECT_EQ(efx_in_use(), 1 + 70);
}

}  // namespace
