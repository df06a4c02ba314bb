// A play with its pools, a live camera and player, a game loop and the item, HUD and
// number behaviours.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/random.h"
#include "objects/hud.h"
#include "objects/item.h"
#include "objects/number.h"
#include "objects/player.h"
#include "play_state/game_main.h"
#include "../support/pooled_play.h"

// Each test starts with only the HUD behaviours registered, play bound to loop, pools built by
// build_pooled_play in SET mode, and the random generator seeded with 0, so random draws repeat
// from run to run.
class hud_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_behaviours();
    register_hud_behaviours();
    play.context = &loop;
    loop.area_left = 280;
    loop.area_center_x = 640;
    loop.game_mode = 3;
    for (result_entry& r : loop.save_data.results) r.goal = 1000000;
    build_pooled_play(play, SET);
    play.extend_threshold = 1 << 30;
    play.scroll_speed = 0.0f;
    rnd::srand(0);
  }
  // Clearing again keeps registrations from leaking into tests that run afterwards.
  void TearDown() override { clear_behaviours(); }

  // A live player at (0, 0) with the counters a ship sets up.
  object_main* make_player(int hp = 3, int hp_max = 3) {
    object_main* p = play.create_main(FRIEND, FR_FIGHTER_01);
    p->STATE = LIVE;
    p->hp = hp;
    p->hp_max = hp_max;
    p->hit_r = 4.0f;
    // ilist2 is first filled with PC_COUNT zeros, so every counter exists before the named ones
    // are set.
    p->ilist2.assign(PC_COUNT, 0);
    p->ilist2[PC_VOBURN] = 3;
    p->ilist2[PC_VOBURN_LIMIT] = 3;
    p->ilist2[PC_VOBURN_EXTEND_AT] = 100;
    p->ilist2[PC_VOBURN_REFILL_AT] = 100;
    p->ilist2[PC_HEAL_AT] = 100;
    // Stored on play so that behaviours reach this object through play.player.
    play.player = p;
    return p;
  }

  // An item far from the player, at the settled depth.
  object_main* make_item(int spc, float x = 0.0f, float y = -300.0f, int medal_level = 1) {
    play.medal_level = medal_level;
    object_main* o = drop_item(play, spc, x, y, screen_depth + 16.0f);
    // EXPECT rather than ASSERT: the helper can still return nullptr, and callers must check for
    // it.
    EXPECT_NE(o, nullptr);
    return o;
  }

  static uint64_t draws_of(object_chr& o) {
    // Counts the random draws made by this one update, taken as the change in the global draw
    // counter.
    const uint64_t before = rnd::draw_count();
    o.update();
    return rnd::draw_count() - before;
  }

  template <class T>
  static int in_use(object_pool<T>& pool, int spc = -1) {
    int n = 0;
    for (int i = 0; i < pool.count; ++i)
      n += (pool[i].STATE != EMPTY && (spc < 0 || pool[i].SPC == spc)) ? 1 : 0;
    return n;
  }

  template <class T>
  static T* first(object_pool<T>& pool, int spc) {
    for (int i = 0; i < pool.count; ++i)
      if (pool[i].STATE != EMPTY && pool[i].SPC == spc) return &pool[i];
    return nullptr;
  }

  game_loop loop;
  game_main play;
};
