// Stage-4 steered craft: when they can be hit, how long they fight, their salvos and lasers.
#include "../support/stage1_fixture.h"
#include "objects/bullet_enemy.h"

namespace {

class stage4_steered : public stage1_fixture {
 protected:
  int frames_in_mode(object_main* e, int mode, int limit) {
    int n = 0;
    while (e->MODE == mode && e->STATE == LIVE && n < limit) {
      frame();
      n += 1;
    }
    return n;
  }
  // A craft of kind `spc` alone in the pool, fighting on the play plane and facing down, its
  // fire counter at `counter`; the player far off to the right.
  object_main* fighting_craft(int spc, int H, int counter) {
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    set_env(0, H);
    object_main* e = place(spc, 0.0f, -200.0f);
    frame();
    e->MODE = 1;
    e->CNT = 0;
    e->X = 0.0f;
    e->Y = -200.0f;
    e->Z = screen_depth + 16.0f;
    e->ANGLE = pi_f / 2.0f;
    e->fire_counter = counter;
    player->X = 2000.0f;
    player->Y = -200.0f;
    return e;
  }
};

TEST_F(stage4_steered, RisingCraftFightsFourRankPlus180Frames) {
  struct fight_case {
    int spc, R, hp, fight;
  };
  const fight_case cases[] = {{TK_ST_04_MID_01, 0, 700, 181},
                              {TK_ST_04_MID_01, 100, 700, 581},
                              {TK_ST_04_BIG_02, 0, 2000, 241}};
  for (const fight_case& c : cases) {
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    set_env(c.R, 0);
    object_main* e = place(c.spc, 100.0f, -200.0f);
    frame();
    EXPECT_EQ(e->hp, c.hp);
    EXPECT_EQ(e->hit_flags, 0);  // not hittable while it rises
    EXPECT_EQ(e->GROUP, e->ID);
    const int rise = frames_in_mode(e, 0, 3000);
    EXPECT_GT(rise, 119) << c.spc;
    EXPECT_EQ(e->MODE, 1);
    EXPECT_EQ(e->hit_flags, 1);
    EXPECT_EQ(frames_in_mode(e, 1, 1000), c.fight) << c.spc << " R " << c.R;
    EXPECT_EQ(e->MODE, 2);
  }
}

TEST_F(stage4_steered, MapCraftBecomeHittableAsTheyComeIntoView) {
  struct view_case {
    int spc;
    float line;
  };
  const view_case cases[] = {{TK_ST_04_MID_01_F, -424.0f}, {TK_ST_04_BIG_01_F, -488.0f}};
  for (const view_case& c : cases) {
    layer->Y = -1000.0f;
    object_main* e = place(c.spc, 0.0f, -1000.0f);
    e->ofs_x = 0.0f;
    e->ofs_y = 0.0f;
    frame();
    EXPECT_EQ(e->hit_flags, 0);
    EXPECT_FLOAT_EQ(e->SCALE, e->PROJ);
    for (int i = 0; i < 2000 && e->MODE == 0; ++i) {
      layer->Y += 2.0f;
      frame();
    }
    EXPECT_EQ(e->MODE, 1);
    EXPECT_EQ(e->hit_flags, 1);
    EXPECT_GT(e->Y, c.line - 40.0f);
    EXPECT_EQ(e->fire_counter, -60);
    e->STATE = EMPTY;
  }
}

TEST_F(stage4_steered, BigCraftLasersLastSixtyFrames) {
  object_main* e = place(TK_ST_04_BIG_02, 0.0f, 0.0f);
  frame();
  frames_in_mode(e, 0, 3000);
  ASSERT_EQ(e->MODE, 1);
  e->X = 0.0f;
  e->Y = -200.0f;
  e->fire_counter = 59;
  frame();
  const int bars = count_live(play.bullet_enemy_pool, EB_LASER_BAR_3);
  EXPECT_EQ(bars, 2);
  ASSERT_EQ(e->plist1.size(), 2u);
  object_main* bar = e->plist1[1].main();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->FF9, 14);
  EXPECT_GT(bar->aux1, 0.0f);  // slot 1 is the muzzle at +alpha
  frames(59);
  EXPECT_NE(bar->STATE, DEATH);
  frame();
  EXPECT_EQ(bar->STATE, DEATH);
  EXPECT_EQ(e->plist1[1].main(), nullptr);
}

// The aim holds still only inside its window of the fire cycle. A counter still below zero
// (the first second after the craft comes into view) is in no window: it keeps turning.
TEST_F(stage4_steered, AimHoldsOnlyInsideItsWindowOfTheCycle) {
  struct aim_case {
    int spc, H;
    int counter;  // the fire counter before the frames watched
    float turn;   // its turn toward the player each frame (0: held)
  };
  const aim_case cases[] = {
      {TK_ST_04_MID_01_F, 0, -60, 0.015f}, {TK_ST_04_MID_01_F, 0, 70, 0.0f},
      {TK_ST_04_BIG_01_F, 1, -60, 0.005f}, {TK_ST_04_BIG_01_F, 1, 70, 0.0f},
      {TK_ST_04_BIG_02, 0, -60, 0.015f},   {TK_ST_04_BIG_02, 0, 70, 0.0f},
  };
  for (const aim_case& c : cases) {
    SCOPED_TRACE(c.spc * 1000 + c.counter);
    object_main* e = fighting_craft(c.spc, c.H, c.counter);
    for (int f = 0; f < 20; ++f) {
      const float before = e->ANGLE;
      frame();
      for (object_main& b : play.bullet_enemy_pool) b.STATE = EMPTY;
      ASSERT_EQ(e->MODE, 1);
      EXPECT_NEAR(angle_diff(e->ANGLE, before), c.turn, 1e-5f) << "fire counter " << e->fire_counter;
    }
  }
}

// The edges of the hold window, frame by frame: the aim turns at phase 60, holds from 61 to
// the last frame inside the window, and turns again on the window's end (100; 140 for the
// big craft with lasers), in the first cycle and a later one.
TEST_F(stage4_steered, AimWindowEdgesFrameByFrame) {
  struct edge_case {
    int spc, H;
    int cycle, hold_end;
    float turn;
  };
  const edge_case cases[] = {
      {TK_ST_04_MID_01, 0, 120, 100, 0.015f},
      {TK_ST_04_MID_01_F, 0, 120, 100, 0.015f},
      {TK_ST_04_BIG_01_F, 1, 120, 100, 0.005f},
      {TK_ST_04_BIG_02, 0, 180, 140, 0.015f},
  };
  for (const edge_case& c : cases) {
    for (int cycle_start : {0, c.cycle}) {
      for (int phase : {59, 60, 61, c.hold_end - 1, c.hold_end, c.hold_end + 1}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.spc << ", fire counter " << cycle_start + phase);
        // This frame counts the fire counter on to `phase`.
        object_main* e = fighting_craft(c.spc, c.H, cycle_start + phase - 1);
        frame();
        ASSERT_EQ(e->MODE, 1);
        ASSERT_EQ(e->fire_counter, cycle_start + phase);
        const bool held = phase > 60 && phase < c.hold_end;
        EXPECT_NEAR(angle_diff(e->ANGLE, pi_f / 2.0f), held ? 0.0f : c.turn, 1e-5f)
            << (held ? "held" : "turning");
      }
    }
  }
}

}  // namespace
