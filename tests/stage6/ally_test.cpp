// The allied fighter stage 6 sends in: its climb, its firing cycle and shot power, how it
// keeps clear of other craft, and its fall.
#include <gtest/gtest.h>

#include "../support/stage_fixture.h"
#include "objects/ally_fighter.h"
#include "objects/player.h"
#include "objects/weapon.h"
#include "play/stage_06.h"

namespace {

// Fixture for the ally tests. The scene is live in mode 3, which is the phase whose shot power is
// 96. The player fighter is live at (0, 200) on the play plane. Its input list is all zeros, so no
// control reads as held until a test writes one.
class ally_test : public stage_fixture {
 protected:
  void SetUp() override {
    stage_fixture::SetUp();
    // The player and ally behaviours are registered before the scene, the player or any ally is
    // created.
    register_player_behaviours();
    register_ally_fighter_behaviour();
    scene = static_cast<object_scene*>(play.create_object(SCENE, SCENE_STAGE_06));
    scene->STATE = LIVE;
    scene->MODE = 3;
    scene->tail5 = 640.0f;
    player = play.create_main(FRIEND, FR_FIGHTER_01);
    player->STATE = LIVE;
    player->X = 0.0f;
    player->Y = 200.0f;
    player->Z = screen_depth;
    // The list is sized PC_COUNT so that PC_FIRE_HOLD, written later, is a valid index. Zero there
    // means fire is not held.
    player->ilist2.assign(PC_COUNT, 0);
    play.player = player;
  }
  // The pools are destroyed before the base fixture tears down.
  void TearDown() override {
    play.destroy_pools();
    stage_fixture::TearDown();
  }
  // Makes an FR_ANOP_02 one unit behind the player's depth. Its link points at the player, and
  // link0 and target point at the scene. It is not set live here; the climb test shows its first
  // update makes it LIVE with 30 hp.
  object_main* ally(float x, float y) {
    object_main* a = play.create_main(FRIEND, FR_ANOP_02);
    a->X = x;
    a->Y = y;
    a->Z = screen_depth + 1.0f;
    a->link = obj_link(static_cast<object_chr*>(player));
    a->link0 = obj_link(scene);
    a->target = obj_link(scene);
    return a;
  }
  // Counts every non-empty friend bullet, dying ones included. Tests therefore measure a volley as
  // the count after an update minus the count before it.
  int shots() {
    int n = 0;
    for (const object_main& s : play.bullet_friend_pool) n += s.STATE != EMPTY;
    return n;
  }
  void clear_shots() {
    for (object_main& s : play.bullet_friend_pool) s.STATE = EMPTY;
  }

  object_scene* scene = nullptr;
  object_main* player = nullptr;
};

TEST_F(ally_test, ShotPowerFollowsTheStagePhase) {
  const int power[] = {0, 0, 0, 96, 20, 20, 20, 1, 1, 1};
  // Past phase 9 the power stays 1, as phases 16 and 99 show.
  for (int phase = 0; phase < 10; ++phase) EXPECT_EQ(ally_shot_power(phase), power[phase]) << phase;
  EXPECT_EQ(ally_shot_power(16), 1);
  EXPECT_EQ(ally_shot_power(99), 1);
}

TEST_F(ally_test, ItClimbsInThenFiresInTheFirstThirdOfItsCycle) {
  object_main* a = ally(0.0f, 456.0f);
  a->update();
  EXPECT_EQ(a->STATE, LIVE);
  EXPECT_EQ(a->hp, 30);
  EXPECT_EQ(a->name, "FR_ANOP_02");
  EXPECT_FLOAT_EQ(a->hit_r, 64.0f);
  // -24 up by 0.5 a frame: free flight once past 8, on the 65th frame.
  int entry = 0;
  // Frame 1 was the update above, so counting starts at 2. The limit of 80 leaves room past 65; if
  // mode 1 never comes, entry stays 0 and the check fails.
  for (int f = 2; f <= 80 && entry == 0; ++f) {
    a->update();
    if (a->MODE == 1) entry = f;
  }
  EXPECT_EQ(entry, 65);
  EXPECT_LT(a->Y, 456.0f);
  // Over a whole cycle without the player firing: volleys only while FF1 > 120.
  int pairs = 0;
  int with_power = 0;
  // 181 frames span a whole firing cycle. Every update that adds shots counts as one pair and must
  // add exactly two.
  for (int f = 0; f < 181; ++f) {
    const int before = shots();
    a->update();
    const int made = shots() - before;
    if (made > 0) {
      pairs += 1;
      EXPECT_EQ(made, 2);
    }
    // This sums every frame on which a power-96 shot is alive, so one shot is counted many times.
    // Only a non-zero total is checked.
    for (const object_main& s : play.bullet_friend_pool)
      if (s.STATE != EMPTY && s.power == 96) with_power += 1;
    if (made > 0) {
      EXPECT_GT(a->FF1, 120) << f;
    }
  }
  EXPECT_GT(pairs, 0);
  EXPECT_GT(with_power, 0);
  // While the player holds fire it fires through the whole cycle.
  clear_shots();
  int held_pairs = 0;
  for (int f = 0; f < 181; ++f) {
    // The hold value is written again before every update, so fire reads as held on each frame of
    // the cycle.
    player->ilist2[PC_FIRE_HOLD] = 12;
    const int before = shots();
    a->update();
    held_pairs += shots() > before;
  }
  // Counts frames with any new shot. Holding fire must more than double the volleys of the unheld
  // cycle.
  EXPECT_GT(held_pairs, 2 * pairs);
  for (const object_main& s : play.bullet_friend_pool) {
    if (s.STATE == EMPTY) continue;
    EXPECT_EQ(s.SPC, FB_ANOP_02_MAIN);
    EXPECT_EQ(s.FF6, FB_ANOP_02_MAIN);
  }
}

// Scene mode 1 is a phase whose table power is 0. The 200 frames cover the climb-in, which ends at
// frame 65, and a full cycle after it.
TEST_F(ally_test, ShotsCarryNoPowerBeforeTheShutters) {
  scene->MODE = 1;
  object_main* a = ally(0.0f, 456.0f);
  for (int f = 0; f < 200; ++f) a->update();
  int n = 0;
  for (const object_main& s : play.bullet_friend_pool) {
    if (s.STATE == EMPTY) continue;
    EXPECT_EQ(s.power, 0);
    n += 1;
  }
  EXPECT_GT(n, 0);
}

TEST_F(ally_test, OverlappingAlliesAndTheAnophelesPushItButFixedFightersDoNot) {
  struct push_case {
    int other;
    bool pushed;
  };
  const push_case cases[] = {{FR_ANOP_02, true}, {FR_ANOPHELES, true}, {FR_FIGHTER_01, false},
                             {FR_FIGHTER_05, false}};
  for (const push_case& c : cases) {
    object_main* a = ally(0.0f, 0.0f);
    a->update();
    // The first update makes the ally live. Forcing mode 1 then skips the climb-in.
    a->MODE = 1;
    // The other craft sits 40 to +X with radius 32, on the play plane, so it overlaps the ally.
    object_main* o = play.create_main(FRIEND, c.other);
    o->STATE = LIVE;
    o->X = 40.0f;
    o->Y = 0.0f;
    o->Z = screen_depth;
    o->hit_r = 32.0f;
    // Both push values are zeroed, so after the update aux4 holds only this frame's push.
    a->aux4 = work_value(0.0f);
    a->aux5 = work_value(0.0f);
    a->update();
    // The push is away from the other craft (to -X), less this frame's easing.
    if (c.pushed) {
      EXPECT_LT(a->aux4.as_float(), -2.5f) << c.other;
    } else {
      EXPECT_FLOAT_EQ(a->aux4.as_float(), 0.0f) << c.other;
    }
    // Both craft are emptied so the next case starts without them.
    a->STATE = EMPTY;
    o->STATE = EMPTY;
  }
}

TEST_F(ally_test, ItGoesDownWithThePlayerInALongBurningFall) {
  object_main* a = ally(0.0f, 300.0f);
  // 70 frames take the ally past its entry at frame 65.
  for (int f = 0; f < 70; ++f) a->update();
  player->STATE = DEATH;
  a->update();
  EXPECT_EQ(a->STATE, DEATH);
  // The count starts at 1 to include the update that switched the ally to DEATH. The cap of 400
  // ends the loop if it never reaches GRAVE.
  int frames = 1;
  while (a->STATE == DEATH && frames < 400) {
    a->update();
    frames += 1;
  }
  EXPECT_EQ(a->STATE, GRAVE);
  EXPECT_GE(frames, 181 + 19);
  EXPECT_LE(frames, 181 + 22);
  EXPECT_GT(a->Z, screen_depth + 300.0f);  // it fell away from the screen
}

TEST_F(ally_test, TheScriptSendsItBelowTheScreenBesideThePlayer) {
  object_main* a = send_escort_fighter(*scene, 3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->SPC, FR_ANOP_02);
  EXPECT_FLOAT_EQ(a->Y, 456.0f);
  EXPECT_GE(a->X, -64.0f);
  EXPECT_LT(a->X, 64.0f);
  EXPECT_EQ(a->sheet_row, 3);
  EXPECT_EQ(a->sheet, play.player_sheets[3]);
  // Depth is spread by ID: an ID of 70 gives 70 mod 64 = 6, so Z is screen_depth + 1.06.
  EXPECT_NEAR(a->Z, static_cast<float>(a->ID % 64) * 0.01f + screen_depth + 1.0f, 1e-3f);
  EXPECT_EQ(a->link.main(), player);
}

}  // namespace
