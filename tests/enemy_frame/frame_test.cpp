#include <string>

#include "../support/enemy_fixture.h"
#include "enemies/idle_kinds.h"
#include "objects/efx.h"
#include "objects/player.h"

namespace {

// A test kind: set-up to LIVE with 100 HP; dies at once to GRAVE when put in DEATH.
int test_kind_calls = 0;
void test_kind(object_main& e, const enemy_env&) {
  test_kind_calls += 1;
  if (e.STATE == SET) {
    e.STATE = LIVE;
    e.hit_flags = 1;
    e.hp_max = 100;
    e.hp = 100;
  }
  if (e.STATE == LIVE) e.CNT += 1;
  if (e.STATE == DEATH) e.set_object_state(GRAVE);
}
constexpr int TEST_KIND = TK_ST_00_MID_01;

class frame_test : public enemy_fixture {
 protected:
  void SetUp() override {
    enemy_fixture::SetUp();
    test_kind_calls = 0;
    register_enemy_kind(TEST_KIND, test_kind);
  }
  // Calls until the slot is free; the number of calls.
  static int calls_until_empty(object_main& e, int limit) {
    for (int n = 1; n <= limit; ++n) {
      update_enemy(e);
      if (e.STATE == EMPTY) return n;
    }
    return -1;
  }
};

TEST_F(frame_test, set_live_death_grave_empty_with_seven_grave_calls) {
  object_main* e = make_enemy(TEST_KIND);
  update_enemy(*e);
  EXPECT_EQ(e->STATE, LIVE);
  EXPECT_EQ(e->CNT, 1);  // the set-up ends in LIVE and LIVE runs in the same call
  update_enemy(*e);
  EXPECT_EQ(e->CNT, 2);

  object_main* shot = play.create_main(BULLETFRIEND, 0);
  shot->power = 150;
  e->damage_enemy(shot);
  ASSERT_EQ(e->STATE, DEATH);
  // Call n puts it into GRAVE; the tail counts 1..7 and frees it at the end of call n + 6.
  EXPECT_EQ(calls_until_empty(*e, 20), 7);
  EXPECT_EQ(test_kind_calls, 2 + 7);
}

TEST_F(frame_test, tk_none_is_freed_by_its_thirteenth_call_and_draws_nothing) {
  object_main* e = make_enemy(TK_NONE);
  update_enemy(*e);
  EXPECT_EQ(e->STATE, LIVE);
  EXPECT_EQ(e->sheet, nullptr);
  EXPECT_EQ(e->hit_flags, 0);
  EXPECT_EQ(calls_until_empty(*e, 30), 12);  // 1 + 12 = 13 calls in all
}

// An enemy nobody moves (a kind never registered, or a number past the table) would stand
// where it was made for ever, and a stage waiting for it would never end: debug and sanitizer
// builds stop at its first frame naming the kind. The kinds the maps place without a
// behaviour of their own are registered (as doing nothing) and do not stop it.
TEST_F(frame_test, an_enemy_of_a_kind_without_behaviour_stops_naming_the_kind) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  register_idle_kinds();
  for (int spc : {21, 101, 220, 300}) {
    object_main* e = make_enemy(spc);
    EXPECT_DEATH(update_enemy(*e), "an enemy of the kind " + std::to_string(spc) +
                                       " was made, but no function is registered for it")
        << spc;
    e->STATE = EMPTY;
  }
}

TEST_F(frame_test, hit_flash_eases_back_by_a_tenth_and_never_overshoots) {
  object_main* e = make_enemy(TEST_KIND);
  update_enemy(*e);
  object_main* shot = play.create_main(BULLETFRIEND, 0);
  shot->power = 50;
  e->damage_enemy(shot);
  EXPECT_EQ(e->flash, 4);
  EXPECT_FLOAT_EQ(e->tint2, 0.75f);
  EXPECT_FLOAT_EQ(e->color_g, 0.375f);
  float expected = 0.375f;
  for (int n = 1; n <= 12; ++n) {
    update_enemy(*e);
    expected = std::min(expected * 1.1f, 0.75f);
    EXPECT_FLOAT_EQ(e->color_g, expected) << n;
    EXPECT_FLOAT_EQ(e->color_b, expected) << n;
    EXPECT_LE(e->color_g, e->tint3);
    EXPECT_EQ(e->flash, std::max(0, 4 - n)) << n;
  }
  EXPECT_FLOAT_EQ(e->color_r, 1.0f);  // red is never lowered
}

TEST_F(frame_test, a_still_character_bounces_with_sparks_a_pushed_one_without) {
  object_main* e = make_enemy(TEST_KIND, 0.0f, 0.0f, 32.0f);
  object_main* p = make_player(0.0f, 30.0f);
  update_enemy(*e);  // set-up: the first contact happens here
  const float g = angle_to(0.0f, 0.0f, 0.0f, 30.0f);
  EXPECT_FLOAT_EQ(p->aux4.as_float(), fcos(g) * 20.0f);
  EXPECT_FLOAT_EQ(p->aux5.as_float(), fsin(g) * 20.0f);
  EXPECT_EQ(efx_count(EFX_SPARK), 64);
  EXPECT_EQ(e->hp, 100);  // bodies never hurt either side
  EXPECT_EQ(p->hp, 3);

  // Still being pushed: a new push, no new sparks and no draws.
  EXPECT_EQ(draws_of([&] { update_enemy(*e); }), 0u);
  EXPECT_EQ(efx_count(EFX_SPARK), 64);
}

TEST_F(frame_test, spark_burst_draws_one_base_and_three_per_spark) {
  object_main* e = make_live_enemy(TEST_KIND, 0.0f, 0.0f, 32.0f);
  e->hit_flags = 1;
  make_player(10.0f, 10.0f);
  EXPECT_EQ(draws_of([&] { update_enemy(*e); }), 1u + 64u * 3u);
}

TEST_F(frame_test, bomb_contact_table) {
  struct row {
    int friend_spc;
    int hit_mask;
    int score;
    int hp_after;
    int score_after;
  };
  const row rows[] = {
      {FR_BOMB_EXP_PARENT, 1, 0, 90, 1},      // worth nothing: raised to 1
      {FR_BOMB_EXP_CHILD, 1, 10000, 90, 9990},
      {6, 1, 10000, 90, 10000},                // FR_BOMB: damage only
      {FR_BOMB_EXP_PARENT, 5, 0, 100, 0},      // shielded: neither
      {FR_SONICWAVE, 1, 500, 100, 500},        // ignored
  };
  for (const row& r : rows) {
    object_main* e = make_live_enemy(TEST_KIND);
    e->hit_flags = r.hit_mask;
    e->hp = e->hp_max = 100;
    e->score_value = r.score;
    object_main* f = make_friend(r.friend_spc, 0.0f, 0.0f, 10);
    update_enemy(*e);
    EXPECT_EQ(e->hp, r.hp_after) << r.friend_spc << " mask " << r.hit_mask;
    EXPECT_EQ(e->score_value, r.score_after) << r.friend_spc << " mask " << r.hit_mask;
    e->STATE = EMPTY;
    f->STATE = EMPTY;
  }
}

TEST_F(frame_test, contact_needs_a_shared_mask_bit_and_a_live_friend) {
  object_main* e = make_live_enemy(TEST_KIND);
  e->hit_flags = 2;
  e->hp = e->hp_max = 100;
  object_main* f = make_friend(6, 0.0f, 0.0f, 10);
  update_enemy(*e);
  EXPECT_EQ(e->hp, 100);
  e->hit_flags = 1;
  f->STATE = DEATH;
  update_enemy(*e);
  EXPECT_EQ(e->hp, 100);
  f->STATE = LIVE;
  update_enemy(*e);
  EXPECT_EQ(e->hp, 90);
}

TEST_F(frame_test, separation_follows_the_kind_list) {
  // Two of kind 112 (not in the list) push each other: same SPC.
  object_main* a = make_live_enemy(112, 0.0f, 0.0f, 32.0f);
  object_main* b = make_live_enemy(112, 10.0f, 0.0f, 32.0f);
  a->hit_flags = b->hit_flags = 1;
  a->push_step = b->push_step = 2.0f;
  push_apart_enemies(*a);
  EXPECT_FLOAT_EQ(b->X, 12.0f);
  EXPECT_FLOAT_EQ(a->X, -0.5f);
  EXPECT_FLOAT_EQ(a->turn, pi_f);

  // A kind-5 enemy never moves a kind-112 one; a kind-112 one moves kind 5.
  object_main* c = make_live_enemy(5, 100.0f, 0.0f, 32.0f);
  object_main* d = make_live_enemy(112, 110.0f, 0.0f, 32.0f);
  c->hit_flags = d->hit_flags = 1;
  c->push_step = d->push_step = 2.0f;
  push_apart_enemies(*c);
  EXPECT_FLOAT_EQ(d->X, 110.0f);
  EXPECT_FLOAT_EQ(c->X, 100.0f);
  push_apart_enemies(*d);
  EXPECT_FLOAT_EQ(c->X, 98.0f);
  EXPECT_FLOAT_EQ(d->X, 110.5f);
}

TEST_F(frame_test, separation_at_one_point_and_within_a_group) {
  object_main* a = make_live_enemy(5, 0.0f, 0.0f, 32.0f);
  object_main* b = make_live_enemy(5, 0.0f, 0.0f, 32.0f);
  a->hit_flags = b->hit_flags = 1;
  b->push_step = 3.0f;
  push_apart_enemies(*a);  // direction 0 (the X difference counts as 1)
  EXPECT_FLOAT_EQ(b->X, -3.0f);
  EXPECT_FLOAT_EQ(a->X, 0.5f);

  b->X = 0.0f;
  a->X = 0.0f;
  b->GROUP = a->GROUP;
  push_apart_enemies(*a);
  EXPECT_FLOAT_EQ(b->X, 0.0f);
  b->GROUP = b->ID;
  b->Z = a->Z + 48.0f;  // too far apart in depth
  push_apart_enemies(*a);
  EXPECT_FLOAT_EQ(b->X, 0.0f);
}

TEST_F(frame_test, environment_is_read_from_the_play) {
  play.rank = 77;
  loop.loop_number = 3;
  loop.mode_flag = 1;
  make_player(12.0f, 34.0f);
  object_main* e = make_enemy(TEST_KIND);
  const enemy_env env = read_enemy_env(*e);
  EXPECT_EQ(env.R, 77);
  EXPECT_EQ(env.L, 3);
  EXPECT_EQ(env.H, 1);
  EXPECT_FLOAT_EQ(env.player_x, 12.0f);
  EXPECT_FLOAT_EQ(env.player_y, 34.0f);
}

TEST_F(frame_test, the_play_dispatches_enemies_to_update_enemy) {
  object_main* e = make_enemy(TEST_KIND);
  e->update();
  EXPECT_EQ(e->STATE, LIVE);
  EXPECT_EQ(test_kind_calls, 1);
}

}  // namespace
