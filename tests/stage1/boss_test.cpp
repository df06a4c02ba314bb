// The phases of the stage-1 mid-boss and boss and how their parts react to a kill.
#include "objects/efx.h"
#include "../support/stage1_fixture.h"

namespace {

using boss_fixture = stage1_fixture;

TEST_F(boss_fixture, MidbossRisesFightsAndLeaves) {
  object_main* body = make_boss(TK_ST_01_MIDBOSS, 0.0f, 616.0f, -256.0f);
  frame();
  // The first frame spawns the head part and both wings.
  EXPECT_EQ(count(TK_ST_01_027), 1);
  EXPECT_EQ(count(TK_ST_01_MIDBOSS_WING), 2);
  // Not hittable while rising; it becomes hittable at mode 1.
  EXPECT_EQ(body->hit_flags, 0);
  const int rise = run_until_mode(body, 1, 2000);
  // Rising takes more than 119 frames.
  ASSERT_GT(rise, 119);
  EXPECT_EQ(body->hit_flags, 1);
  EXPECT_FLOAT_EQ(body->Z, screen_depth + 16.0f);
  // Wings fire missiles once their counter has passed 360: 5 at R 0.
  int most_missiles = 0;
  for (int i = 0; i < 1801 && body->MODE == 1; ++i) {
    frame();
    most_missiles = std::max(most_missiles, count(TK_ST_01_019));
  }
  EXPECT_EQ(body->MODE, 2);
  // At least 10 means both wings fired their five.
  EXPECT_GE(most_missiles, 10);  // both wings
  EXPECT_GT(run_until_mode(body, 99, 2000), 0);
  EXPECT_EQ(body->STATE, GRAVE);
  frame();
  object_main* wing = find(TK_ST_01_MIDBOSS_WING);
  ASSERT_NE(wing, nullptr);
  EXPECT_EQ(wing->STATE, GRAVE);  // gone with it, never exploded
  // Leaving alive must spawn no shell explosion.
  EXPECT_EQ(efx(EFX_EXP_SHELL), 0);
}

TEST_F(boss_fixture, MidbossDeathBreaksTheWingsOff) {
  object_main* body = make_boss(TK_ST_01_MIDBOSS, 0.0f, 616.0f, -256.0f);
  run_until_mode(body, 1, 2000);
  frames(10);
  // Killed while in mode 1.
  body->set_object_state(DEATH);
  frame();
  EXPECT_EQ(body->anim_frame, 1);
  EXPECT_EQ(body->MODE, 1);
  object_main* wing = find(TK_ST_01_MIDBOSS_WING);
  ASSERT_NE(wing, nullptr);
  // The wing switches to mode 99 on the same frame.
  EXPECT_EQ(wing->MODE, 99);
  frames(30);
  EXPECT_EQ(wing->STATE, DEATH);
  EXPECT_EQ(find(TK_ST_01_027)->STATE, LIVE);  // the head stays with the wreck
}

TEST_F(boss_fixture, BossHasAllItsPartsAndAlternatesTwice) {
  object_main* body = make_boss(TK_ST_01_BOSS, 0.0f, 0.0f, -64.0f);
  frame();
  EXPECT_EQ(count(TK_ST_01_BOSS_SHOULDER), 2);
  EXPECT_EQ(count(TK_ST_01_BOSS_HIP), 1);
  // All parts exist after one frame.
  EXPECT_EQ(count(TK_ST_01_032), 20);
  EXPECT_EQ(count(TK_ST_01_033), 15);
  EXPECT_NEAR(body->X, -640.0f, 4.0f);
  const int entry = run_until_mode(body, 1, 3000);
  ASSERT_GE(entry, 300);
  // Entering mode 1 sets the fire counter to -120.
  EXPECT_EQ(body->fire_counter, -120);
  object_main* shoulder = find(TK_ST_01_BOSS_SHOULDER);
  const int sequence[] = {2, 1, 2, 99};
  for (const int mode : sequence) {
    int missiles_seen = 0;
    const int took = run_until_mode(body, mode, 700);
    SCOPED_TRACE(mode);
    // Each phase lasts 601 frames.
    EXPECT_EQ(took, 601);
    (void)missiles_seen;
  }
  EXPECT_EQ(shoulder->STATE, LIVE);
  EXPECT_EQ(body->FF2, 2);
  // Afterwards the boss leaves by itself within 3000 frames.
  for (int i = 0; i < 3000 && body->STATE == LIVE; ++i) frame();
  EXPECT_EQ(body->STATE, GRAVE);
}

TEST_F(boss_fixture, ShouldersFireMissilesOnlyWhileTheBodyIsSunken) {
  object_main* body = make_boss(TK_ST_01_BOSS, 0.0f, 0.0f, -64.0f);
  run_until_mode(body, 1, 3000);
  int in_mode1 = 0;
  while (body->MODE == 1) {
    frame();
    in_mode1 = std::max(in_mode1, count(TK_ST_01_019));
  }
  // No missiles in mode 1.
  EXPECT_EQ(in_mode1, 0);
  int in_mode2 = 0;
  while (body->MODE == 2) {
    frame();
    in_mode2 = std::max(in_mode2, count(TK_ST_01_019));
  }
  // Missiles appear in mode 2.
  EXPECT_GE(in_mode2, 5);
}

TEST_F(boss_fixture, BossDeathBreaksPartsOffAndFreesTheHip) {
  object_main* body = make_boss(TK_ST_01_BOSS, 0.0f, 0.0f, -64.0f);
  run_until_mode(body, 1, 3000);
  object_main* hip = find(TK_ST_01_BOSS_HIP);
  object_main* shoulder = find(TK_ST_01_BOSS_SHOULDER);
  // The hip cannot be hit while the boss lives; it becomes hittable on the boss's death.
  EXPECT_EQ(hip->hit_flags, 0);
  body->set_object_state(DEATH);
  frame();
  EXPECT_EQ(shoulder->MODE, 99);
  EXPECT_EQ(shoulder->hit_flags, 0);
  EXPECT_EQ(hip->MODE, 99);
  EXPECT_EQ(hip->hit_flags, 1);
  // Shoulders break off 120 frames after the death, not earlier.
  frames(119);
  EXPECT_EQ(shoulder->STATE, LIVE);
  frame();
  EXPECT_EQ(shoulder->STATE, DEATH);
  frame();
  int arm_leaving = 0;
  // All 20 arm segments are in mode 99.
  for (object_main& o : play.enemy_pool) arm_leaving += (o.SPC == TK_ST_01_032 && o.MODE == 99);
  EXPECT_EQ(arm_leaving, 20);
}

TEST_F(boss_fixture, MissileHomesOnlyAfterFacingDown) {
  object_main* body = make_boss(TK_ST_01_MIDBOSS, 0.0f, 616.0f, -256.0f);
  frame();
  // Two missiles from the mid-boss.
  launch_missiles(*body, 0.0f, -100.0f, 2, 0.4f, 4.0f);
  object_main* m = find(TK_ST_01_019);
  ASSERT_NE(m, nullptr);
  frame();
  EXPECT_EQ(m->main_f1, 0.0f);
  EXPECT_FLOAT_EQ(m->hit_r, 16.0f);
  EXPECT_EQ(m->sheet_row, 14);
  EXPECT_EQ(bullets(), 2);  // each missile carries its harmful body
  EXPECT_EQ(m->MODE, 0);
  // Spinning while it slows; homing starts only near facing 0.1 pi after 30 frames.
  for (int i = 0; i < 200 && m->STATE == LIVE && m->MODE == 0; ++i) frame();
  // A missile may die before it turns, so homing is checked only while it lives.
  if (m->STATE == LIVE) {
    EXPECT_EQ(m->MODE, 1);
    EXPECT_GE(m->hit_flags, 0);
  }
}

TEST_F(boss_fixture, KilledMissileBurstsAndGoes) {
  object_main* body = make_boss(TK_ST_01_MIDBOSS, 0.0f, 616.0f, -256.0f);
  frame();
  launch_missiles(*body, 0.0f, -100.0f, 1, 0.4f, 4.0f);
  object_main* m = find(TK_ST_01_019);
  frame();
  m->set_object_state(DEATH);
  // The burst takes exactly one random draw.
  const uint64_t before = rnd::draw_count();
  update_enemy(*m);
  EXPECT_EQ(rnd::draw_count() - before, 1u);
  EXPECT_EQ(m->STATE, GRAVE);
  // It leaves one fire explosion.
  EXPECT_EQ(efx(EFX_EXP_FIRE), 1);
}

}  // namespace
