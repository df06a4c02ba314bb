// The stage-5 boss's body: its set-up, the first phase's cycle of spirals, dashes and
// fans, the change to the second phase when the breast dies, and the laser star.
#include <vector>

#include "bosses_fixture.h"
#include "enemies/enemy_kinds.h"
#include "objects/bullet_enemy.h"

namespace {

class boss5_fixture : public stage5_boss_fixture {
 protected:
  object_main* make_body() { return make_enemy(TK_ST_05_BOSS); }
  int count_bullets(int spc) {
    int n = 0;
    for (const object_main& b : play.bullet_enemy_pool) n += (b.STATE != EMPTY && b.SPC == spc) ? 1 : 0;
    return n;
  }
  object_main* breast(object_main* body) { return body->plist1[0].main(); }
};

TEST_F(boss5_fixture, SetsUpWithoutAGaugeAndMakesItsBreast) {
  struct row {
    int R, H, hp;
  };
  const row rows[] = {{0, 0, 12000}, {100, 0, 17000}, {50, 1, 18500}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.R * 10 + c.H);
    SetUp();
    set_env(c.R, c.H);
    object_main* body = make_body();
    frame();
    EXPECT_EQ(body->hp_max, c.hp);
    EXPECT_EQ(body->hit_flags, 0);
    EXPECT_EQ(body->score_value, 70000);
    ASSERT_EQ(body->plist1.size(), 16u);
    ASSERT_NE(breast(body), nullptr);
    EXPECT_EQ(breast(body)->SPC, TK_ST_05_BOSS_BREAST);
    EXPECT_FLOAT_EQ(body->FT9, 0.5f);
    EXPECT_FLOAT_EQ(breast(body)->FT9, 0.5f);  // the parts copy the fade factor
    ASSERT_FALSE(body->plist2.empty());
    EXPECT_EQ(body->plist2[0].main(), body);
    TearDown();
  }
}

TEST_F(boss5_fixture, FirstPhaseCyclesSpiralsDashesAndFans) {
  object_main* body = make_body();
  EXPECT_EQ(run_until_mode(body, 1, 1000), 241);
  EXPECT_EQ(body->fire_counter, -240);
  EXPECT_EQ(run_until_mode(body, 2, 1000), 721);
  EXPECT_FLOAT_EQ(body->FT3, 1.0f);
  // Two dashes of 121 + 61 + 121 counter frames; the dash sign flips after each.
  std::vector<float> signs;
  int frames_in_2 = 0;
  while (body->MODE == 2 && frames_in_2 < 2000) {
    frame();
    clear_bullets();
    ++frames_in_2;
    if (signs.empty() || signs.back() != body->FT3) signs.push_back(body->FT3);
  }
  EXPECT_EQ(frames_in_2, 2 * (121 + 61 + 121));
  EXPECT_EQ(signs, (std::vector<float>{1.0f, -1.0f, 1.0f}));
  ASSERT_EQ(body->MODE, 3);
  // MODE 3: twenty fan volleys (the counter moves by two a frame), then back to MODE 1.
  int volleys = 0;
  int frames_in_3 = 0;
  while (body->MODE == 3 && frames_in_3 < 2000) {
    frame();
    volleys += count_bullets(EB_NORMAL) > 0 ? 1 : 0;
    clear_bullets();
    ++frames_in_3;
  }
  EXPECT_EQ(volleys, 20);
  EXPECT_NEAR(frames_in_3, 124 + 211 + 31, 2);
  EXPECT_EQ(body->MODE, 1);
  EXPECT_EQ(body->FF2, 1);
  EXPECT_EQ(body->fire_counter, 1);  // the next MODE 1 skips its big sign
  EXPECT_FLOAT_EQ(body->FT3, 0.0f);
  EXPECT_EQ(body->hit_flags, 0);
}

TEST_F(boss5_fixture, BreastLossStartsTheSecondPhase) {
  object_main* body = make_body();
  ASSERT_EQ(run_until_mode(body, 1, 1000), 241);
  frames(100);
  breast(body)->set_object_state(DEATH);
  frame();
  EXPECT_EQ(body->MODE, 8);
  EXPECT_EQ(body->hit_flags, 5);  // shots glance off while it recovers
  EXPECT_EQ(run_until_mode(body, 9, 1000), 420);  // the frame of the loss counted 1
  EXPECT_EQ(body->hit_flags, 1);
  EXPECT_EQ(body->fire_counter, -60);
  EXPECT_EQ(run_until_mode(body, 10, 1000), 601);
  EXPECT_EQ(body->STATE, LIVE);
}

TEST_F(boss5_fixture, LaserStarCountFollowsRankAndEndsWithTheMode) {
  struct row {
    int R, H, lasers;
  };
  const row rows[] = {{0, 0, 7}, {100, 1, 14}, {60, 0, 9}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.R * 10 + c.H);
    SetUp();
    set_env(c.R, c.H);
    object_main* body = make_body();
    frame();
    breast(body)->set_object_state(DEATH);
    ASSERT_GT(run_until_mode(body, 10, 3000), 0);
    // Counter -120: the star comes at counter 180.
    for (int f = 0; f < 300; ++f) {
      frame();
      for (object_main& b : play.bullet_enemy_pool)
        if (b.STATE != EMPTY && b.SPC != EB_LASER_BAR_3) b.STATE = EMPTY;
    }
    int held = 0;
    for (size_t i = 1; i < body->plist1.size(); ++i) held += body->plist1[i].main() != nullptr ? 1 : 0;
    EXPECT_EQ(held, c.lasers);
    EXPECT_EQ(count_bullets(EB_LASER_BAR_3), c.lasers);
    EXPECT_EQ(run_until_mode(body, 9, 1000), 181);
    for (size_t i = 1; i < body->plist1.size(); ++i) EXPECT_EQ(body->plist1[i].main(), nullptr);
    EXPECT_EQ(body->FF2, 1);
    TearDown();
  }
}

}  // namespace

namespace {

// The whole fight with every part and bullet left to run: the first phase's cycles, the
// breast's destruction and the skeleton flying apart, the second phase, and the start of
// the body's destruction.
TEST_F(boss5_fixture, TheWholeFightRunsThroughBothPhases) {
  object_main* body = make_body();
  player->X = 0.0f;
  player->Y = 300.0f;
  for (int f = 0; f < 3000; ++f) frame();
  EXPECT_GE(body->FF2, 1);  // at least one cycle of the first phase
  object_main* breast = body->plist1[0].main();
  ASSERT_NE(breast, nullptr);
  breast->set_object_state(DEATH);
  int f = 0;
  while (body->MODE != 10 && f < 3000) {
    frame();
    ++f;
  }
  EXPECT_EQ(body->MODE, 10);
  // Nothing of the skeleton is left.
  for (int spc = TK_ST_05_BOSS_WAIST; spc <= TK_ST_05_BOSS_BP; ++spc) EXPECT_EQ(count(spc), 0) << spc;
  frames(300);
  // Its destruction runs (the clear jingle it ends with needs the program's sound files,
  // which the stage runs in a window cover).
  body->set_object_state(DEATH);
  frames(200);
  EXPECT_EQ(body->STATE, DEATH);
}

}  // namespace
