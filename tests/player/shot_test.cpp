// Player shots: flight, decays, fades, leaving the view, and hits with their score.
#include <gtest/gtest.h>

#include "core/math.h"
#include "objects/shot_friend.h"
#include "player_fixture.h"

namespace {

// Fixture with helpers that place a single shot and enemies for hit and flight tests.
class shots : public player_play {
 protected:
  // A shot as weapon firing leaves it: SET, facing up, at (0, 0).
  object_main* shot(int spc) {
    object_main* s = play.create_main(BULLETFRIEND, FB_DUMMY);
    s->SPC = spc;
    s->FF6 = spc;
    s->ANGLE = 1.5f * pi_f;
    // Z is one below screen_depth, and the enemies below sit at screen_depth.
    s->Z = screen_depth - 1.0f;
    return s;
  }
  // hp and hp_max are both 1000, so any damage shows as hp < 1000; flags and factor go into
  // hit_flags and main_f1.
  object_main* enemy(float y, int flags, float factor = 1.0f) {
    object_main* e = play.create_main(ENEMY, 1);
    e->STATE = LIVE;
    e->hp = e->hp_max = 1000;
    e->Y = y;
    e->Z = screen_depth;
    e->hit_r = 4.0f;
    e->hit_flags = flags;
    e->main_f1 = factor;
    return e;
  }
};

// One hit outcome: the points booked, drop_base, whether hp fell, and how the shot ends.
struct hit_case {
  int flags;
  float factor;
  int points;     // SCORE_HIT booked
  int drop_base;
  bool damaged;
  int fade_style;  // -1: the shot flies on
};

// SPC 0 worth 1000 reaches the enemy on its fifth update: 1000 -> 750 -> 562.
TEST_F(shots, HitScoresThroughAddScore) {
  // flags 1 books 35 with drop_base 562. flags 3 halves both values (17, 281). flags 5 books 8
  // without damage and fades with style 0. factor 0.5 halves only the points. flags 4 and 8 let
  // the shot pass.
  const hit_case cases[] = {
      {1, 1.0f, 35, 562, true, 1},  {3, 1.0f, 17, 281, true, 1}, {5, 1.0f, 8, 0, false, 0},
      {1, 0.5f, 17, 562, true, 1},  {4, 1.0f, 0, 0, false, -1},  {8, 1.0f, 0, 0, false, -1},
  };
  set_weapon(0, 1, 99, 10, 1000, 0);
  for (const hit_case& c : cases) {
    // Each case rebuilds the pools and clears run_tally, so the points are read for that case
    // alone.
    play.destroy_pools();
    play.build_pools();
    play.cam().parent = &play;
    play.run_tally = score_tally{};
    object_main* e = enemy(-200.0f, c.flags, c.factor);
    object_main* s = shot(FB_ANOP_OPTION);
    // After four updates the shot has not yet reached the enemy at Y -200, and hp is untouched.
    step(4);
    EXPECT_EQ(s->STATE, LIVE);
    EXPECT_EQ(e->hp, 1000);
    step();
    EXPECT_EQ(play.run_tally.v[0], c.points) << c.flags << " " << c.factor;
    EXPECT_EQ(e->drop_base, c.drop_base) << c.flags;
    EXPECT_EQ(e->hp < 1000, c.damaged) << c.flags;
    if (c.fade_style < 0) {
      EXPECT_EQ(s->STATE, LIVE);
    } else {
      EXPECT_EQ(s->STATE, DEATH);
      EXPECT_EQ(s->FF1, c.fade_style);
    }
  }
}

// A damaging hit (flags 1) sets sound 1 to 0.9; a flags 5 hit sets sound 78 to 0.7. The first
// enemy is emptied so that the second shot meets the new one.
TEST_F(shots, HitSounds) {
  set_weapon(0, 1, 99, 10, 1000, 0);
  object_main* first = enemy(-40.0f, 1);
  shot(FB_ANOP_OPTION);
  step();
  EXPECT_FLOAT_EQ(play.sound_table[1].factor, 0.9f);
  first->STATE = EMPTY;
  enemy(-40.0f, 5);
  shot(FB_ANOP_OPTION);
  step();
  EXPECT_FLOAT_EQ(play.sound_table[78].factor, 0.7f);
}

// Enemy a is created first and so sits in the earlier slot; only a takes damage, and the piercing
// shot's hp drops to 7.
TEST_F(shots, OnlyTheFirstEnemyInSlotOrderIsHit) {
  object_main* a = enemy(-40.0f, 1);
  object_main* b = enemy(-40.0f, 1);
  object_main* s = shot(FB_MG_PIERCE);
  step();
  EXPECT_LT(a->hp, 1000);
  EXPECT_EQ(b->hp, 1000);
  EXPECT_EQ(s->hp, 7);
}

// The first contact and six more leave the shot LIVE; the eighth puts it in DEATH. The enemy is
// moved 36 ahead before each frame so that a contact happens.
TEST_F(shots, PiercingShotFadesOnItsEighthContact) {
  object_main* e = enemy(-40.0f, 1);
  object_main* s = shot(FB_MG_PIERCE);
  step();
  for (int i = 0; i < 6; ++i) {
    e->Y = s->Y - 36.0f;  // keep the enemy ahead of the shot
    step();
    EXPECT_EQ(s->STATE, LIVE) << i;
  }
  e->Y = s->Y - 36.0f;
  step();
  EXPECT_EQ(s->STATE, DEATH);
}

// Row 0 with damage 1000 gives power 1000 on the first update, and power is down to 256 by CNT 4.
TEST_F(shots, DamageAbove256FallsAtTheFirstDecay) {
  set_weapon(0, 1, 99, 1000, 0, 0);
  object_main* s = shot(FB_ANOP_OPTION);
  step();
  EXPECT_EQ(s->power, 1000);
  step(3);
  EXPECT_EQ(s->power, 256);  // CNT 4
}

// At 60 per frame, GRAVE lasts from update 8 through update 12, and the slot is EMPTY on update
// 13.
TEST_F(shots, LeavingTheViewVanishesWithoutFade) {
  object_main* s = shot(FB_MG_02);  // 60 a frame
  std::vector<int> states;
  for (int f = 0; f < 16; ++f) {
    step();
    states.push_back(s->STATE);
  }
  // The view check comes before the move: Y -360 still passes on the 7th update, -420
  // fails on the 8th; the rest of that flight step counts CNT once more.
  EXPECT_EQ(states[6], LIVE);
  EXPECT_EQ(states[7], GRAVE);
  EXPECT_EQ(states[11], GRAVE);
  EXPECT_EQ(states[12], EMPTY);
}

TEST_F(shots, FadesLastEightUpdates) {
  for (int style : {0, 1}) {
    object_main* s = shot(FB_ANOP_MAIN);
    step();
    s->set_object_state(DEATH);
    s->FF1 = style;
    int updates = 0;
    while (s->STATE == DEATH && updates < 20) {
      step();
      ++updates;
    }
    EXPECT_EQ(updates, 8) << style;
    EXPECT_EQ(s->STATE, GRAVE);
    EXPECT_FLOAT_EQ(s->alpha, style == 0 ? 0.0f : 0.5f);
  }
}

// Starting at Y 300, FB_MG_01 reaches DEATH on its 13th update, with anim_frame 9.
TEST_F(shots, ShrinkingShotEndsOnItsThirteenthUpdate) {
  object_main* s = shot(FB_MG_01);
  s->Y = 300.0f;
  int updates = 0;
  while ((s->STATE == LIVE || s->STATE == SET) && updates < 30) {
    step();
    ++updates;
  }
  EXPECT_EQ(updates, 13);
  EXPECT_EQ(s->STATE, DEATH);
  EXPECT_EQ(s->anim_frame, 9);  // the fade began in the same call
}

// The first update uses sheet_row 0 with blend 1; the second takes row 3's sprite_row of 7 with
// blend 0.
TEST_F(shots, MuzzleLookThenFlyingLook) {
  set_weapon(3, 1, 99, 1, 10, 7);
  object_main* s = shot(FB_ANOP_MAIN);
  step();
  EXPECT_EQ(s->sheet_row, 0);
  EXPECT_EQ(s->blend_kind, 1);
  step();
  EXPECT_EQ(s->sheet_row, 7);
  EXPECT_EQ(s->blend_kind, 0);
  EXPECT_EQ(s->name, "FB_ANOP_MAIN");
}

// Damage 7 with shot_boost set is expected as 107, scaled by equipment_bonus(0) percent; row 13's
// FB_NOKUNDHI_MAIN keeps exactly 7.
TEST_F(shots, PowerTakesTheDebugBoostAndEquipmentBonus) {
  set_weapon(3, 1, 99, 7, 10, 0);
  play.shot_boost = 1;
  object_main* s = shot(FB_ANOP_MAIN);
  step();
  EXPECT_EQ(s->power, 107 * play.equipment_bonus(0) / 100);
  set_weapon(13, 1, 99, 7, 10, 0);
  object_main* n = shot(FB_NOKUNDHI_MAIN);
  step();
  EXPECT_EQ(n->power, 7);  // no bonus, no boost
}

// SPC 22 has no behaviour, so after five steps the shot is still SET at Y 0.
TEST_F(shots, ShotWithoutBehaviourStaysSet) {
  object_main* s = shot(22);
  step(5);
  EXPECT_EQ(s->STATE, SET);
  EXPECT_FLOAT_EQ(s->Y, 0.0f);
}

}  // namespace
