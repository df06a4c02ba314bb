/*
 * Tests for the enemy steering and per-frame helpers. Each test builds enemies through
 * enemy_fixture, calls one helper, and reads back position, velocity, angle, counters and tint
 * fields. mover keeps its own position, direction and speed, and hands steer_params pointers to
 * them, so steer_toward writes its results straight into the mover.
 */
#include "enemies/enemy_attach.h"
#include "enemies/enemy_steer.h"
#include "../support/enemy_fixture.h"
#include "objects/hud.h"

namespace {

class steer_test : public enemy_fixture {};

struct mover {
  float x = 0.0f, y = 0.0f, dir = 0.0f, speed = 0.0f;
  // Returns pointers into this mover, so the mover must outlive the params and every steer_toward
  // call made with them.
  steer_params params() {
    steer_params p;
    // Init runs before the pointers are set, so the fields this helper leaves alone keep their
    // defaults.
    steer_params_init(p);
    p.x = &x;
    p.y = &y;
    p.direction = &dir;
    p.speed = &speed;
    return p;
  }
};

TEST_F(steer_test, init_turns_orbit_and_braking_off) {
  steer_params p;
  steer_params_init(p);
  // A leash or brake range of -1 means off.
  EXPECT_FLOAT_EQ(p.leash, -1.0f);
  EXPECT_FLOAT_EQ(p.brake_range, -1.0f);
  EXPECT_FLOAT_EQ(p.brake_factor, 100.0f);
  EXPECT_FLOAT_EQ(p.turn_limit, 0.0f);
}

// Target (0,100) from the origin lies at pi/2. The direction moves at most 0.5 per call (0, 0.5,
// 1.0). Speed climbs by accel, from 0 to 2, then to 4, capped at 3.
TEST_F(steer_test, turns_by_the_limit_and_speeds_up_toward_the_target) {
  mover m;
  steer_params p = m.params();
  p.target_x = 0.0f;
  p.target_y = 100.0f;  // straight below: pi/2
  p.turn_limit = 0.5f;
  p.max_speed = 3.0f;
  p.accel = 2.0f;
  steer_toward(p);
  EXPECT_FLOAT_EQ(m.dir, 0.5f);
  EXPECT_FLOAT_EQ(m.speed, 2.0f);  // within pi/2 of the new direction
  steer_toward(p);
  EXPECT_FLOAT_EQ(m.dir, 1.0f);
  EXPECT_FLOAT_EQ(m.speed, 3.0f);  // capped
}

// Exactly pi/2 between the heading and the target counts as facing away, so speed drops by decel
// from 5 to 3 instead of rising.
TEST_F(steer_test, exactly_a_quarter_turn_away_decelerates) {
  mover m;
  m.dir = pi_f / 2.0f;
  m.speed = 5.0f;
  steer_params p = m.params();
  p.target_x = 10.0f;  // direction 0
  p.max_speed = 10.0f;
  p.accel = 1.0f;
  p.decel = 2.0f;
  steer_toward(p);
  EXPECT_FLOAT_EQ(m.speed, 3.0f);
}

// Inside brake_range, each call multiplies speed by brake_factor: 1, then 0.5, then 0.25.
TEST_F(steer_test, inside_the_brake_range_with_no_minimum_it_only_slows) {
  mover m;
  m.speed = 1.0f;
  steer_params p = m.params();
  p.target_x = 5.0f;
  p.turn_limit = 1.0f;
  p.max_speed = 10.0f;
  p.accel = 1.0f;
  p.brake_range = 10.0f;
  p.brake_factor = 0.5f;
  steer_toward(p);
  EXPECT_FLOAT_EQ(m.speed, 0.5f);
  steer_toward(p);
  EXPECT_FLOAT_EQ(m.speed, 0.25f);
  p.min_speed = 0.1f;  // with a minimum the speed step follows
  steer_toward(p);
  // 0.25 braked to 0.125, plus the accel step of 1, gives 1.125.
  EXPECT_FLOAT_EQ(m.speed, 1.125f);
}

TEST_F(steer_test, leashes) {
  mover m;
  m.x = 30.0f;
  steer_params p = m.params();
  p.max_speed = 1.0f;
  p.leash = 0.0f;  // off
  steer_toward(p);
  EXPECT_FLOAT_EQ(m.x, 30.0f);
  // The mover at x=30 is pulled back onto a 10-unit leash around the target at the origin.
  p.leash = 10.0f;
  steer_toward(p);
  EXPECT_FLOAT_EQ(m.x, 10.0f);
  EXPECT_NEAR(m.y, 0.0f, 1e-4f);

  object_main* e = make_live_enemy(TK_ST_00_MID_01);
  float x = 20.0f, y = 5.0f, dir = 0.0f, speed = 0.0f;
  // XV and YV come from the direction and speed the call leaves behind.
  steer_set_velocity(*e, x, y, dir, speed, 3.0f, 4.0f, 0.0f, 99.0f, 1.0f, 0.0f, 2.0f, 1.0f, 1.0f);
  EXPECT_NEAR(x, 3.0f, 1e-5f);  // radius 0 pins the point on the target
  EXPECT_NEAR(y, 4.0f, 1e-5f);
  EXPECT_FLOAT_EQ(e->XV, fcos(dir) * speed);
  EXPECT_FLOAT_EQ(e->YV, fsin(dir) * speed);

  x = 50.0f;
  y = 0.0f;
  steer_to_point_set_velocity(*e, x, y, dir, speed, 0.0f, 0.0f, 100.0f, 0.0f, 20.0f, 0.0f, 1.0f,
                              0.0f, 2.0f, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(x, 20.0f);  // back on the circle around the anchor, not the aim
}

// c is the centre and w the half-width. Angles inside [c-w, c+w] stay as they are, and angles
// outside clamp to an edge. An angle just short of the opposite side (c+pi-0.01) clamps to c+w.
TEST_F(steer_test, snap_angle_table) {
  struct row {
    float angle, expected;
  };
  const float c = pi_f / 2.0f;
  const float w = 0.3f * pi_f;
  const row rows[] = {{c, c}, {c + w, c + w}, {c - w, c - w}, {c + w + 0.1f, c + w},
                      {c - w - 0.1f, c - w}, {c + pi_f - 0.01f, c + w}};
  for (const row& r : rows) {
    object_main* e = make_live_enemy(TK_ST_00_MID_01);
    e->ANGLE = r.angle;
    snap_angle_toward(*e, e->ANGLE, c, w);
    EXPECT_FLOAT_EQ(e->ANGLE, r.expected) << r.angle;
    // Emptying the enemy keeps the rows from piling up live enemies.
    e->STATE = EMPTY;
  }
}

TEST_F(steer_test, centred_offsets) {
  EXPECT_EQ(centred_offset(1, 0), 0);
  EXPECT_EQ(centred_offset(2, 0), 0);
  EXPECT_EQ(centred_offset(2, 1), 0);
  // With an even count the two middle indices share offset 0. With an odd count the offsets run
  // -2..2 around the middle.
  const int four[] = {-1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(centred_offset(4, i), four[i]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(centred_offset(5, i), i - 2);
}

TEST_F(steer_test, spin_fall_ends_on_the_call_past_its_last_frame) {
  object_main* e = make_live_enemy(TK_ST_00_MID_01);
  e->STATE = DEATH;
  e->ANGLE = 0.0f;
  e->SPEED = 10.0f;
  e->turn = 0.1f;
  // CNT counts the calls, 1 to 5, while the last frame is 5.
  for (int n = 1; n <= 5; ++n) {
    spin_fall_step(*e, 5);
    EXPECT_EQ(e->CNT, n);
  }
  EXPECT_FLOAT_EQ(e->ZV, 0.05f);
  // rot gathers turn each call: 5 × 0.1.
  EXPECT_NEAR(e->rot, 0.5f, 1e-5f);
  // The call past the last frame resets CNT and MODE to 0 but leaves STATE at DEATH.
  spin_fall_step(*e, 5);
  EXPECT_EQ(e->STATE, DEATH);
  EXPECT_EQ(e->CNT, 0);
  EXPECT_EQ(e->MODE, 0);
}

TEST_F(steer_test, random_spin_draws_once_between_one_and_nineteen_tenths) {
  object_main* e = make_live_enemy(TK_ST_00_MID_01);
  // 0.38 is 1.9 times 0.2. Speed is scaled by 0.99 on the first call only; the second call draws
  // nothing, because the spin is already chosen.
  EXPECT_EQ(draws_of([&] { spin_fall_random_step(*e, 0.2f, 6.0f, 30); }), 1u);
  EXPECT_GE(e->turn, 0.2f);
  EXPECT_LE(e->turn, 0.38f + 1e-6f);
  EXPECT_FLOAT_EQ(e->SPEED, 6.0f * 0.99f);
  EXPECT_EQ(draws_of([&] { spin_fall_random_step(*e, 0.2f, 6.0f, 30); }), 0u);
}

TEST_F(steer_test, depth_fade) {
  object_main* e = make_live_enemy(TK_ST_00_MID_01);
  const float zs[] = {0.0f, 100.0f, 300.0f, 500.0f, 900.0f};
  // Alpha is full up to 100 past screen_depth and falls linearly to 0 at 500, so 300 gives 0.5.
  const float expected[] = {1.0f, 1.0f, 0.5f, 0.0f, 0.0f};
  for (int k = 0; k < 5; ++k) {
    e->Z = screen_depth + zs[k];
    depth_fade_alpha(*e, 100.0f, 500.0f);
    EXPECT_NEAR(e->bright, expected[k], 1e-4f) << zs[k];
  }
}

TEST_F(steer_test, break_off_follows_the_torso) {
  object_main* body = make_live_enemy(TK_ST_05_BOSS);
  object_main* torso = make_live_enemy(TK_ST_05_BOSS_BREAST);
  object_main* arm = make_live_enemy(TK_ST_05_BOSS_SHOULDER, 100.0f, 0.0f);
  arm->link = body;
  // The chain holds the body and then the torso; the part watches the torso's state and mode.
  arm->chain().assign({work_value(static_cast<object_chr*>(body)), work_value(static_cast<object_chr*>(torso))});
  // A live torso leaves the part alone.
  break_off_part(*arm);
  EXPECT_EQ(arm->MODE, 0);
  torso->STATE = DEATH;
  break_off_part(*arm);
  EXPECT_EQ(arm->MODE, 98);
  EXPECT_EQ(arm->CNT, 1);
  torso->MODE = 4;
  // Torso mode 4 moves the part from phase 98 to 99 and runs that phase in the same call.
  break_off_part(*arm);
  EXPECT_EQ(arm->MODE, 99);
  EXPECT_EQ(arm->CNT, 1);  // phase 99 runs in the same call
  EXPECT_NEAR(arm->turn, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(arm->XV, 4.0f);
  // Still live with CNT at 30, the part dies on the next call.
  for (int n = 0; n < 29; ++n) break_off_part(*arm);
  EXPECT_EQ(arm->STATE, LIVE);
  break_off_part(*arm);
  EXPECT_EQ(arm->STATE, DEATH);

  object_main* leg = make_live_enemy(TK_ST_05_BOSS_THIGH);
  leg->link = body;
  leg->MODE = 95;  // a part at 90 or more never switches to 98
  leg->chain() = arm->chain();
  break_off_part(*leg);
  EXPECT_EQ(leg->MODE, 95);
  // A body in GRAVE takes the part with it, whatever the part's phase.
  body->set_object_state(GRAVE);
  break_off_part(*leg);
  EXPECT_EQ(leg->STATE, GRAVE);
}

TEST_F(steer_test, arm_follower_steers_toward_its_hand_point) {
  object_main* body = make_live_enemy(TK_ST_05_BOSS);
  object_main* arm = make_live_enemy(TK_ST_05_BOSS_SHOULDER, 10.0f, 0.0f);
  arm->link = body;
  arm->ANGLE = 0.0f;
  arm->FT9 = 1.0f;
  arm->Z = screen_depth + 320.0f;
  // Elbow 100 along -pi/2 from the body, hand 50 further along 3 pi / 2: about (0, -150).
  arm->draw_x.assign({100.0f, -50.0f});
  arm->draw_y.assign({0.0f, 0.0f});
  // Bright comes from depth, rot from the side, and turn and SPEED aim at the hand point; only the
  // velocity is set.
  follow_arm_target(*arm, 1.0f, 1000.0f);
  EXPECT_FLOAT_EQ(arm->bright, 0.5f);  // 320 of a 640 ground
  EXPECT_FLOAT_EQ(arm->rot, -pi_f / 2.0f);
  EXPECT_NEAR(arm->turn, angle_to(10.0f, 0.0f, 0.0f, -150.0f), 1e-3f);
  EXPECT_FLOAT_EQ(arm->SPEED, 0.3f);
  EXPECT_FLOAT_EQ(arm->XV, fcos(arm->turn) * 0.3f);
  EXPECT_FLOAT_EQ(arm->X, 10.0f);  // the velocity is not applied

  // Mirrored (side -1): the elbow swings to the other side, the hand to about (0, 150).
  arm->turn = 0.0f;
  arm->SPEED = 0.0f;
  follow_arm_target(*arm, -1.0f, 1000.0f);
  EXPECT_NEAR(arm->turn, angle_to(10.0f, 0.0f, 0.0f, 150.0f), 1e-3f);
}

TEST_F(steer_test, hp_bonus_table) {
  struct row {
    int loop, a, expected;
  };
  const row rows[] = {{0, 1000, 0},      {1, 1000, 2800},    {1, 100, 625},  {1, 101, 577},
                      {2, 30000, 120600}, {4, 10000, 111200}, {3, 0, 900}};
  for (const row& r : rows) EXPECT_EQ(enemy_hp_bonus_for_loop(r.loop, r.a), r.expected) << r.loop << " " << r.a;
  // enemy_hp_bonus reads the loop number from loop.loop_number, so it matches the loop-1 row of
  // the table.
  loop.loop_number = 1;
  object_main* e = make_enemy(TK_ST_00_MID_01);
  EXPECT_EQ(enemy_hp_bonus(*e, 1000), 2800);
}

TEST_F(steer_test, gauges_and_flash_copy) {
  object_main* e = make_live_enemy(TK_ST_00_MID_01, 5.0f, 6.0f);
  object_hud* z = attach_zako_gauge(*e);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->SPC, HUD_ZAKO_GAUGE);
  EXPECT_TRUE(z->gauge_enemy.is(e));
  EXPECT_FLOAT_EQ(z->X, 5.0f);
  object_hud* b = attach_boss_gauge(*e);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->SPC, HUD_BOSS_GAUGE);

  object_main* part = make_live_enemy(TK_ST_00_002);
  part->link = e;
  e->color_r = 0.1f;
  e->color_g = 0.2f;
  e->color_b = 0.3f;
  e->tint2 = 0.7f;
  e->tint3 = 0.8f;
  // The red channel is forced to 1, while green, blue and both tints copy the owner's.
  copy_owner_flash(*part);
  EXPECT_FLOAT_EQ(part->color_r, 1.0f);
  EXPECT_FLOAT_EQ(part->color_g, 0.2f);
  EXPECT_FLOAT_EQ(part->color_b, 0.3f);
  EXPECT_FLOAT_EQ(part->tint2, 0.7f);
  EXPECT_FLOAT_EQ(part->tint3, 0.8f);
}

TEST_F(steer_test, jingle_fades_the_music_until_mode_four) {
  object_main* boss = make_live_enemy(TK_ST_01_BOSS);
  loop.music.handle = 5;  // a stand-in handle: only the volume is looked at
  loop.music.volume = 1.0f;
  boss->MODE = 1;
  // In mode 1, each call lowers the volume by 1/240.
  play_stage_clear_jingle(*boss);
  EXPECT_NEAR(loop.music.volume, 1.0f - 1.0f / 240.0f, 1e-6f);
  // Mode 4 with CNT 1 stops the fade, so the volume stays where it was.
  boss->MODE = 4;
  boss->CNT = 1;
  play_stage_clear_jingle(*boss);
  EXPECT_NEAR(loop.music.volume, 1.0f - 1.0f / 240.0f, 1e-6f);
  // The handle goes back to -1 so no later test finds music playing.
  loop.music.handle = -1;
}

}  // namespace
