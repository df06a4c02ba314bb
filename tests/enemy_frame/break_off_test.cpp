// Parts that break off a dying owner spin at (rand() mod 10 + 2) x 0.001, the sign drawn
// next: an even draw spins them negative. Every kind that breaks off this way, each
// watched in the frame its owner dies.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/stage1_fixture.h"
#include "enemies/enemy_kinds.h"

namespace {

struct break_case {
  int maker;   // the kind created (boss kinds as their stage script makes them)
  int dying;   // the kind put into DEATH
  int part;    // the kind that breaks off
  bool boss;
};

const break_case break_cases[] = {
    {TK_ST_01_MIDBOSS, TK_ST_01_MIDBOSS, TK_ST_01_MIDBOSS_WING, true},
    {TK_ST_01_BOSS, TK_ST_01_BOSS, TK_ST_01_BOSS_SHOULDER, true},
    {TK_ST_01_BOSS, TK_ST_01_BOSS_SHOULDER, TK_ST_01_032, true},
    {TK_ST_01_BOSS, TK_ST_01_BOSS_HIP, TK_ST_01_033, true},
    {TK_ST_02_040, TK_ST_02_040, TK_ST_02_041, false},
    {TK_ST_03_BIG, TK_ST_03_BIG, TK_ST_03_BIG_WING, false},
    {TK_ST_03_HELI_M, TK_ST_03_HELI_M, TK_ST_03_HELI_M_TAIL, false},
    {TK_ST_03_MIDBOSS, TK_ST_03_MIDBOSS, TK_ST_03_MIDBOSS_TANK, true},
    {TK_ST_03_MIDBOSS, TK_ST_03_MIDBOSS, TK_ST_03_MIDBOSS_BOOSTER, true},
    {TK_ST_04_BOSS, TK_ST_04_BOSS, TK_ST_04_077, true},
    {TK_ST_04_MIDBOSS, TK_ST_04_MIDBOSS, TK_ST_04_MIDBOSS_SHOULDER, true},
    {TK_ST_04_MIDBOSS, TK_ST_04_MIDBOSS_HIP, TK_ST_04_098, true},
    {TK_ST_06_BOSS_02, TK_ST_06_BOSS_02, TK_ST_06_179, true},
};

class break_off : public stage1_fixture {};

TEST_F(break_off, APartLeavingItsDyingOwnerSpinsNegativeOnAnEvenDraw) {
  int negative = 0;
  int positive = 0;
  for (const break_case& c : break_cases) {
    SCOPED_TRACE(c.part);
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    for (object_main& o : play.bullet_enemy_pool) o.STATE = EMPTY;
    for (object_main& o : play.efx_pool) o.STATE = EMPTY;
    if (c.boss)
      make_boss(c.maker, 0.0f, -200.0f, -256.0f);
    else
      place(c.maker, 100.0f, -200.0f);
    frames(3);
    object_main* dying = find(c.dying);
    ASSERT_NE(dying, nullptr);
    dying->set_object_state(DEATH);
    int seen = 0;
    for (object_main& o : play.enemy_pool) {
      if (o.STATE == EMPTY) continue;
      const bool watched = o.SPC == c.part && o.STATE == LIVE && o.MODE != 99;
      const uint32_t before = rnd::seed();
      update_enemy(o);
      if (!watched || o.MODE != 99) continue;
      // The two draws the break-off made, replayed from the same seed.
      const uint32_t after = rnd::seed();
      rnd::srand(before);
      const int size = rnd::rand();
      const int sign = rnd::rand();
      rnd::srand(after);
      const float spin = static_cast<float>(size % 10 + 2) * 0.001f;
      EXPECT_FLOAT_EQ(o.FT4, sign % 2 == 0 ? -spin : spin) << "draws " << size << " " << sign;
      (o.FT4 < 0.0f ? negative : positive) += 1;
      seen += 1;
    }
    EXPECT_GT(seen, 0) << "no part of kind " << c.part << " broke off";
  }
  // Both signs came up.
  EXPECT_GT(negative, 0);
  EXPECT_GT(positive, 0);
}

}  // namespace
