// A play with its pools, a camera, a game loop, a stage with ground depth 640 and sheets,
// and the enemy frame registered (no other behaviours run).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/random.h"
#include "core/sprite_sheet.h"
#include "enemies/enemy_frame.h"
#include "play_state/game_main.h"
#include "pooled_play.h"

class enemy_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_behaviours();
    clear_enemy_kinds();
    register_enemy_behaviours();
    play.context = &loop;
    build_pooled_play(play, LIVE);
    play.enemy_sheet = &common_sheet;
    stage = static_cast<object_scene*>(play.create_object(SCENE, 1));
    stage->STATE = LIVE;
    stage->tail5 = 640.0f;
    stage->plist3.assign(8, work_value(nullptr));
    for (int i = 0; i < 8; ++i) stage->plist3[size_t(i)] = work_value(&stage_sheets[i]);
    rnd::srand(0);
    rnd::reset_draw_count();
  }
  void TearDown() override {
    clear_behaviours();
    clear_enemy_kinds();
  }

  // A fresh enemy (SET) of the stage, on the play plane.
  object_main* make_enemy(int spc, float x = 0.0f, float y = 0.0f, float size = 32.0f) {
    object_main* e = play.create_main(ENEMY, spc);
    EXPECT_NE(e, nullptr);
    e->X = x;
    e->Y = y;
    e->Z = screen_depth + 2.0f;
    e->hit_r = size;
    e->target = stage;
    e->link0 = stage;
    return e;
  }
  object_main* make_live_enemy(int spc, float x = 0.0f, float y = 0.0f, float size = 32.0f) {
    object_main* e = make_enemy(spc, x, y, size);
    e->STATE = LIVE;
    return e;
  }

  object_main* make_player(float x = 0.0f, float y = 200.0f) {
    object_main* p = play.create_main(FRIEND, 17);
    p->STATE = LIVE;
    p->X = x;
    p->Y = y;
    p->Z = screen_depth;
    p->hit_r = 8.0f;
    p->hit_flags = 1;
    p->hp = p->hp_max = 3;
    play.player = p;
    return p;
  }

  // A LIVE FRIEND of the SPC with a damage power.
  object_main* make_friend(int spc, float x, float y, int power = 10) {
    object_main* f = play.create_main(FRIEND, spc);
    f->STATE = LIVE;
    f->X = x;
    f->Y = y;
    f->Z = screen_depth;
    f->hit_r = 16.0f;
    f->hit_flags = 1;
    f->power = power;
    return f;
  }

  static int count_live(object_pool<object_main>& pool, int spc) {
    int n = 0;
    for (const object_main& o : pool) n += (o.STATE != EMPTY && o.SPC == spc) ? 1 : 0;
    return n;
  }
  int efx_count(int spc) { return count_live(play.efx_pool, spc); }
  // The enemy bullets made so far, in slot order (the order they were launched).
  std::vector<object_main*> live_bullets() {
    std::vector<object_main*> v;
    for (object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY) v.push_back(&b);
    return v;
  }
  int hud_count(int spc) {
    int n = 0;
    for (const object_hud& o : play.hud_pool) n += (o.STATE != EMPTY && o.SPC == spc) ? 1 : 0;
    return n;
  }
  // A kind number no enemy of the game has, registered with a function that leaves its
  // enemies as they are (an enemy of a kind without any function stops the test), only where
  // a test asks: the tables of every registered kind leave it out so.
  static constexpr int INERT_KIND = 18;
  static void leave_as_is(object_main&, const enemy_env&) {}
  static void register_inert_kind() { register_enemy_kind(INERT_KIND, leave_as_is); }

  // Takes every free slot of a pool with an object that no behaviour moves.
  static void fill(object_pool<object_main>& pool, int kind) {
    if (kind == ENEMY) register_inert_kind();
    for (object_main& o : pool) {
      if (o.STATE != EMPTY) continue;
      o.prepare(kind, kind == ENEMY ? INERT_KIND : 250);
      o.reset();
      o.STATE = SET;
    }
  }

  // Draws made by one call.
  template <class F>
  static uint64_t draws_of(F&& f) {
    const uint64_t before = rnd::draw_count();
    f();
    return rnd::draw_count() - before;
  }

  game_loop loop;
  game_main play;
  object_scene* stage = nullptr;
  sprite_sheet common_sheet;
  sprite_sheet stage_sheets[8];
};
