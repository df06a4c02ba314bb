// The preview's target: it cannot be worn down and weaves in a small box at the top.
#include <algorithm>

#include "core/math.h"
#include "enemies/enemy_frame.h"
#include "preview_fixture.h"

namespace {

using preview_target = preview_fixture;

TEST_F(preview_target, SetUpValues) {
  stand_up(false);
  frames(2);
  object_main* t = target();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->STATE, LIVE);
  EXPECT_EQ(t->hp, 1000000);
  EXPECT_EQ(t->score_value, 0);
  EXPECT_EQ(t->hit_flags, 1);
  EXPECT_FLOAT_EQ(t->hit_r, 110.0f);
  EXPECT_EQ(t->proj_mode, 1);
  EXPECT_EQ(t->main_aux16, 3);
  EXPECT_EQ(t->explosion_sound, 10);
  EXPECT_FLOAT_EQ(t->push_step, 1.0f);
  EXPECT_EQ(t->gauge_value, 0);
  EXPECT_FLOAT_EQ(t->ofs_x, 0.0f);
  EXPECT_FLOAT_EQ(t->ofs_y, -256.0f);
  EXPECT_FLOAT_EQ(t->ANGLE, pi_f / 2.0f);
  for (int d : t->drops) EXPECT_EQ(d, 0);
  // Its first LIVE frame ran with the set-up: one step from (0, -256), speed eased from 8.
  EXPECT_FLOAT_EQ(t->FT1, 7.9f);
}

TEST_F(preview_target, HitsNeverWearItDown) {
  stand_up();
  int hit_frames = 0;
  for (int frame = 1; frame <= 1200; ++frame) {
    frames(1);
    object_main* t = target();
    if (frame < 2) continue;
    ASSERT_NE(t, nullptr) << frame;
    ASSERT_EQ(t->STATE, LIVE) << frame;
    // Shots hit after the enemies' update: at most one frame of damage shows.
    if (t->hp < t->hp_max) ++hit_frames;
    ASSERT_GT(t->hp, t->hp_max - 10000) << frame;
  }
  EXPECT_GT(hit_frames, 0);  // the demonstration does hit it

  object_main* t = target();
  t->hp = 0;
  t->flash = 0;
  update_enemy(*t);
  EXPECT_EQ(t->hp, 1000000);
  EXPECT_EQ(t->STATE, LIVE);
}

TEST_F(preview_target, SteeringStaysInItsBox) {
  stand_up(false);
  frames(2);
  object_main* t = target();
  ASSERT_NE(t, nullptr);
  float min_x = t->X, max_x = t->X, min_y = t->Y, max_y = t->Y;
  const float z = t->Z;
  for (int i = 0; i < 3000; ++i) {
    update_enemy(*t);
    min_x = std::min(min_x, t->X);
    max_x = std::max(max_x, t->X);
    min_y = std::min(min_y, t->Y);
    max_y = std::max(max_y, t->Y);
    // Set up at 8, its cap eases to 2 by 0.1 a frame.
    if (i >= 70) {
      ASSERT_LE(t->SPEED, 2.0f + 1e-4f) << i;
    }
    ASSERT_FLOAT_EQ(t->Z, z);
  }
  // It weaves between x = +-128 and y = -288..-224 with a little overshoot.
  EXPECT_GT(min_x, -200.0f);
  EXPECT_LT(max_x, 200.0f);
  EXPECT_GT(min_y, -340.0f);
  EXPECT_LT(max_y, -170.0f);
  EXPECT_LT(min_x, -64.0f);
  EXPECT_GT(max_x, 64.0f);
  EXPECT_LT(max_y - min_y, 170.0f);
  EXPECT_GT(max_y - min_y, 16.0f);
}

// Were it ever killed, it would burst as a common wreck and end in the grave.
TEST_F(preview_target, KilledTargetExplodesAndEnds) {
  stand_up(false);
  frames(2);
  object_main* t = target();
  ASSERT_NE(t, nullptr);
  t->set_object_state(DEATH);
  for (int i = 0; i < 400 && t->STATE == DEATH; ++i) update_enemy(*t);
  EXPECT_TRUE(t->STATE == GRAVE || t->STATE == EMPTY);
}

}  // namespace
