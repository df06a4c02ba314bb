// The second stage-5 mid-boss: its skeleton and set-up values, its phase timeline to the
// exit, its fans by rank, and how its parts break away.
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "bosses_fixture.h"
#include "enemies/enemy_kinds.h"
#include "objects/bullet_enemy.h"

namespace {

class midboss2_fixture : public stage5_boss_fixture {
 protected:
  // The body as the stage script makes it, riding the mid-boss map layer.
  object_main* make_body() {
    object_main* e = make_enemy(TK_ST_05_MIDBOSS_02);
    e->X = 0.0f;
    e->Y = 1024.0f;
    e->link2 = obj_link(static_cast<object_chr*>(layer));
    return e;
  }
  int new_bullets(int spc, const std::set<int>& before) {
    int n = 0;
    for (const object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY && b.SPC == spc && before.count(b.ID) == 0) n += 1;
    return n;
  }
  std::set<int> bullet_ids() {
    std::set<int> ids;
    for (const object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY) ids.insert(b.ID);
    return ids;
  }
};

TEST_F(midboss2_fixture, BuildsItsSkeletonOfNineParts) {
  object_main* body = make_body();
  frames(2);
  EXPECT_EQ(body->STATE, LIVE);
  EXPECT_EQ(count(TK_ST_05_130), 2);
  EXPECT_EQ(count(TK_ST_05_131), 2);
  EXPECT_EQ(count(TK_ST_05_132), 4);
  EXPECT_EQ(count(TK_ST_05_133), 1);
  for (int spc : {TK_ST_05_130, TK_ST_05_131, TK_ST_05_132, TK_ST_05_133})
    for (object_main* p : all(spc)) {
      SCOPED_TRACE(spc);
      ASSERT_FALSE(p->plist2.empty());
      EXPECT_EQ(p->plist2[0].main(), body);  // every part knows the body as its root
      EXPECT_EQ(p->STATE, LIVE);
      EXPECT_EQ(p->hit_flags, 0);  // nothing can be hit while it rises
    }
  // Side pieces by index: flip 0 and 1, each with an outer piece and an inner turret of
  // its side; the outer turret hangs on the outer piece.
  for (object_main* side : all(TK_ST_05_130)) {
    EXPECT_EQ(enemy_owner(*side), body);
    int outer = 0;
    for (object_main* o : all(TK_ST_05_131))
      if (enemy_owner(*o) == side) {
        outer += 1;
        EXPECT_EQ(o->flip_x, side->flip_x);
        int turrets = 0;
        for (object_main* t : all(TK_ST_05_132))
          if (enemy_owner(*t) == o) {
            turrets += 1;
            EXPECT_FLOAT_EQ(t->ofs_x, -21.0f);
            EXPECT_FLOAT_EQ(t->ofs_y, -138.0f);
          }
        EXPECT_EQ(turrets, 1);
      }
    EXPECT_EQ(outer, 1);
    int inner = 0;
    for (object_main* t : all(TK_ST_05_132))
      if (enemy_owner(*t) == side) {
        inner += 1;
        EXPECT_EQ(t->flip_x, side->flip_x);
        EXPECT_FLOAT_EQ(t->ofs_x, -55.0f);
      }
    EXPECT_EQ(inner, 1);
  }
  EXPECT_NE(all(TK_ST_05_130)[0]->flip_x, all(TK_ST_05_130)[1]->flip_x);
}

TEST_F(midboss2_fixture, PartsStandWhereTheMirroredSkeletonPutsThem) {
  object_main* body = make_body();
  frames(30);
  const float a = std::atan2(121.0f, -183.0f) + pi_f / 2.0f;
  const float r = std::hypot(-183.0f, 121.0f);
  for (object_main* side : all(TK_ST_05_130)) {
    const float s = static_cast<float>(2 * side->flip_x - 1);
    // The parts come after the body in the pool: they stand where it moved to.
    const float bx = body->X;
    const float by = body->Y;
    EXPECT_NEAR(side->X, bx + r * std::cos(body->ANGLE - a * s), 0.05f);
    EXPECT_NEAR(side->Y, by + r * std::sin(body->ANGLE - a * s), 0.05f);
    EXPECT_NEAR(side->Z, body->Z - 0.05f, 0.01f);
  }
  object_main* rear = all(TK_ST_05_133)[0];
  EXPECT_NEAR(rear->X, body->X + 218.0f * std::cos(body->ANGLE + pi_f), 0.05f);
  EXPECT_NEAR(rear->Y, body->Y + 218.0f * std::sin(body->ANGLE + pi_f), 0.05f);
}

TEST_F(midboss2_fixture, HitPointsFollowRankAndHard) {
  struct row {
    int R, H;
    int body, side, outer, turret, rear;
  };
  // enemy_hp_bonus is 0 in a play without a loop bonus.
  const row rows[] = {
      {0, 0, 18000, 6000, 6000, 5000, 4000},
      {100, 0, 23000, 6000, 6000, 5000, 4000},
      {40, 1, 24000, 9000, 10000, 9000, 4000},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.R * 10 + c.H);
    SetUp();
    set_env(c.R, c.H);
    object_main* body = make_body();
    frames(2);
    const int bonus = body->hp_max - (18000 + 50 * c.R + 4000 * c.H);
    EXPECT_EQ(bonus, 0);
    EXPECT_EQ(body->hp_max, c.body);
    EXPECT_EQ(all(TK_ST_05_130)[0]->hp_max, c.side);
    EXPECT_EQ(all(TK_ST_05_131)[0]->hp_max, c.outer);
    EXPECT_EQ(all(TK_ST_05_132)[0]->hp_max, c.turret);
    EXPECT_EQ(all(TK_ST_05_133)[0]->hp_max, c.rear);
    EXPECT_EQ(body->score_value, 50000);
    EXPECT_EQ(body->gauge_value, 20);
    TearDown();
  }
}

TEST_F(midboss2_fixture, FightsThreeRoundsThenLeavesWithItsParts) {
  object_main* body = make_body();
  const int rise = run_until_mode(body, 1, 2000);
  ASSERT_GE(rise, 241);  // its first frame is already a LIVE one
  EXPECT_FLOAT_EQ(body->Z, screen_depth + 16.0f);
  EXPECT_EQ(body->fire_counter, -120);
  struct phase {
    int mode_after;
    int frames;
  };
  const phase timeline[] = {{2, 959}, {1, 481}, {2, 959}, {1, 481}, {2, 959}, {99, 481}};
  for (const phase& p : timeline) {
    SCOPED_TRACE(p.mode_after);
    EXPECT_EQ(run_until_mode(body, p.mode_after, 2000), p.frames);
  }
  EXPECT_EQ(body->FF2, 3);
  int left = 0;
  while (body->STATE == LIVE && left < 2000) {
    frame();
    clear_bullets();
    ++left;
  }
  EXPECT_EQ(body->STATE, GRAVE);
  frame();
  // The parts went with it, none exploding.
  for (int spc : {TK_ST_05_130, TK_ST_05_131, TK_ST_05_132, TK_ST_05_133})
    for (object_main* p : all(spc)) EXPECT_EQ(p->STATE, GRAVE) << spc;
}

TEST_F(midboss2_fixture, FanWaysAndBulletsFollowRank) {
  struct row {
    int R, H, ways, per_way;
  };
  const row rows[] = {{0, 0, 5, 2}, {100, 1, 15, 5}, {50, 0, 9, 3}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.R * 10 + c.H);
    SetUp();
    set_env(c.R, c.H);
    object_main* body = make_body();
    ASSERT_GT(run_until_mode(body, 1, 2000), 0);
    std::vector<std::pair<int, int>> fans;
    for (int f = 1; f <= 500; ++f) {
      const std::set<int> before = bullet_ids();
      frame();
      const int n = new_bullets(EB_WALL_HIT, before);
      if (n > 0) fans.push_back({f, n});
      clear_bullets();
    }
    // The counter starts at -120: the first fan at counter 60, then every 240 frames.
    ASSERT_EQ(fans.size(), 2u);
    EXPECT_EQ(fans[0].first, 180);
    EXPECT_EQ(fans[1].first, 420);
    EXPECT_EQ(fans[0].second, c.ways * c.per_way);
    TearDown();
  }
}

TEST_F(midboss2_fixture, KilledSidePieceSendsItsChainFlyingOutward) {
  object_main* body = make_body();
  ASSERT_GT(run_until_mode(body, 1, 2000), 0);
  object_main* side = all(TK_ST_05_130)[0];
  object_main* outer = nullptr;
  object_main* inner = nullptr;
  for (object_main* o : all(TK_ST_05_131))
    if (enemy_owner(*o) == side) outer = o;
  for (object_main* t : all(TK_ST_05_132))
    if (enemy_owner(*t) == side) inner = t;
  object_main* outer_turret = nullptr;
  for (object_main* t : all(TK_ST_05_132))
    if (enemy_owner(*t) == outer) outer_turret = t;
  ASSERT_TRUE(outer && inner && outer_turret);
  side->set_object_state(DEATH);
  std::map<object_main*, int> died;
  for (int f = 1; f <= 60; ++f) {
    frame();
    clear_bullets();
    for (object_main* p : {outer, inner, outer_turret})
      if (p->STATE != LIVE && died.count(p) == 0) died[p] = f;
  }
  EXPECT_EQ(died[outer], 21);
  EXPECT_EQ(died[inner], 21);
  // The outer turret sees its owner die in the same frame (it comes later in the pool).
  EXPECT_EQ(died[outer_turret], 41);
  EXPECT_EQ(body->STATE, LIVE);  // the body fights on with its other side
}

TEST_F(midboss2_fixture, RearPieceIsShootableOnlyAfterTheBodyDies) {
  object_main* body = make_body();
  ASSERT_GT(run_until_mode(body, 1, 2000), 0);
  object_main* rear = all(TK_ST_05_133)[0];
  EXPECT_EQ(rear->hit_flags, 0);
  EXPECT_EQ(rear->MODE, 1);
  body->set_object_state(DEATH);
  frame();
  EXPECT_EQ(rear->MODE, 99);
  EXPECT_EQ(rear->hit_flags, 2);
  // It darkens with the dying body: its brightness cap is the body's, its alpha its own.
  const float alpha = rear->alpha;
  int darker = 0;
  for (int f = 0; f < 120 && body->STATE == DEATH && rear->STATE == LIVE; ++f) {
    body->bright = 0.25f + 0.005f * static_cast<float>(f);
    body->alpha = 0.5f;
    frame();
    clear_bullets();
    EXPECT_EQ(rear->bright, body->bright) << f;
    EXPECT_EQ(rear->alpha, alpha) << f;
    darker += rear->bright < 1.0f ? 1 : 0;
  }
  EXPECT_GT(darker, 0);
}

}  // namespace
