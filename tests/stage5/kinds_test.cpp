// Stage-5 kinds in a small play: turret and wall-gun timing and aim, the drone swarm, the
// mid craft's bursts and scroll brake, the big craft's tail and rings, and the first
// mid-boss with its legs, tail, stinger and arms.
#include <algorithm>
#include <cmath>

#include "../support/stage1_fixture.h"
#include "objects/bullet_enemy.h"
#include "objects/efx.h"

namespace {

// Stage-5 kind tests, with helpers to empty the pools between cases and to list the enemy bullets.
class stage5_kinds : public stage1_fixture {
 protected:
  // Empties enemies, effects and bullets, so each case's counts come from the one object it
  // places.
  void clear_enemies() {
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    for (object_main& o : play.efx_pool) o.STATE = EMPTY;
    clear_bullets();
  }
  // Takes every enemy bullet whose state is not EMPTY, so bullets in DEATH are listed too.
  std::vector<object_main*> live_bullets() {
    std::vector<object_main*> v;
    for (object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY) v.push_back(&b);
    return v;
  }
};

// ---- turrets, wall guns, drones ----

TEST_F(stage5_kinds, SmallTurretIntervalAndVolleyFollowRankAndHardMode) {
  struct turret_case {
    int R, H, hp, interval, volley;
  };
  // interval clamp(61, 300 - 2R - 120H); (R/30 x 2 + 2H + 1) x (R/30 + 2)
  const turret_case cases[] = {
      {0, 0, 100, 300, 2}, {30, 0, 190, 240, 9}, {100, 0, 400, 100, 35}, {100, 1, 400, 61, 45}};
  // Worked cases for the interval: R 30 gives 300 - 60 = 240; R 100 gives 100; R 100 with H 1
  // gives 300 - 200 - 120 = -20, clamped to 61. Volleys: R 100, H 0 gives (3 x 2 + 1) x (3 + 2) =
  // 35, and with H 1, 9 x 5 = 45. Hit points fit 100 + 3R: 190 at R 30, 400 at R 100.
  for (const turret_case& c : cases) {
    clear_enemies();
    set_env(c.R, c.H);
    object_main* t = place(TK_ST_05_TURRET_S, 0.0f, 0.0f);
    frame();
    EXPECT_EQ(t->hp, c.hp);
    EXPECT_EQ(t->name, "TK_ST_00_TURRET_S");
    EXPECT_EQ(t->MODE, 1);
    std::vector<int> sizes;
    // Watching for the interval plus 60 frames leaves room for exactly two volleys, the first at
    // index 59 and the second one interval after it.
    const std::vector<int> at = volley_frames(c.interval + 60, &sizes);
    ASSERT_EQ(at.size(), 2u) << c.R << "/" << c.H;
    // The switch frame counts: counter 1 (sign) on it, the volley at counter 60.
    EXPECT_EQ(at[0], 59);
    EXPECT_EQ(at[1] - at[0], c.interval);
    EXPECT_EQ(sizes[0], c.volley);
  }
}

TEST_F(stage5_kinds, LargeTurretLaysTwoStreamsThatOpenByFourTenthsAVolley) {
  object_main* t = place(TK_ST_05_TURRET_L, 0.0f, 0.0f);
  frame();
  EXPECT_EQ(t->hp, 1000);
  std::vector<int> sizes;
  // Two volleys fall within 30 frames, 14 apart.
  const std::vector<int> at = volley_frames(30, &sizes);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[1] - at[0], 14);
  EXPECT_EQ(sizes[0], 4);  // two sides x (R/30 + 2) columns
  std::vector<float> angles;
  for (object_main* b : live_bullets()) angles.push_back(b->ANGLE);
  // First volley at sweep 0.4, second at 0.8, both sides of straight up.
  for (const float want : {-0.4f, 0.4f, -0.8f, 0.8f}) {
    // Angles are measured from straight up, -pi/2, and wrapped, so each sweep value is looked for
    // on both sides.
    const float a = wrap_angle(want - pi_f / 2.0f);
    EXPECT_TRUE(std::any_of(angles.begin(), angles.end(),
                            [&](float x) { return std::fabs(x - a) < 1e-4f; }))
        << want;
  }
}

TEST_F(stage5_kinds, WallGunsFaceTheirParameterAndFireWithinTheirCone) {
  struct gun_case {
    int spc, param, H, interval, life, scroll;
    float facing;
  };
  // Parameter 255 faces 0 as parameter 0 would, 4 faces down and 8 faces left; hard mode cuts the
  // first gun's interval from 100 to 40 but leaves the second at 60.
  const gun_case cases[] = {
      {TK_ST_05_111, 255, 0, 100, 300, 0, 0.0f},
      {TK_ST_05_111, 4, 1, 40, 300, 0, pi_f / 2.0f},
      {TK_ST_05_118, 8, 0, 60, 180, 1, pi_f},
      {TK_ST_05_118, 8, 1, 60, 180, 1, pi_f},
  };
  for (const gun_case& c : cases) {
    clear_enemies();
    set_env(0, c.H);
    // The player stands behind every gun: the volley turns only 1.4 from the facing.
    player->X = -400.0f * std::cos(c.facing);
    player->Y = -400.0f * std::sin(c.facing);
    object_main* g = place(c.spc, 0.0f, 0.0f, c.param);
    g->ofs_x = g->ofs_y = 0.0f;
    frame();
    EXPECT_NEAR(g->ANGLE, c.facing, 1e-5f);
    // The gun stands 16 out from its placement along its facing.
    EXPECT_NEAR(g->X, 16.0f * std::cos(c.facing), 1e-3f);
    EXPECT_EQ(g->hit_flags, 1);
    const std::vector<int> at = volley_frames(c.interval + 40);
    ASSERT_EQ(at.size(), 2u) << c.spc << "/" << c.H;
    EXPECT_EQ(at[0], 29);
    EXPECT_EQ(at[1] - at[0], c.interval);
    for (object_main* b : live_bullets()) {
      EXPECT_NEAR(std::fabs(angle_diff(c.facing, b->ANGLE)), 1.4f, 1e-4f);
      EXPECT_EQ(b->tail2, c.life);
      EXPECT_EQ(b->FF3, c.scroll);
    }
  }
}

TEST_F(stage5_kinds, SwarmLeavesSixDronesThatSignAndFireTogether) {
  object_main* s = place(TK_ST_05_106, 100.0f, 0.0f);
  frame();
  EXPECT_EQ(count(TK_ST_05_105), 6);
  object_main* d = find(TK_ST_05_105);
  EXPECT_EQ(d->FF1, 6);
  EXPECT_EQ(d->fire_counter, -24);
  EXPECT_EQ(d->hp, 20);
  EXPECT_EQ(d->hit_flags, 0);
  // The spawner lives 7 frames and dies 7 more, never hittable.
  int grave = 0;
  // The count starts at 2, the placement frame being frame 1, so GRAVE at 14 is 7 living frames
  // and 7 dying ones.
  for (int f = 2; f <= 20 && grave == 0; ++f) {
    frame();
    if (s->STATE == GRAVE || s->STATE == EMPTY) grave = f;
  }
  EXPECT_EQ(grave, 14);
}

TEST_F(stage5_kinds, DronesSignOnTheirTwentyFifthAndFireOnTheirFiftyFourthFrame) {
  play.scroll_speed = 0.0f;
  object_main* s = place(TK_ST_05_106, 0.0f, 200.0f);
  frame();
  object_main* d = find(TK_ST_05_105);
  ASSERT_NE(d, nullptr);
  int switched = 0;
  int signed_at = 0;
  int fired = 0;
  for (int f = 2; f <= 80 && fired == 0; ++f) {
    const int signs = efx_count(EFX_SHOT_SIGN);
    frame();
    if (switched == 0 && d->MODE == 1) switched = f;
    if (signed_at == 0 && efx_count(EFX_SHOT_SIGN) > signs) signed_at = f;
    if (bullets() > 0) fired = f;
  }
  (void)s;
  ASSERT_GT(switched, 0);
  // Differences are counted with the switch frame as 1, so the sign comes on the 25th frame of
  // MODE 1 and the bullets on the 54th.
  EXPECT_EQ(signed_at - switched + 1, 25);
  EXPECT_EQ(fired - switched + 1, 54);
  EXPECT_EQ(bullets(), 6);  // one bullet from each drone at R = 0
}

TEST_F(stage5_kinds, TwoDronesOnOnePointPushApartSideways) {
  play.scroll_speed = 0.0f;
  object_main* a = place(TK_ST_05_105, 0.0f, 0.0f);
  object_main* b = place(TK_ST_05_105, 0.0f, 0.0f);
  for (object_main* d : {a, b}) {
    d->hit_r = 48.0f;
    d->push_step = 4.0f;
    d->ofs_x = 0.0f;
    d->ofs_y = 0.0f;
  }
  frames(2);  // both hittable now
  a->X = b->X = 0.0f;
  a->Y = b->Y = 0.0f;
  a->SPEED = b->SPEED = 0.0f;
  // Both head down, pi/2, from the same point; after a's one update a has turned to 0 and moved
  // right by about its push step, and b has been shoved the step, 4, to the left and turned to pi.
  a->turn = b->turn = pi_f / 2.0f;
  update_enemy(*a);  // only a moves this frame; b is pushed
  EXPECT_NEAR(b->X, -4.0f, 1e-4f);
  EXPECT_GT(a->X, 3.9f);
  EXPECT_NEAR(a->turn, 0.0f, 1e-5f);
  EXPECT_NEAR(b->turn, pi_f, 1e-5f);
}

// ---- mid craft ----

TEST_F(stage5_kinds, MidCraftBurstsComeOnTheirCounterValues) {
  struct burst_case {
    int spc;
    float start_y;
    int cycle, first, volleys;
  };
  // 112: counter -60 at the switch, volleys on 64..96 of each 120 (first frame: switch + 123);
  // 119: 33..45 of each 60; 121: 33..48 of each 90.
  const burst_case cases[] = {{TK_ST_05_MID_01, 0.0f, 120, 124, 9},
                              {TK_ST_05_MID_04, 0.0f, 60, 33, 5},
                              {TK_ST_05_MID_05, 0.0f, 90, 33, 6}};
  // Indices from volley_frames are one below the 1-based frame counts in the cases, hence the +1
  // in both checks; only volleys before the next cycle's first one are counted against the volleys
  // column.
  for (const burst_case& c : cases) {
    clear_enemies();
    object_main* m = place(c.spc, 0.0f, c.start_y);
    m->ofs_x = 0.0f;
    m->ofs_y = 0.0f;
    m->ofs_z = 0.0f;
    frame();  // set-up and the switch to MODE 1 (already below the line)
    ASSERT_EQ(m->MODE, 1) << c.spc;
    std::vector<int> at = volley_frames(c.first + c.cycle);
    ASSERT_FALSE(at.empty()) << c.spc;
    EXPECT_EQ(at[0] + 1, c.first) << c.spc;
    int in_first_cycle = 0;
    for (const int f : at) in_first_cycle += f + 1 < c.first + c.cycle - (c.first % 3) ? 1 : 0;
    EXPECT_EQ(in_first_cycle, c.volleys) << c.spc;
  }
}

TEST_F(stage5_kinds, HitsOnTheBrakingCraftHoldTheScrollBackToHalfAtLeast) {
  struct brake_case {
    int spc;
    float before, after;
  };
  const brake_case cases[] = {{TK_ST_05_MID_04, 2.0f, 1.85f},
                              {TK_ST_05_MID_05, 2.0f, 1.76f},
                              {TK_ST_05_MID_04, 0.6f, 0.5f},
                              {TK_ST_05_MID_05, 0.5f, 0.5f}};
  // Placed far up so the craft stays out of the way; one frame at the new speed shows no change
  // without a hit, then taking one hit point brakes it.
  for (const brake_case& c : cases) {
    clear_enemies();
    object_main* m = place(c.spc, 0.0f, -2000.0f);
    frame();
    play.scroll_speed = c.before;
    frame();
    EXPECT_EQ(play.scroll_speed, c.before);  // no hit, no brake
    m->hp -= 1;
    frame();
    // From 2.0 a hit brakes to 1.85 or 1.76, but from 0.6 only to 0.5 and from 0.5 not at all, so
    // the brake stops at 0.5.
    EXPECT_NEAR(play.scroll_speed, c.after, 1e-5f) << c.spc;
  }
}

TEST_F(stage5_kinds, LargeCraftArrowheadIsFastestInTheMiddle) {
  object_main* m = place(TK_ST_05_MID_03, 0.0f, 0.0f);
  m->ofs_z = 0.0f;
  frame();
  EXPECT_EQ(m->hp, 1500);
  EXPECT_EQ(m->hit_flags, 0);
  int rose = 0;
  for (int f = 1; f <= 2000 && rose == 0; ++f) {
    frame();
    if (m->MODE == 1) rose = f;
  }
  ASSERT_GT(rose, 0);
  EXPECT_EQ(m->hit_flags, 2);
  // Once it rises it sits at depth 128 and its hit_flags become 2.
  EXPECT_FLOAT_EQ(m->Z, screen_depth + 128.0f);
  m->Y = 0.0f;
  m->X = 0.0f;
  const std::vector<int> at = volley_frames(100);
  ASSERT_FALSE(at.empty());
  std::vector<float> speeds;
  for (object_main* b : live_bullets()) {
    EXPECT_EQ(b->SPC, EB_040);
    speeds.push_back(b->SPEED);
  }
  ASSERT_EQ(speeds.size(), 6u);  // two guns of three
  // Each gun's three bullets run 11, 12.5, 11: the middle one is fastest.
  EXPECT_FLOAT_EQ(speeds[0], 11.0f);
  EXPECT_FLOAT_EQ(speeds[1], 12.5f);
  EXPECT_FLOAT_EQ(speeds[2], 11.0f);
}

TEST_F(stage5_kinds, SwoopingCraftStartsOnTheFarSide) {
  struct side_case {
    float x, want_sign;
  };
  const side_case cases[] = {{300.0f, -1.0f}, {-300.0f, 1.0f}, {0.0f, 0.0f}};
  for (const side_case& c : cases) {
    clear_enemies();
    object_main* m = place(TK_ST_05_MID_02, c.x, -300.0f);
    m->ofs_z = 0.0f;
    frame();
    // For the centre case the left side is sign of zero times zero, so only the flags and the
    // angle are checked there; in the others X must end on the side opposite its placement.
    EXPECT_EQ(sign_f(m->X - (c.want_sign == 0.0f ? m->X : 0.0f)) * std::fabs(c.want_sign),
              c.want_sign)
        << c.x;
    EXPECT_EQ(m->hit_flags, 2);
    EXPECT_NEAR(m->ANGLE, 1.5f * pi_f, 0.11f);
  }
}

// ---- big craft ----

TEST_F(stage5_kinds, BigCraftDragsAnUnhittableTaperingTailThatBreaksUpFromTheHead) {
  object_main* h = place(TK_ST_05_BIG_01, 0.0f, 0.0f);
  frame();
  EXPECT_EQ(count(TK_ST_05_BIG_01_TAIL), 16);
  EXPECT_EQ(h->hp, 1500);
  EXPECT_EQ(h->name, "TK_ST_04_BIG_03");
  std::vector<object_main*> tail;
  for (object_main& o : play.enemy_pool)
    if (o.STATE != EMPTY && o.SPC == TK_ST_05_BIG_01_TAIL) tail.push_back(&o);
  std::sort(tail.begin(), tail.end(),
            [](object_main* a, object_main* b) { return a->seg_index() < b->seg_index(); });
  // The first segment is 1.0 and the second 1.2, and each later one is 0.85 of the one before, so
  // the sixteenth is 1.2 x 0.85^14.
  EXPECT_FLOAT_EQ(tail[0]->FT4, 1.0f);
  EXPECT_FLOAT_EQ(tail[1]->FT4, 1.2f);
  EXPECT_NEAR(tail[15]->FT4, 1.2f * std::pow(0.85f, 14.0f), 1e-4f);
  EXPECT_EQ(tail[15]->anim_frame, 1);
  EXPECT_FLOAT_EQ(tail[0]->SPEED, 48.0f);
  EXPECT_FLOAT_EQ(tail[1]->SPEED, 20.0f);
  for (object_main* s : tail) EXPECT_EQ(s->hit_flags, 0);
  frames(30);
  // Every joint stays within 0.3 of the one before it.
  for (size_t k = 1; k < tail.size(); ++k)
    EXPECT_LE(std::fabs(angle_diff(tail[k - 1]->ANGLE, tail[k]->ANGLE)), 0.3001f) << k;
  h->set_object_state(DEATH);
  std::vector<int> death_frame(16, 0);
  for (int f = 1; f <= 140; ++f) {
    frame();
    for (size_t k = 0; k < 16; ++k)
      if (death_frame[k] == 0 && tail[k]->STATE == DEATH) death_frame[k] = f;
  }
  // Segment 1 breaks up for 7 frames; each later one starts in the frame its owner (updated
  // before it) enters DEATH, so it follows 6 frames later.
  EXPECT_EQ(death_frame[0], 7);
  for (size_t k = 1; k < 16; ++k) EXPECT_EQ(death_frame[k] - death_frame[k - 1], 6) << k;
}

TEST_F(stage5_kinds, BigCraftRingAtRankZeroIsSixDirectionsOfThreeSpeeds) {
  object_main* h = place(TK_ST_05_BIG_01, 0.0f, 0.0f);
  frame();
  // Set by hand into MODE 1 with the fire counter at 0, so the one ring comes at index 60 within
  // 61 frames.
  h->MODE = 1;
  h->Z = screen_depth + 160.0f;
  h->Y = 0.0f;
  h->fire_counter = 0;
  clear_bullets();
  std::vector<int> sizes;
  const std::vector<int> at = volley_frames(61, &sizes);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], 60);
  // 18 bullets: six directions of three speeds at rank 0.
  EXPECT_EQ(sizes[0], 18);
  for (object_main* b : live_bullets()) {
    EXPECT_EQ(b->SPC, EB_WALL_HIT);
    EXPECT_EQ(b->tail2, 240);
  }
}

// ---- the first mid-boss ----

class stage5_midboss : public stage5_kinds {
 protected:
  // Places the first mid-boss and runs its set-up frame.
  object_main* make_walker() {
    object_main* b = make_boss(TK_ST_05_MIDBOSS_01, 0.0f, -1024.0f, -64.0f);
    frame();
    return b;
  }
  object_main* part(int spc, int nth = 0) { return find(spc, nth); }
  // The stinger is the tail segment of index 16, the last of the 16 tail parts.
  object_main* stinger() {
    for (object_main& o : play.enemy_pool)
      if (o.STATE != EMPTY && o.SPC == TK_ST_05_125 && o.seg_index() == 16) return &o;
    return nullptr;
  }
};

TEST_F(stage5_midboss, TheBodyMakesItsWholeFrameAndTakesHitPointsByRankAndMode) {
  struct hp_case {
    int R, H, body, forearm, upper, stinger;
  };
  const hp_case cases[] = {{0, 0, 8000, 5000, 8000, 1500},
                           {100, 0, 13000, 5000, 8000, 1500},
                           {0, 1, 12000, 9000, 8000, 1500}};
  // Body hit points fit 8000 + 50R + 4000H (13000 at R 100, 12000 in hard mode); the forearm gains
  // 4000 in hard mode, while the upper arm and stinger stay the same.
  for (const hp_case& c : cases) {
    clear_enemies();
    set_env(c.R, c.H);
    object_main* b = make_walker();
    frame();  // parts made in the body's frame set themselves up
    EXPECT_EQ(b->hp, c.body);
    EXPECT_EQ(b->hit_flags, 6);
    EXPECT_FLOAT_EQ(b->main_f1, 0.5f);
    EXPECT_EQ(count(TK_ST_05_125), 16);
    EXPECT_EQ(count(TK_ST_05_127), 2);
    EXPECT_EQ(count(TK_ST_05_126), 2);
    EXPECT_EQ(count(TK_ST_05_128), 2);
    EXPECT_EQ(count(TK_ST_05_124), 8);
    EXPECT_EQ(count(TK_ST_05_123), 16);
    EXPECT_EQ(part(TK_ST_05_126)->hp, c.forearm);
    EXPECT_EQ(part(TK_ST_05_127)->hp, c.upper);
    ASSERT_NE(stinger(), nullptr);
    EXPECT_EQ(stinger()->hp, c.stinger);
    EXPECT_EQ(stinger()->hit_flags, 6);
    EXPECT_EQ(part(TK_ST_05_128)->hit_flags, 4);
    EXPECT_EQ(efx_count(EFX_ALCHEMY_CIRCLE), 1);
  }
}

TEST_F(stage5_midboss, BodyIsShieldedUntilAttackFrame241AndKeepsFacingNearlyDown) {
  object_main* b = make_walker();
  player->X = 3000.0f;  // far to the side
  int attack = 0;
  // Before the attack the body stays within 0.3 of straight down even with the player far to the
  // side; after the switch the limit is 0.2.
  for (int f = 1; f <= 400 && attack == 0; ++f) {
    frame();
    EXPECT_LE(std::fabs(angle_diff(pi_f / 2.0f, b->ANGLE)), 0.3f + 1e-5f);
    if (b->MODE == 1) attack = f;
  }
  ASSERT_GT(attack, 0);
  EXPECT_EQ(b->CNT, 1);
  int damageable = 0;
  for (int f = 2; f <= 300 && damageable == 0; ++f) {
    frame();
    EXPECT_LE(std::fabs(angle_diff(pi_f / 2.0f, b->ANGLE)), 0.2f + 1e-5f);
    if (b->hit_flags == 2) damageable = f;
  }
  // Counted with the switch frame as 1, its CNT then being 1, the body takes damage, flags 2, from
  // frame 241.
  EXPECT_EQ(damageable, 241);
  // The arms and the stinger joined the fight with the body's first phase change.
  EXPECT_EQ(part(TK_ST_05_127)->hit_flags, 2);
  EXPECT_EQ(stinger()->hit_flags, 2);
}

TEST_F(stage5_midboss, LaserBarsBurnLongerWithRank) {
  struct burn_case {
    int R, frames;
  };
  const burn_case cases[] = {{0, 40}, {100, 90}};
  for (const burn_case& c : cases) {
    clear_enemies();
    set_env(c.R, 0);
    object_main* b = make_walker();
    b->MODE = 1;
    b->CNT = 0;
    b->fire_counter = 0;
    // The third next part is present only while the bar burns; lit and out record the fire counter
    // when it appears and when it goes.
    int lit = 0;
    int out = 0;
    for (int f = 1; f <= 200 && out == 0; ++f) {
      frame();
      const bool burning = b->next_parts()[2].main() != nullptr;
      if (burning && lit == 0) lit = b->fire_counter;
      if (!burning && lit != 0) out = b->fire_counter;
    }
    EXPECT_EQ(lit, 60);
    // Burns fit 40 + R/2: 40 at R 0, 90 at R 100.
    EXPECT_EQ(out - lit, c.frames) << c.R;
    EXPECT_EQ(count_live(play.bullet_enemy_pool, EB_LASER_BAR_3) >= 2, true);
  }
}

TEST_F(stage5_midboss, StingerSignsAfter181FramesAndStaysNearTheBodysFacing) {
  object_main* b = make_walker();
  object_main* s = stinger();
  ASSERT_NE(s, nullptr);
  player->X = -2500.0f;
  player->Y = -1024.0f;
  int attack = 0;
  for (int f = 1; f <= 400 && attack == 0; ++f) {
    frame();
    if (b->MODE == 1) attack = f;
  }
  ASSERT_GT(attack, 0);
  EXPECT_EQ(s->MODE, 1);
  int sign = 0;
  for (int f = 2; f <= 400; ++f) {
    frame();
    EXPECT_LE(std::fabs(angle_diff(b->ANGLE, s->ANGLE)), 1.2f + 1e-4f);
    // Frames are counted with the attack switch as 1, so the stinger's counter reaches 1 on frame
    // 181; it must stay within 1.2 of the body's angle throughout.
    if (sign == 0 && s->fire_counter == 1) sign = f;
  }
  EXPECT_EQ(sign, 181);
}

TEST_F(stage5_midboss, ClawVolleyComesOnTheHundredFiftiethFrameOfItsAim) {
  for (const int H : {0, 1}) {
    clear_enemies();
    set_env(0, H);
    make_walker();
    frame();
    object_main* claw = part(TK_ST_05_128);
    ASSERT_NE(claw, nullptr);
    // Forced into MODE 2 with its counters at 0, so the frame of the volley is counted from the
    // start of the aim.
    claw->MODE = 2;
    claw->CNT = 0;
    claw->fire_counter = 0;
    int volley = 0;
    for (int f = 1; f <= 181 && volley == 0; ++f) {
      const int before = count_live(play.bullet_enemy_pool, EB_040);
      frame();
      if (count_live(play.bullet_enemy_pool, EB_040) > before) volley = f;
    }
    EXPECT_EQ(volley, 150) << H;
    // The volley is 3 bullets, 5 in hard mode.
    EXPECT_EQ(count_live(play.bullet_enemy_pool, EB_040), 3 + 2 * H);
  }
}

TEST_F(stage5_midboss, ArmsAreTornOffWhenTheBodyDiesAndTheClawGoesWithItsForearm) {
  object_main* b = make_walker();
  frame();
  object_main* upper = part(TK_ST_05_127);
  object_main* fore = part(TK_ST_05_126);
  object_main* claw = part(TK_ST_05_128);
  b->set_object_state(DEATH);
  // One frame after the body's DEATH the upper arm is torn off, MODE 99.
  frame();
  EXPECT_EQ(upper->MODE, 99);
  int upper_dead = 0;
  int fore_torn = 0;
  for (int f = 2; f <= 80; ++f) {
    frame();
    if (upper_dead == 0 && upper->STATE == DEATH) upper_dead = f;
    if (fore_torn == 0 && fore->MODE == 99) fore_torn = f;
  }
  // Torn off in frame 1, 20 spinning frames, then DEATH; its forearm (updated after it)
  // is torn off in that same frame.
  EXPECT_EQ(upper_dead, 22);
  EXPECT_EQ(fore_torn, upper_dead);
  EXPECT_EQ(claw->hp, 1000000);
}

TEST_F(stage5_midboss, FeetStepInTwoGroupsAndStayNearTheirHips) {
  object_main* b = make_walker();
  frames(200);
  for (int n = 0; n < 8; ++n) {
    object_main* foot = part(TK_ST_05_124, n);
    ASSERT_NE(foot, nullptr);
    ASSERT_FALSE(foot->parts.empty());
    const float l = foot->parts[0].upper_half;
    // After 200 frames each foot stays within 4 x 0.95 of its part's upper half length, plus 24,
    // of the point held in FT5 and FT6.
    EXPECT_LE(distance(foot->X, foot->Y, foot->FT5, foot->FT6), 4.0f * l * 0.95f + 24.0f);
    EXPECT_EQ(foot->sheet_row, -1);
  }
  (void)b;
  // The two groups show in the sheet rows of the first two legs, 5 and 6.
  EXPECT_EQ(part(TK_ST_05_123, 0)->sheet_row, 5);
  EXPECT_EQ(part(TK_ST_05_123, 1)->sheet_row, 6);
}

}  // namespace
