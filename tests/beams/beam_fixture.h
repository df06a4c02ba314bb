// A play with pools, a camera at the origin, the player far away, one enemy to hang bullets
// on and the enemy-bullet behaviours (with the bound ones) installed.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "core/dispatch.h"
#include "core/math.h"
#include "core/random.h"
#include "../support/bullet_fixture.h"
#include "objects/bullet_beams.h"
#include "objects/bullet_enemy.h"
#include "objects/bullet_launch.h"
#include "play_state/game_main.h"

class beam_fixture : public bullet_fixture {
 public:
  void SetUp() override {
    bullet_fixture::SetUp();
    register_beam_behaviours();
    enemy = play.create_main(ENEMY, 1);
    enemy->STATE = LIVE;
    enemy->X = 0.0f;
    enemy->Y = -100.0f;
    enemy->Z = screen_depth;
    enemy->ANGLE = pi_f / 2.0f;
    // The enemy's creation must not count as a draw of the bullets under test.
    rnd::srand(0);
    rnd::reset_draw_count();
  }

  // One walk of the bullet pool in slot order, as the play does it; returns the draws.
  uint64_t step(int n = 1) {
    const uint64_t before = rnd::draw_count();
    for (int i = 0; i < n; ++i) {
      for (object_main& o : play.bullet_enemy_pool) {
        if (o.STATE != EMPTY) o.update();
      }
    }
    return rnd::draw_count() - before;
  }

  std::vector<object_main*> all(int kind_pool_spc, bool efx = false) {
    std::vector<object_main*> out;
    auto& pool = efx ? play.efx_pool : play.bullet_enemy_pool;
    for (object_main& o : pool) {
      if (o.STATE != EMPTY && o.SPC == kind_pool_spc) out.push_back(&o);
    }
    return out;
  }
  int count(int spc) { return static_cast<int>(all(spc).size()); }
  int count_live(int spc) {
    int n = 0;
    for (object_main* o : all(spc)) n += o->STATE == LIVE ? 1 : 0;
    return n;
  }
  int count_efx(int spc) { return static_cast<int>(all(spc, true).size()); }

  // A player shot of this SPC at (x, y).
  object_main* shot(int spc, float x, float y, float r = 8.0f) {
    object_main* s = play.create_main(BULLETFRIEND, spc);
    s->STATE = LIVE;
    s->X = x;
    s->Y = y;
    s->hit_r = r;
    s->hit_flags = 1;
    s->power = 1;
    return s;
  }

  // Frees the enemy's slot and puts a new object into it (another ID).
  void reuse_enemy_slot() {
    enemy->STATE = EMPTY;
    object_main* again = play.create_main(ENEMY, 2);
    ASSERT_EQ(again, enemy);
    again->STATE = LIVE;
  }

  object_main* enemy = nullptr;
};
