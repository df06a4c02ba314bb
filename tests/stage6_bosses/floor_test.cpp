// The ground under the stage-6 first boss: where its pieces stand, the turrets' bursts, the
// turret bases that open to damage only when their turret is gone, and the scenery that
// scrolls off.
#include <vector>

#include "bosses_fixture.h"

namespace {

class floor_fixture : public stage6b_fixture {
 protected:
  object_main* start() {
    object_main* body = make_face_boss(-256.0f);
    step();
    return body;
  }
  object_main* turret_base(int i) { return part(TK_ST_06_BOSS_TURRET_BASE, i); }
  object_main* turret(int i) { return part(TK_ST_06_BOSS_TURRET, i); }
};

TEST_F(floor_fixture, PiecesStandWhereTheFaceAndFloorPutThem) {
  start();
  const object_main* face = part(TK_ST_06_BOSS_FACE);
  const object_main* base = part(TK_ST_06_BOSS_BASE);
  const object_main* floor = part(TK_ST_06_BOSS_FLOOR);
  EXPECT_FLOAT_EQ(base->X, face->X);
  EXPECT_FLOAT_EQ(base->Y, face->Y + 160.0f);
  EXPECT_FLOAT_EQ(base->Z, face->Z + 128.0f);
  EXPECT_FLOAT_EQ(floor->X, base->X);
  EXPECT_FLOAT_EQ(floor->Y, base->Y);
  EXPECT_FLOAT_EQ(floor->Z, base->Z + 1.0f);
  EXPECT_EQ(base->proj_mode, 1);
  EXPECT_EQ(floor->proj_mode, 2);
  EXPECT_EQ(base->hit_flags, 0);
  EXPECT_EQ(floor->hit_flags, 0);
  struct row {
    float dx, dy;
  };
  const row rows[] = {{-256.0f, -300.0f}, {-480.0f, -200.0f}, {256.0f, -300.0f}, {480.0f, -200.0f}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const object_main* tb = turret_base(i);
    const object_main* t = turret(i);
    EXPECT_FLOAT_EQ(tb->X - floor->X, rows[i].dx);
    EXPECT_FLOAT_EQ(tb->Y - floor->Y, rows[i].dy);
    EXPECT_FLOAT_EQ(tb->Z, floor->Z - 1.0f);
    EXPECT_FLOAT_EQ(t->Z, tb->Z - 1.0f);
    EXPECT_EQ(tb->hit_flags, 0);
    EXPECT_EQ(t->hit_flags, 0);
    EXPECT_NEAR(tb->hit_r, 72.0f * enemy_kit::proj_of(tb->Z), 1e-3f);
    EXPECT_FLOAT_EQ(tb->main_f1, 0.5f);
    EXPECT_EQ(tb->score_value, 10000);
    EXPECT_EQ(t->score_value, 10000);
    // The turret pivots 25 x PROJ from its base's centre, along its own facing.
    EXPECT_NEAR(t->Y - tb->Y, 26.0f * t->PROJ, 0.05f);
  }
}

TEST_F(floor_fixture, TurretsFireTwoBurstsEveryTwoSeconds) {
  struct row {
    int R, H;
    int per_turret;
    std::vector<int> delays;  // of one way's stream
  };
  const std::vector<row> rows = {
      {0, 0, 1, {0}},
      {40, 0, 6, {0, 3}},
      {100, 1, 21, {0, 4, 8}},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.R * 10 + c.H);
    SetUp();
    set_env(c.R, c.H);
    object_main* body = start();
    ASSERT_EQ(steps_until_mode(body, 1, 200), 120);
    std::vector<int> at;
    for (int f = 1; f <= 330; ++f) {
      frame();
      clear_efx();
      std::vector<int> delays;
      int n = 0;
      for (const object_main& b : play.bullet_enemy_pool) {
        if (b.STATE == EMPTY || b.SPC != EB_NORMAL || b.aux13 != 2) continue;
        if (n < static_cast<int>(c.delays.size())) delays.push_back(b.CNT);
        n += 1;
      }
      take_bullets();
      if (n == 0) continue;
      at.push_back(f);
      EXPECT_EQ(n, 4 * c.per_turret);
      EXPECT_EQ(delays, c.delays);
    }
    EXPECT_EQ(at, (std::vector<int>{181, 201, 301, 321}));
    TearDown();
  }
}

TEST_F(floor_fixture, ATurretBaseOpensToDamageWhenItsTurretIsGone) {
  object_main* body = start();
  ASSERT_EQ(steps_until_mode(body, 1, 200), 120);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(turret(i)->hit_flags, 2);
  object_main* tb0 = turret_base(0);
  object_main* tb1 = turret_base(1);
  object_main* t0 = turret(0);
  object_main* t2 = turret(2);
  object_main* tb2 = turret_base(2);
  t0->set_object_state(DEATH);
  // A turret the pool never gave: the base must not stay shielded.
  turret(1)->STATE = EMPTY;
  tb1->plist1[0] = work_value(nullptr);
  step();
  EXPECT_EQ(tb0->hit_flags, 2);
  EXPECT_EQ(tb0->FF2, 1);
  EXPECT_EQ(tb1->hit_flags, 2);
  EXPECT_EQ(tb2->hit_flags, 0);
  // Its base's death takes a turret away without a blast.
  tb2->set_object_state(DEATH);
  step();
  EXPECT_EQ(t2->STATE, GRAVE);
}

TEST_F(floor_fixture, BaseAndFloorScrollOffAndGo) {
  start();
  object_main* base = part(TK_ST_06_BOSS_BASE);
  object_main* floor = part(TK_ST_06_BOSS_FLOOR);
  stage->YV = 10.0f;
  int died = 0;
  for (int f = 1; f <= 400 && died == 0; ++f) {
    const float y = base->Y;
    step();
    if (base->STATE == DEATH) {
      died = f;
      EXPECT_GT(base->Y, enemy_kit::proj_of(base->Z) * 1000.0f);
      EXPECT_LE(y, enemy_kit::proj_of(base->Z) * 1000.0f);
    }
  }
  ASSERT_GT(died, 0);
  // The turret bases ride the same scroll.
  EXPECT_NEAR(turret_base(0)->Y - floor->Y, -300.0f, 0.01f);
  // Seven frames of DEATH (the first one its last scrolled frame), then its grave, no blast.
  int to_grave = 0;
  while (base->STATE == DEATH && to_grave < 20) {
    step();
    ++to_grave;
  }
  EXPECT_EQ(to_grave, 6);
  EXPECT_EQ(base->STATE, GRAVE);
}

}  // namespace
