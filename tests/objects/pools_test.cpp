/*
 * Tests how game_main creates, updates, views and sorts pooled objects, on a fresh play from
 * play_fixture. Behaviour tests register functions per kind and SPC that push object IDs into
 * g_trace, with enemies positive and effects negative, so the trace shows update order. The walk
 * covers enemy slots in ascending order before effects, and each object's first update moves it
 * from SET to LIVE. Other tests pin pool exhaustion and slot reuse, the exit taken when an object
 * has no parent, view edges and draw-list gathering.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/system.h"
#include "play_fixture.h"

namespace {

using pools = play_fixture;

// On a fresh play the first object gets ID 2 and the next gets 3; GROUP takes the ID, and parent
// is the play.
TEST_F(pools, FirstObjectOfAPlayGetsIdTwo) {
  object_chr* a = play.create_object(EFX, 3);
  object_chr* b = play.create_object(ENEMY, 5);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->ID, 2);
  EXPECT_EQ(a->GROUP, 2);
  EXPECT_EQ(b->ID, 3);
  EXPECT_EQ(a->parent, &play);
  EXPECT_EQ(a->STATE, SET);
  EXPECT_EQ(a->object_kind, EFX);
  EXPECT_EQ(static_cast<object_main*>(b)->hp, -1);  // the class reset ran
}

// A full pool returns null without advancing object_serial; freed slots are then reused lowest
// index first.
TEST_F(pools, FullPoolYieldsNothingThenReusesTheFirstFreeSlot) {
  for (int i = 0; i < BULLETFRIEND_POOL_SIZE; ++i) ASSERT_NE(play.create_object(BULLETFRIEND, 1), nullptr);
  const int serial = object_serial;
  EXPECT_EQ(play.create_object(BULLETFRIEND, 1), nullptr);
  EXPECT_EQ(object_serial, serial);  // nothing changed
  play.bullet_friend_pool[100].STATE = EMPTY;
  play.bullet_friend_pool[200].STATE = EMPTY;
  EXPECT_EQ(play.create_object(BULLETFRIEND, 1), &play.bullet_friend_pool[100]);
  EXPECT_EQ(play.create_object(BULLETFRIEND, 1), &play.bullet_friend_pool[200]);
}

// create_object returns null for these kinds; HUD and card objects are made only through their own
// creators.
TEST_F(pools, KindsWithoutACreator) {
  for (int kind : {CAMERA, HUD, INPUT, 12, 13, 14, 15, KIND_NONE, 99, -1}) {
    EXPECT_EQ(play.create_object(kind, 0), nullptr) << kind;
  }
  object_hud* h = play.create_hud_object(play.hud_pool.data(), 512, HUD, 4);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->object_kind, HUD);
  object_card* c = play.create_card_object(play.card_pool.data(), 16, OBJ_CARD, 2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->object_kind, OBJ_CARD);
  for (int kind : {SCENE, MAP, NUMBER, OBJ_CARD}) EXPECT_NE(play.create_object(kind, 0), nullptr);
  object_main* f = play.create_object_in_pool(play.friend_pool.data(), FRIEND_POOL_SIZE, FRIEND, 9);
  EXPECT_EQ(f, &play.friend_pool[0]);
}

std::vector<int> g_trace;
game_main* g_play = nullptr;

// On its first update the enemy turns LIVE and spawns one effect; later updates only trace.
void enemy_spawner(object_main& o) {
  g_trace.push_back(o.ID);
  if (o.STATE == SET) {
    o.STATE = LIVE;
    // An effect (later array) and an enemy in an earlier slot and a later one.
    g_play->create_object(EFX, 1);
  }
}
void efx_step(object_main& o) {
  g_trace.push_back(-o.ID);
  o.STATE = LIVE;
}

// The walk reads slots at update time: enemy 6, created in slot 2, runs in the same frame, while
// enemy 5 in freed slot 0 waits. Effect 4 runs after every enemy.
TEST_F(pools, ObjectsMadeDuringTheWalkAreUpdatedWhenTheirSlotComesLater) {
  g_trace.clear();
  g_play = &play;
  register_behaviour(ENEMY, 1, enemy_spawner);
  register_behaviour(EFX, 1, efx_step);
  register_behaviour(ENEMY, 2, [](object_main& o) {
    g_trace.push_back(o.ID);
    if (o.STATE == SET) {
      o.STATE = LIVE;
      g_play->enemy_pool[0].STATE = EMPTY;  // frees an earlier slot
      g_play->create_object(ENEMY, 3);      // lands in slot 0: next frame
      g_play->create_object(ENEMY, 3);      // lands in slot 2: this frame
    }
  });
  register_behaviour(ENEMY, 3, [](object_main& o) { g_trace.push_back(o.ID); });

  play.create_object(ENEMY, 1);  // ID 2, slot 0
  play.create_object(ENEMY, 2);  // ID 3, slot 1
  play.update_all_objects();
  // Enemy 2 spawns effect 4; enemy 3 spawns enemies 5 (slot 0) and 6 (slot 2);
  // 6 runs this frame, 5 does not; the effect runs after all enemies.
  EXPECT_EQ(g_trace, (std::vector<int>{2, 3, 6, -4}));
  g_trace.clear();
  play.update_all_objects();
  // On the next frame slot 0 holds enemy 5, so it runs first, followed by 3, 6 and the effect.
  EXPECT_EQ(g_trace, (std::vector<int>{5, 3, 6, -4}));
}

// With no behaviour registered the object stays SET and its CNT never advances.
TEST_F(pools, EnemyWithoutBehaviourStaysSet) {
  object_chr* e = play.create_object(ENEMY, 7);
  play.update_all_objects();
  play.update_all_objects();
  EXPECT_EQ(e->STATE, SET);
  EXPECT_EQ(e->CNT, 0);
}

// A kind behaviour replaces the per-SPC dispatch; the SPC behaviour runs only because this kind
// behaviour calls run_spc_behaviour.
TEST_F(pools, KindBehaviourRunsInsteadOfTheSpcTable) {
  static int kind_calls = 0;
  static int spc_calls = 0;
  kind_calls = spc_calls = 0;
  register_behaviour(ITEM, 4, [](object_main&) { ++spc_calls; });
  register_kind_behaviour(ITEM, [](object_main& o) {
    ++kind_calls;
    run_spc_behaviour(o);
  });
  play.create_object(ITEM, 4);
  play.update_all_objects();
  EXPECT_EQ(kind_calls, 1);
  EXPECT_EQ(spc_calls, 1);
}

TEST_F(pools, MissingParentEndsTheProgram) {
  // The exit hook throws, so the program exit on an object without a parent can be caught; the
  // hook is cleared afterwards.
  pf::set_exit_hook([](int status) { throw std::runtime_error(std::to_string(status)); });
  object_main orphan;
  orphan.prepare(ENEMY, 0);
  EXPECT_THROW(orphan.update(), std::runtime_error);
  pf::set_exit_hook(nullptr);
}

// With the camera at X 100, x is outside from 360 away (460 and -260) and 459.9 is inside. With
// margin 32, y is outside from 392 away.
TEST_F(pools, OutOfViewEdgesAreOutside) {
  play.cam().X = 100.0f;
  struct { float x, y, m; int want; } cases[] = {
      {100, 0, 0, 0}, {460, 0, 0, 1}, {459.9f, 0, 0, 0}, {-260, 0, 0, 1},
      {100, 392, 32, 1}, {100, 391, 32, 0}, {100, -392, 32, 1},
  };
  for (auto c : cases) EXPECT_EQ(play.is_out_of_view(c.x, c.y, c.m), c.want) << c.x << "," << c.y;
}

// The scene is not gathered; the effect, friend, HUD object and live window are. Sorting orders
// them by Z from largest to smallest: 5, 3, 1, -2048.
TEST_F(pools, DrawListGathersDrawablePoolsOnly) {
  play.create_object(SCENE, 0);
  play.create_object(EFX, 0)->Z = 5.0f;
  play.create_object(FRIEND, 0)->Z = 1.0f;
  play.create_hud_object(play.hud_pool.data(), 0, 0, 0)->Z = -2048.0f;
  play.window_pool[0].STATE = 1;
  play.window_pool[0].Z = 3.0f;
  EXPECT_EQ(play.gather_draw_list(), 4);
  EXPECT_EQ(play.sort_draw_list(), 4);
  std::vector<float> z;
  for (int i = 0; i < 4; ++i) z.push_back(play.draw_entry(i)->Z);
  EXPECT_EQ(z, (std::vector<float>{5.0f, 3.0f, 1.0f, -2048.0f}));
}

}  // namespace
