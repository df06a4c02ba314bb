// The stage-5 boss's arms: the chain on each side, their shielding until the fight starts,
// the damage they pass to the breast, and what is left when a shoulder is killed.
#include <vector>

#include "bosses_fixture.h"
#include "enemies/enemy_kinds.h"

namespace {

// Tests the stage-5 boss's arms with a fixture that makes the boss body and steps whole frames,
// clearing enemy bullets after each one. Each test makes the body and lets it build its parts over
// a few frames. It then finds the pieces by kind with all() and checks their hit flags, their
// owner links, the damage they pass to the breast, and how an arm chain dies. The damage test
// calls SetUp and TearDown for each row, so every case starts from a fresh play.
class arms_fixture : public stage5_boss_fixture {
 protected:
  object_main* make_body() { return make_enemy(TK_ST_05_BOSS); }
  void run(int n) {
    for (int i = 0; i < n; ++i) {
      frame();
      clear_bullets();
    }
  }
};

TEST_F(arms_fixture, TwoArmsOfFourPiecesShieldedUntilTheFight) {
  object_main* body = make_body();
  run(3);
  for (int spc : {TK_ST_05_BOSS_SHOULDER, TK_ST_05_BOSS_ARM_U, TK_ST_05_BOSS_ARM_F,
                  TK_ST_05_BOSS_HAND}) {
    ASSERT_EQ(count(spc), 2) << spc;
    const std::vector<object_main*> v = all(spc);
    EXPECT_NE(v[0]->flip_x, v[1]->flip_x) << spc;  // one arm on each side
    for (object_main* p : v) EXPECT_EQ(p->hit_flags, 5) << spc;
  }
  for (object_main* s : all(TK_ST_05_BOSS_SHOULDER))
    EXPECT_EQ(enemy_owner(*s), all(TK_ST_05_BOSS_BREAST)[0]);
  while (body->MODE == 0) run(1);
  run(1);
  for (int spc : {TK_ST_05_BOSS_SHOULDER, TK_ST_05_BOSS_ARM_U, TK_ST_05_BOSS_ARM_F,
                  TK_ST_05_BOSS_HAND})
    for (object_main* p : all(spc)) {
      EXPECT_EQ(p->hit_flags, 1) << spc;
      EXPECT_EQ(p->MODE, 1) << spc;
    }
}

TEST_F(arms_fixture, ASixthOfAnArmsDamageGoesToTheBreast) {
  struct row {
    const char* what;
    int spc;
    int breast_hp;
    int damage;
    int breast_after;
  };
  // A sixth of the damage passes on: 600 / 6 = 100, so 30000 becomes 29900, while 5 / 6 truncates
  // to 0. The rows at 101 and 102, and the hand rows at 50 and 1, pin what happens at the breast's
  // lowest hp.
  const row rows[] = {
      {"upper arm, 600", TK_ST_05_BOSS_ARM_U, 30000, 600, 29900},
      {"upper arm, breast at 101", TK_ST_05_BOSS_ARM_U, 101, 600, 101},
      {"upper arm, breast at 102", TK_ST_05_BOSS_ARM_U, 102, 600, 2},
      {"hand takes the breast to 0", TK_ST_05_BOSS_HAND, 50, 600, -50},
      {"hand stops at 1", TK_ST_05_BOSS_HAND, 1, 600, 1},
      {"shoulder, 5 is less than a sixth", TK_ST_05_BOSS_SHOULDER, 30000, 5, 30000},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.what);
    SetUp();
    make_body();
    run(3);
    object_main* breast = all(TK_ST_05_BOSS_BREAST)[0];
    object_main* piece = all(c.spc)[0];
    breast->hp = c.breast_hp;
    piece->hp -= c.damage;
    run(1);
    EXPECT_EQ(breast->hp, c.breast_after);
    EXPECT_EQ(breast->STATE, LIVE);  // only a hit on the breast kills it
    TearDown();
  }
}

TEST_F(arms_fixture, AKilledShoulderTakesItsArmToTheGraveWithoutExplosions) {
  object_main* body = make_body();
  while (body->MODE == 0) run(1);
  object_main* shoulder = all(TK_ST_05_BOSS_SHOULDER)[0];
  std::vector<object_main*> chain;
  object_main* owner = shoulder;
  // Walk the chain outward from one shoulder: each step keeps the first piece of the next kind
  // owned by the previous link.
  for (int spc : {TK_ST_05_BOSS_ARM_U, TK_ST_05_BOSS_ARM_F, TK_ST_05_BOSS_HAND})
    for (object_main* p : all(spc))
      if (enemy_owner(*p) == owner) {
        chain.push_back(p);
        owner = p;
        break;
      }
  ASSERT_EQ(chain.size(), 3u);
  shoulder->set_object_state(DEATH);
  bool exploded = false;
  // The 1000-frame cap makes a shoulder that never reaches GRAVE fail the assert below instead of
  // hanging the test.
  for (int f = 0; f < 1000 && shoulder->STATE != GRAVE; ++f) {
    run(1);
    for (object_main* p : chain) exploded = exploded || p->STATE == DEATH;
  }
  ASSERT_EQ(shoulder->STATE, GRAVE);
  // Give the rest of the chain a few frames to follow the shoulder into GRAVE.
  run(3);
  for (object_main* p : chain) EXPECT_EQ(p->STATE, GRAVE);
  EXPECT_FALSE(exploded);
  EXPECT_EQ(body->STATE, LIVE);
}

}  // namespace
