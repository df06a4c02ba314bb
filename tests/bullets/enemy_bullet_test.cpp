/*
 * Checks enemy bullets (BULLETENEMY) from their launch record through their updates, deaths and
 * contacts, using the fixture's play state, player and its launch and run helpers. Most tests take
 * a bullet from a pool, step it with update() a counted number of times and compare STATE, CNT,
 * MODE, position or sheet_row with traced values. Table-driven tests loop over angles, kinds,
 * margins or friends, and return their objects to EMPTY after each case so the next case finds
 * free pool slots.
 */
#include <cmath>
#include <cstring>

#include "../support/bullet_fixture.h"
#include "core/object_classes.h"

namespace {

using enemy_bullets = bullet_fixture;

TEST_F(enemy_bullets, launch_record_fills_the_bullet) {
  struct angle_case {
    float given;
    float wrapped;
  };
  // An angle above two pi loses one turn (7.0 becomes 7.0 - 2π); negative angles are compared with
  // wrap_angle itself, and every result must lie in [0, 2π].
  const angle_case cases[] = {
      {0.5f, 0.5f}, {-0.5f * pi_f, wrap_angle(-0.5f * pi_f)}, {7.0f, 7.0f - two_pi_f},
      {-20.0f, wrap_angle(-20.0f)}};
  for (const angle_case& c : cases) {
    object_main* b = play.create_main(BULLETENEMY, EB_NORMAL);
    ASSERT_NE(b, nullptr);
    bullet_launch rec;
    rec.clear();
    rec.x = 12.0f;
    rec.y = -40.0f;
    rec.angle = c.given;
    rec.speed = 6.0f;
    rec.delay = 5;
    rec.look = 3;
    launch_bullet_enemy(b, rec);
    EXPECT_EQ(b->STATE, SET);
    EXPECT_FLOAT_EQ(b->X, 12.0f);
    EXPECT_FLOAT_EQ(b->Y, -40.0f);
    // Exact comparison: the depth is screen_depth - 640 less ID % 128 steps of 0.0001, so ID 130
    // sits at screen_depth - 640.0002, and bullets whose IDs differ mod 128 do not share a depth.
    EXPECT_EQ(b->Z, screen_depth - 640.0f - static_cast<float>(b->ID % 128) * 0.0001f);
    EXPECT_FLOAT_EQ(b->ANGLE, c.wrapped);
    EXPECT_GE(b->ANGLE, 0.0f);
    EXPECT_LE(b->ANGLE, two_pi_f);
    EXPECT_EQ(b->SPEED, 6.0f);
    EXPECT_EQ(b->aux13, 3);
    EXPECT_EQ(b->CNT, 5);
    EXPECT_EQ(b->hit_flags, 1);
    EXPECT_EQ(b->hp, 1);
    EXPECT_EQ(b->hp_max, 1);
    EXPECT_EQ(b->GROUP, -1);
    EXPECT_EQ(b->power, 5500);
    EXPECT_EQ(b->tail2, 960);
    // The test uses the same fcos and fsin helpers the bullet uses, so exact equality holds.
    EXPECT_EQ(b->XV, fcos(b->ANGLE) * 6.0f);
    EXPECT_EQ(b->YV, fsin(b->ANGLE) * 6.0f);
  }
  // The call must return without touching anything; the test only needs it not to crash.
  launch_bullet_enemy(nullptr, bullet_launch{});  // a full pool hands over null
}

TEST_F(enemy_bullets, record_clear_zeroes_all_eight_fields) {
  bullet_launch rec{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6, 7, 8};
  rec.clear();
  const bullet_launch zero{};
  EXPECT_EQ(std::memcmp(&rec, &zero, sizeof rec), 0);
  // 32 bytes is five 4-byte floats plus three 4-byte ints, so memcmp sees no padding.
  EXPECT_EQ(sizeof rec, 32u);
}

// A bullet launched with delay d is LIVE and shows the flash from its first update and
// moves from its (d + 2)th.
TEST_F(enemy_bullets, launch_delay_holds_the_bullet) {
  for (int d : {0, 1, 4}) {
    object_main* b = launch(EB_NORMAL, 0.0f, 0.0f, 0.0f, 4.0f, d, 2);
    // With d = 4, updates 1 to 5 keep the flash row and X at 0, and update 6 moves X by the speed
    // of 4.
    for (int u = 1; u <= d + 1; ++u) {
      b->update();
      EXPECT_EQ(b->STATE, LIVE);
      EXPECT_EQ(b->sheet_row, 31) << "delay " << d << " update " << u;
      EXPECT_EQ(b->X, 0.0f) << "delay " << d << " update " << u;
    }
    b->update();
    EXPECT_EQ(b->sheet_row, 2);
    EXPECT_EQ(b->blend_kind, 0);
    EXPECT_FLOAT_EQ(b->X, 4.0f) << "delay " << d;
    // Frees the slot before the next delay is tried.
    b->set_object_state(EMPTY);
  }
}

TEST_F(enemy_bullets, scrolling_bullet_drifts_while_waiting) {
  object_main* b = launch(EB_NORMAL, 0.0f, 0.0f, 0.0f, 0.0f, 3, 0);
  b->FF3 = 1;
  play.scroll_speed = 2.5f;
  // While waiting in MODE 0 with FF3 set, the bullet drifts by scroll_speed each update: 3 × 2.5 =
  // 7.5.
  run(*b, 3);
  EXPECT_EQ(b->MODE, 0);
  EXPECT_FLOAT_EQ(b->Y, 7.5f);
}

TEST_F(enemy_bullets, area_check_then_grave_then_empty) {
  struct area_case {
    int spc;
    float margin;
  };
  const area_case cases[] = {{EB_NORMAL, 128.0f}, {EB_001, 256.0f}, {EB_076, 720.0f},
                             {EB_097, 128.0f}};
  for (const area_case& c : cases) {
    // The area limit is view_width plus a margin that depends on the kind; bullets are placed one
    // unit inside and one unit outside it.
    const float edge = play.view_width + c.margin;
    object_main* inside = launch(c.spc, edge - 1.0f, 0.0f, 0.0f, 0.0f, 10, 0);
    object_main* outside = launch(c.spc, edge + 1.0f, 0.0f, 0.0f, 0.0f, 10, 0);
    inside->update();
    outside->update();
    EXPECT_EQ(inside->STATE, LIVE) << c.spc;
    EXPECT_EQ(outside->STATE, GRAVE) << c.spc;
    EXPECT_EQ(outside->CNT, 1) << c.spc;  // the tail already counted this update
    int updates = 1;
    while (outside->STATE == GRAVE && updates < 100) {
      outside->update();
      ++updates;
    }
    // Seven updates: the one that set GRAVE plus six more spent in GRAVE before EMPTY.
    EXPECT_EQ(updates, 7) << c.spc;
    EXPECT_EQ(outside->STATE, EMPTY);
    inside->set_object_state(EMPTY);
  }
}

TEST_F(enemy_bullets, life_runs_out_into_a_forty_update_fade) {
  object_main* b = launch(EB_NORMAL, 0.0f, 0.0f, 0.0f, 0.0f, 0, 1);
  b->update();
  // A life of 2 counts down once per moving update, and the bullet dies when the count passes
  // below zero.
  b->tail2 = 2;
  b->update();  // starts moving: tail2 1
  b->update();  // 0
  EXPECT_EQ(b->STATE, LIVE);
  b->update();  // -1: death
  ASSERT_EQ(b->STATE, DEATH);
  const float z = b->Z;
  // Restarting the count means only the fade's own random draws are seen; exactly one is made over
  // the 40 updates.
  rnd::reset_draw_count();
  int updates = 0;
  while (b->STATE == DEATH && updates < 100) {
    b->update();
    ++updates;
  }
  EXPECT_EQ(updates, 40);
  EXPECT_EQ(rnd::draw_count(), 1u);
  EXPECT_EQ(b->STATE, GRAVE);
  EXPECT_FLOAT_EQ(b->Z, z + 2.0f);
  EXPECT_EQ(b->SCALE, 1.5f);
}

// ---- hit test against the friends ----

struct friend_case {
  int friend_spc;
  int friend_flags;
  int bullet_flags;
  bool player_hurt;    // damage_player took a life
  int bullet_state;    // after the frame
  int bullet_row;
  int friend_hp;
};

TEST_F(enemy_bullets, contact_by_friend_kind) {
  const friend_case cases[] = {
      {17, 1, 1, true, LIVE, 31, 2},     // the player: hurt, the bullet flies on
      {1, 1, 1, true, LIVE, 31, 2},      {20, 3, 1, true, LIVE, 31, 2},
      {3, 1, 1, false, DEATH, 31, 3},    // shield wears the bullet
      {10, 8, 1, false, DEATH, 31, 3},
      {7, 1, 1, false, DEATH, 31, 3},    // sonic wave
      {25, 1, 1, false, DEATH, 31, 2},   // an ally loses one hp
      {0, 1, 1, false, LIVE, 31, 3},     // FR_MIZNE and others: nothing
      {5, 1, 1, false, LIVE, 31, 3},
      {17, 16, 1, false, LIVE, 31, 3},   // friend hit_flags & 15 == 0: no test
      {17, 1, 0, false, LIVE, 31, 3},    // harmless bullet
  };
  for (const friend_case& c : cases) {
    // The fixture's player is made untouchable, so only the friend at the origin, 2 units from the
    // bullet and within hit_r 8, can meet it.
    player->hit_flags = 0;
    object_main* f = play.create_main(FRIEND, c.friend_spc);
    f->STATE = LIVE;
    f->hp = f->hp_max = 3;
    f->hit_flags = c.friend_flags;
    f->hit_r = 8.0f;
    f->X = 0.0f;
    f->Y = 0.0f;
    object_main* b = launch(EB_NORMAL, 2.0f, 0.0f, 0.0f, 0.0f, 5, 0);
    b->hit_flags = c.bullet_flags;
    b->update();
    EXPECT_EQ(b->STATE, c.bullet_state) << "friend " << c.friend_spc;
    EXPECT_EQ(b->sheet_row, c.bullet_row) << "friend " << c.friend_spc;
    EXPECT_EQ(f->hp, c.friend_hp) << "friend " << c.friend_spc;
    if (c.player_hurt) {
      EXPECT_NE(f->hit_flags, c.friend_flags);  // a hurt ship turns harmless
    }
    // Clears every friend except the fixture's player, and every enemy bullet, so cases stay
    // independent.
    for (object_main& o : play.friend_pool) {
      if (&o != player) o.set_object_state(EMPTY);
    }
    for (object_main& o : play.bullet_enemy_pool) o.set_object_state(EMPTY);
  }
}

TEST_F(enemy_bullets, sonic_wave_keeps_count_and_phase) {
  object_main* f = play.create_main(FRIEND, 7);
  f->STATE = LIVE;
  f->hit_flags = 1;
  f->hit_r = 8.0f;
  object_main* b = launch(EB_NORMAL, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
  b->update();  // first frame (CNT -1): the hit test sets DEATH
  EXPECT_EQ(b->STATE, DEATH);
  EXPECT_EQ(b->CNT, -1);
  // MODE stays 0 because death comes on the first frame, before any mode change.
  EXPECT_EQ(b->MODE, 0);
}

TEST_F(enemy_bullets, shield_and_player_in_one_frame) {
  object_main* shield = play.create_main(FRIEND, 3);
  shield->STATE = LIVE;
  shield->hit_flags = 1;
  shield->hit_r = 8.0f;
  player->X = 0.0f;
  player->Y = 0.0f;
  player->hit_r = 8.0f;
  player->hit_flags = 1;
  object_main* b = launch(EB_NORMAL, 0.0f, 0.0f, 0.0f, 0.0f, 5, 0);
  b->update();
  EXPECT_EQ(b->STATE, DEATH);  // worn by the shield ...
  EXPECT_EQ(player->hp, 2);    // ... and the player is hit all the same
}

TEST_F(enemy_bullets, bullet_in_front_of_the_screen_is_tested_on_it) {
  player->hit_flags = 1;
  player->hit_r = 4.0f;
  player->X = 100.0f;
  player->Y = 0.0f;
  object_main* b = launch(EB_NORMAL, 100.0f, 0.0f, 0.0f, 0.0f, 5, 0);
  b->Z = screen_depth - 300.0f;  // nearer than the screen plane: would project far off
  b->update();
  // The player's hp falls to 2, so the contact is found even though the bullet is nearer than the
  // screen plane.
  EXPECT_EQ(player->hp, 2);
}

// Enemy deaths cancel nearby bullets unless the bullet's hit_flags has bit 4.
TEST_F(enemy_bullets, cancel_by_enemy_death_respects_bit_4) {
  object_main* enemy = play.create_main(ENEMY, 50);
  enemy->STATE = LIVE;
  enemy->hp = 0;
  enemy->hit_r = 16.0f;
  object_main* plain = launch(EB_NORMAL, 10.0f, 0.0f, 0.0f, 0.0f, 5, 0);
  object_main* immune = launch(EB_NORMAL, -10.0f, 0.0f, 0.0f, 0.0f, 5, 0);
  // Both bullets are updated first so that both are live; only the immune one then gets bit 4.
  plain->update();
  immune->update();
  immune->hit_flags = 1 | 4;
  object_main shot;
  shot.prepare(BULLETFRIEND, 0);
  shot.reset();
  shot.power = 10;
  // The enemy starts with hp 0 and is hit by a shot of power 10, so it dies and cancels bullets
  // within reach; plain is 10 units away.
  enemy->damage_enemy(&shot);
  EXPECT_EQ(plain->STATE, DEATH);
  EXPECT_EQ(immune->STATE, LIVE);
}

TEST_F(enemy_bullets, spc_without_behaviour_stays_set) {
  // These spc values have no behaviour: five updates leave each bullet SET and at X 0, even with
  // speed 3.
  for (int spc : {13, 39, 43, 77, 83, 98, 200}) {
    object_main* b = launch(spc, 0.0f, 0.0f, 0.0f, 3.0f, 0, 0);
    run(*b, 5);
    EXPECT_EQ(b->STATE, SET) << spc;
    EXPECT_EQ(b->X, 0.0f) << spc;
  }
}

}  // namespace
