// The tutorial's enemies: their timelines, what they fire and what they report when they die.
#include <gtest/gtest.h>

#include "../support/stage1_fixture.h"
#include "enemies/enemy_kinds.h"
#include "enemies/tutorial/tutorial_enemies.h"
#include "objects/efx.h"
#include "play/stage.h"

namespace {

class TutorialEnemies : public stage1_fixture {
 protected:
  void SetUp() override {
    stage1_fixture::SetUp();
    register_tutorial_enemies();
    stage->SPC = SCENE_TUTORIAL;
  }
  object_main* spawn(int spc, float x, float y) {
    object_main* e = play.create_main(ENEMY, spc);
    EXPECT_NE(e, nullptr);
    e->X = x;
    e->Y = y;
    e->Z = screen_depth + 8.0f;
    e->target = stage;
    e->link0 = stage;
    e->link = stage;
    return e;
  }
  // Kills a LIVE enemy that has taken `score` of shot score, then runs its first DEATH frame.
  void kill(object_main* e, int score) {
    ASSERT_EQ(e->STATE, LIVE);
    e->drop_base = score;
    e->hp = 0;
    object_main* shot = make_friend(1, e->X, e->Y, 10);
    e->damage_enemy(shot);
    ASSERT_EQ(e->STATE, DEATH);
    frame();
  }
};

// What a dying enemy writes as the lesson's result: its shot score over its divisor.
TEST_F(TutorialEnemies, DyingEnemiesReportTheirShotScore) {
  struct report_case {
    int spc;
    int frames_first;  // frames before it can be struck
    int score;
    int reported;      // -1: writes nothing
  };
  const report_case cases[] = {
      {TK_TUTORIAL_195, 10, 2599, 25},
      {TK_TUTORIAL_196, 10, 2599, -1},
      {TK_TUTORIAL_197, 10, 2599, -1},
      {TK_TUTORIAL_MID_02, 10, 1000, 14},  // HP_MAX 700: over 70
      {TK_EX_BIG_02, 400, 3000, 20},        // over 150, once it has arrived
      {TK_EX_BIG_01, 400, 3000, 15},        // over 200
  };
  for (const report_case& c : cases) {
    SCOPED_TRACE(c.spc);
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    stage->FF2 = -1;
    object_main* e = spawn(c.spc, 100.0f, -300.0f);
    for (int i = 0; i < c.frames_first && e->MODE == 0; ++i) frame();
    ASSERT_NE(e->hit_flags, 0);
    kill(e, c.score);
    EXPECT_EQ(stage->FF2, c.reported);
    // Only the first death frame reports.
    stage->FF2 = -1;
    frames(3);
    EXPECT_EQ(stage->FF2, -1);
  }
}

TEST_F(TutorialEnemies, BigFliersComeFromTheSideAndLeaveUntouchedSilently) {
  stage->FF2 = -1;
  object_main* big1 = spawn(TK_EX_BIG_01, 200.0f, -680.0f);
  object_main* big2 = spawn(TK_EX_BIG_02, 200.0f, -104.0f);
  object_main* mid = spawn(TK_EX_BIG_02, 0.0f, -104.0f);
  frame();
  EXPECT_EQ(big1->X, -1600.0f + big1->XV);
  EXPECT_EQ(big2->X, 1000.0f + big2->XV);
  EXPECT_EQ(big1->hit_flags, 0);
  EXPECT_FLOAT_EQ(mid->X, mid->XV);  // created at 0: starts at 0 and heads for 0
  int arrived = -1;
  for (int f = 2; f < 400 && arrived < 0; ++f) {
    frame();
    if (big1->MODE == 1) arrived = f;
  }
  EXPECT_GE(arrived, 61);
  EXPECT_EQ(big1->hit_flags, 1);
  frames(200);
  EXPECT_NEAR(big1->X, 192.0f, 40.0f);  // it crossed the screen to its station
  frames(1500);
  EXPECT_EQ(big1->STATE, EMPTY);
  EXPECT_EQ(big2->STATE, EMPTY);
  EXPECT_EQ(stage->FF2, -1);
}

TEST_F(TutorialEnemies, SprayerSpraysFortyFourVolleysOfSeven) {
  object_main* e = spawn(TK_TUTORIAL_193, 300.0f, -1024.0f);
  frame();
  EXPECT_EQ(e->X - e->XV, 300.0f);
  EXPECT_EQ(e->hp, 50000);
  EXPECT_EQ(efx(EFX_SHOT_SIGN), 1);  // its sign shows from counter 1
  int volleys = 0;
  int before = bullets();
  int first = 0, last = 0;
  while (e->MODE == 0) {
    frame();
    const int now = bullets();
    if (now > before) {
      volleys += 1;
      EXPECT_EQ(now - before, 7);
      if (first == 0) first = e->fire_counter;
      last = e->fire_counter;
    }
    before = now;
  }
  EXPECT_EQ(volleys, 44);
  EXPECT_EQ(first, 124);
  EXPECT_EQ(last, 296);
  EXPECT_EQ(e->CNT, 0);
  // Then it climbs away.
  frames(200);
  EXPECT_EQ(e->STATE, EMPTY);
}

TEST_F(TutorialEnemies, PracticeTargetHoldsThenClimbsAway) {
  object_main* e = spawn(TK_TUTORIAL_195, 0.0f, -1024.0f);
  frames(361);
  EXPECT_EQ(e->MODE, 1);
  EXPECT_NEAR(e->Y, -288.0f, 64.0f);  // its station
  EXPECT_EQ(bullets(), 0);           // it never fires
  int freed = 0;
  for (int f = 1; f < 600 && e->STATE != EMPTY; ++f) {
    const float y = e->Y;
    frame();
    if (e->STATE != LIVE && freed == 0) {
      freed = f;
      EXPECT_LT(y + e->YV, -488.0f + 32.0f);
    }
  }
  EXPECT_GT(freed, 0);
}

TEST_F(TutorialEnemies, RammerChargesAndCannotBeShotDown) {
  player->X = 0.0f;
  player->Y = 300.0f;
  object_main* e = spawn(TK_TUTORIAL_192, -200.0f, -720.0f);
  e->hp = e->hp_max = 8000;
  frame();
  EXPECT_EQ(e->hp, 8000);
  EXPECT_EQ(e->hp_max, 20000);
  EXPECT_EQ(e->hit_flags, 5);
  frames(60);
  EXPECT_EQ(e->MODE, 1);
  float top = 0.0f;
  for (int f = 0; f < 200 && e->MODE == 1; ++f) {
    frame();
    top = std::max(top, e->SPEED);
  }
  EXPECT_EQ(top, 16.0f);
  ASSERT_EQ(e->MODE, 2);  // within 64 of the player
  frames(20);
  EXPECT_EQ(e->SPEED, 24.0f);
  frames(200);
  EXPECT_EQ(e->STATE, EMPTY);
}

}  // namespace
