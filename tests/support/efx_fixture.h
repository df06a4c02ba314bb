// A play with its pools, a live camera, stand-in sheets and the effect behaviours.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "core/dispatch.h"
#include "core/math.h"
#include "core/random.h"
#include "core/sprite_sheet.h"
#include "objects/efx.h"
#include "play_state/game_main.h"
#include "pooled_play.h"

class efx_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_behaviours();
    register_efx_behaviours();
    build_pooled_play(play, SET);
    for (int i = 0; i < 8; ++i) play.efx_sheets[static_cast<size_t>(i)] = &efx_sheets[i];
    play.player_sheets[2] = &player_2;
    play.alpha_sheet = &alpha_sheet;
    play.shot_sheet_1 = &shot_1;
    play.shot_sheet_2 = &shot_2;
    play.bullet_sheet = &bullet;
    rnd::srand(0);
  }
  void TearDown() override { clear_behaviours(); }

  // A fresh effect at the screen plane.
  object_main* make(int spc, float x = 0.0f, float y = 0.0f) {
    object_main* e = create_efx_at(&play, spc, x, y, screen_depth);
    EXPECT_NE(e, nullptr);
    return e;
  }

  // A live enemy to link effects to.
  object_main* make_enemy(float x = 0.0f, float y = 0.0f) {
    object_main* e = play.create_main(ENEMY, 0);
    e->STATE = LIVE;
    e->X = x;
    e->Y = y;
    e->Z = screen_depth;
    return e;
  }

  // A stage object for shells and fragments: ground depth and scroll velocity.
  object_main* make_stage(float ground) {
    object_main* s = play.create_main(ENEMY, 0);
    s->STATE = LIVE;
    s->tail5 = ground;
    return s;
  }

  // Draws made by one update of one effect.
  static uint64_t draws_of_update(object_main& o) {
    const uint64_t before = rnd::draw_count();
    o.update();
    return rnd::draw_count() - before;
  }

  // Updates until the effect leaves LIVE and DEATH (or the limit); the number of updates.
  static int run_until_gone(object_main& o, int limit) {
    for (int n = 1; n <= limit; ++n) {
      o.update();
      if (o.STATE != LIVE && o.STATE != DEATH) return n;
    }
    return -1;
  }

  // The value the next rand() will return, without drawing it.
  static int peek_rand() {
    const uint32_t s = rnd::seed() * 214013u + 2531011u;
    return static_cast<int>((s >> 16) & 0x7fff);
  }
  // Reseeds until the next draw has the given remainder.
  static void seed_for_next(int modulus, int remainder) {
    for (uint32_t s = 1;; ++s) {
      rnd::srand(s);
      if (peek_rand() % modulus == remainder) return;
    }
  }

  int efx_in_use() const {
    int n = 0;
    for (int i = 0; i < play.efx_pool.count; ++i) n += play.efx_pool[i].STATE != EMPTY ? 1 : 0;
    return n;
  }
  // Takes every free slot with an effect that has no behaviour (it keeps its slot).
  void fill_efx_pool() {
    for (object_main& o : play.efx_pool) {
      if (o.STATE != EMPTY) continue;
      o.prepare(EFX, 26);
      o.reset();
      o.parent = &play;
    }
  }

 public:
  game_main play;
  sprite_sheet efx_sheets[8];
  sprite_sheet player_2;
  sprite_sheet alpha_sheet;
  sprite_sheet shot_1;
  sprite_sheet shot_2;
  sprite_sheet bullet;
};
