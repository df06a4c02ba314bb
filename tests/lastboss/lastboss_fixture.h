// The last boss as the stage-6 script makes it: a boss in the ENEMY pool whose owner, sheet
// source and stage link are the stage, on a play with the enemy kinds registered, a parked
// player and a camera at the origin.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "../support/stage1_fixture.h"
#include "enemies/enemy_kinds.h"
#include "objects/bullet_enemy.h"
#include "objects/efx.h"

class lastboss_fixture : public stage1_fixture {
 protected:
  object_main* make_body() {
    object_main* e = play.create_object_in_pool(play.enemy_pool.data(), play.enemy_pool.count,
                                                ENEMY, TK_ST_06_TAP);
    EXPECT_NE(e, nullptr);
    // The script's preset place and hit points; the boss replaces them.
    e->hp_max = e->hp = 10000;
    e->X = 0.0f;
    e->Y = 184320.0f;
    e->Z = screen_depth + 16.0f;
    e->link = stage;
    e->link0 = stage;
    e->target = stage;
    return e;
  }
  void clear_efx() {
    for (object_main& b : play.efx_pool) b.STATE = EMPTY;
  }
  // Every effect but the smoke on the player's craft.
  void clear_efx_but_smoke() {
    for (object_main& b : play.efx_pool)
      if (b.SPC != EFX_ST_06_JIKI_EXPLODE) b.STATE = EMPTY;
  }
  int count_bullets(int spc) { return count_live(play.bullet_enemy_pool, spc); }
  // Frames (bullets and effects cleared after each) until the body's MODE is `mode` at the
  // end of a frame; -1 past the limit.
  int run_until_mode(object_main* e, int mode, int limit) {
    for (int i = 1; i <= limit; ++i) {
      frame();
      clear_bullets();
      clear_efx();
      if (e->MODE == mode || e->STATE != LIVE) return i;
    }
    return -1;
  }
  object_main* part(object_main* owner, size_t k) {
    return k < owner->plist1.size() ? owner->plist1[k].main() : nullptr;
  }
  // A shot strong enough to kill anything, as a player shot would call it.
  void kill(object_main* e) {
    object_main* s = make_friend(FRIEND, e->X, e->Y, 1000000000);
    s->hit_flags = 0;
    e->damage_enemy(s);
    s->STATE = EMPTY;
  }
};
