// Stage-4 small enemies: turret directions and timing, the pop-up turret's cycle, the
// spawners' hoppers and divers, and the bullet-eating block.
#include "../support/stage1_fixture.h"
#include "objects/bullet_enemy.h"
#include "objects/efx.h"

namespace {

// Adds one helper to the stage-1 fixture, used wherever a test needs to know in which frame a fan
// or volley was launched.
class stage4_small : public stage1_fixture {
 protected:
  // Counts live enemy bullets before and after a single frame, so the result is what that frame
  // added less what it removed; it can be zero or negative when bullets leave in the same frame.
  int launched_next_frame() {
    const int before = bullets();
    frame();
    return bullets() - before;
  }
};

TEST_F(stage4_small, TurretDirectionComesFromThePlacement) {
  struct dir_case {
    int param;
    float angle;
  };
  // The cases expect a quarter turn for each 4 steps of the placement parameter, with 20 giving
  // the same facing as 4 and 255 the same as 0.
  const dir_case cases[] = {{255, 0.0f}, {0, 0.0f}, {4, pi_f / 2.0f}, {20, pi_f / 2.0f},
                            {8, pi_f}, {12, 1.5f * pi_f}};
  for (const dir_case& c : cases) {
    object_main* t = place(TK_ST_04_079, 0.0f, 0.0f, c.param);
    frame();
    EXPECT_NEAR(t->ANGLE, c.angle, 1e-5f) << c.param;
    EXPECT_EQ(t->hp, 200);
    // Freed so the next case's turret is the only one placed.
    t->STATE = EMPTY;
  }
}

TEST_F(stage4_small, RingTurretWaitsForTheScreenThenFiresOnItsInterval) {
  struct fire_case {
    int R, H, interval, fan;
  };
  // rows (R / 70) x 2 + 2H + 1, columns R / 30 + 6
  const fire_case cases[] = {{0, 0, 80, 6}, {75, 0, 80, 3 * 8}, {0, 1, 31, 3 * 6}};
  // Fan sizes by the formula above: R 0, H 0 gives 1 row of 6; R 75 gives rows 1 x 2 + 1 = 3 by
  // columns 2 + 6 = 8, so 24; H 1 gives 3 rows of 6, so 18. Hard mode also cuts the interval from
  // 80 to 31.
  for (const fire_case& c : cases) {
    for (object_main& o : play.enemy_pool)
      if (o.SPC == TK_ST_04_079) o.STATE = EMPTY;
    for (object_main& b : play.bullet_enemy_pool) b.STATE = EMPTY;
    set_env(c.R, c.H);
    // A layer far up keeps the turret in MODE 0 and unhittable; moving the layer to 0 below lets
    // it switch on the very next frame.
    layer->Y = -1000.0f;
    object_main* t = place(TK_ST_04_079, 0.0f, 0.0f, 4);
    t->ofs_x = 0.0f;
    t->ofs_y = 0.0f;
    frames(50);
    EXPECT_EQ(t->MODE, 0);  // still above -360
    EXPECT_EQ(t->hit_flags, 0);
    layer->Y = 0.0f;
    frame();
    EXPECT_EQ(t->MODE, 1);
    EXPECT_EQ(t->hit_flags, 1);
    int first = 0;
    // Frames are counted from the switch, so the first fan comes 30 frames later in every case:
    // rank and hard mode change the fan and the interval, not this delay.
    for (int f = 1; f <= 200 && first == 0; ++f)
      if (launched_next_frame() > 0) first = f;
    EXPECT_EQ(first, 30) << c.R << "/" << c.H;
    EXPECT_EQ(bullets(), c.fan);
    const int before = bullets();
    // One frame short of the interval adds nothing; the next frame adds exactly one more fan.
    frames(c.interval - 1);
    EXPECT_EQ(bullets(), before);
    frame();
    EXPECT_EQ(bullets(), before + c.fan);
    const std::vector<object_main*> shots = live_bullets();
    EXPECT_EQ(shots.back()->tail2, 300);
    EXPECT_EQ(shots.back()->FF3, 1);
  }
}

TEST_F(stage4_small, PopupTurretRisesFiresAndSinks) {
  object_main* t = place(TK_ST_04_080, 0.0f, 0.0f, 4);
  t->ofs_x = t->ofs_y = 0.0f;
  frame();
  EXPECT_EQ(t->hp, 100);
  EXPECT_FLOAT_EQ(t->FT2, -64.0f);
  EXPECT_EQ(t->hit_flags, 0);  // sunk: it cannot be hit
  int risen = 0;
  for (int f = 1; f <= 100 && t->MODE != 2; ++f) {
    frame();
    risen = f;
  }
  EXPECT_EQ(t->MODE, 2);
  EXPECT_GT(risen, 20);
  EXPECT_EQ(t->hit_flags, 1);
  // Firing lasts 208 - R / 2 frames at R 0, sinking 100.
  int firing = 0;
  // The count includes the frame on which MODE leaves 2, so 209 is 208 firing frames plus that
  // one; the 101 of sinking below likewise stands for 100.
  while (t->MODE == 2 && firing < 400) {
    frame();
    firing += 1;
  }
  EXPECT_EQ(firing, 209);
  int sunk = 0;
  while (t->MODE == 3 && sunk < 400) {
    frame();
    sunk += 1;
  }
  EXPECT_EQ(sunk, 101);
  EXPECT_LT(t->FT2, 0.0f);
}

TEST_F(stage4_small, SpawnersReleaseTheirCraftOnOnePointAndDie) {
  struct spawn_case {
    int spawner, part, count, fire_start;
  };
  // Each spawner makes all its parts in its first frame, and every part carries the count in FF1
  // and starts its fire counter at the listed value.
  const spawn_case cases[] = {{TK_ST_04_081, TK_ST_04_082, 4, -92}, {TK_ST_04_083, TK_ST_04_084, 5, -15}};
  for (const spawn_case& c : cases) {
    object_main* s = place(c.spawner, 100.0f, 0.0f);
    frame();
    EXPECT_EQ(s->sheet, nullptr);
    EXPECT_EQ(count(c.part), c.count);
    object_main* first = find(c.part, 0);
    object_main* last = find(c.part, c.count - 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fire_counter, c.fire_start);
    EXPECT_EQ(first->hp, 40);
    EXPECT_EQ(first->FF1, c.count);
    EXPECT_EQ(last->FF1, c.count);
    // Seven frames after the set-up the spawner has left LIVE, and eight more take it to GRAVE or
    // EMPTY.
    frames(7);
    EXPECT_NE(s->STATE, LIVE);
    frames(8);
    EXPECT_TRUE(s->STATE == GRAVE || s->STATE == EMPTY);
  }
}

TEST_F(stage4_small, HoppersSpreadApartAndFall) {
  place(TK_ST_04_081, 0.0f, 0.0f);
  frame();
  object_main* a = find(TK_ST_04_082, 0);
  object_main* b = find(TK_ST_04_082, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Both hoppers start at one X and must be more than 10 apart after 30 frames.
  EXPECT_FLOAT_EQ(a->X, b->X);
  const float y0 = a->Y;
  frames(30);
  EXPECT_GT(distance(a->X, a->Y, b->X, b->Y), 10.0f);
  EXPECT_GT(a->Y, y0);  // gravity
}

TEST_F(stage4_small, DiverHoversThenFallsAndFires) {
  object_main* s = place(TK_ST_04_083, 0.0f, -300.0f);
  frame();
  object_main* d = find(TK_ST_04_084, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->hit_flags, 1);
  (void)s;
  int hover = 0;
  while (d->MODE == 0 && hover < 200) {
    frame();
    hover += 1;
  }
  EXPECT_EQ(hover, 100);  // 101 hovering frames, the first being its set-up frame
  // Fire counter -15 at its argument 5: the first fan 45 frames into the fall.
  int first = 0;
  for (int f = 1; f <= 200 && first == 0; ++f)
    if (launched_next_frame() > 0) first = f;
  EXPECT_EQ(first, 45);
}

TEST_F(stage4_small, BlockEatsBulletsOnEveryFourthFrameAndDropsNothing) {
  object_main* blk = place(TK_ST_04_093, 0.0f, 0.0f);
  blk->ofs_x = blk->ofs_y = 0.0f;
  frame();
  EXPECT_EQ(blk->hp, 500);
  EXPECT_EQ(blk->score_value, 0);
  object_main* b = play.create_main(BULLETENEMY, EB_NORMAL);
  ASSERT_NE(b, nullptr);
  b->STATE = LIVE;
  b->X = 10.0f;
  b->Y = 0.0f;
  b->hit_r = 8.0f;
  int eaten_at = 0;
  // eaten_at is the block's own CNT when the bullet stops being LIVE; four frames always include
  // one where CNT is a multiple of 4.
  for (int f = 1; f <= 4 && eaten_at == 0; ++f) {
    frame();
    if (b->STATE != LIVE) eaten_at = blk->CNT;
  }
  EXPECT_EQ(eaten_at % 4, 0);
  EXPECT_GT(eaten_at, 0);
  // Drops set by hand are cleared again within one frame, so the block drops nothing.
  blk->drops[0] = 3;
  frame();
  EXPECT_EQ(blk->drops[0], 0);
  blk->set_object_state(DEATH);
  // One frame after DEATH the block is already a grave, having left five shell effects.
  frame();
  EXPECT_EQ(blk->STATE, GRAVE);
  EXPECT_EQ(efx(EFX_EXP_SHELL), 5);
}

}  // namespace
