// A play with its pools, a camera at the origin, a stage (ground depth 640, sheets), a map
// layer to ride, a player, and the enemy frame with the stage-0/1 kinds registered.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/object_classes.h"
#include "core/random.h"
#include "core/sprite_sheet.h"
#include "enemies/enemy_frame.h"
#include "enemy_fixture.h"
#include "enemies/enemy_kit.h"
#include "enemies/register_stage_enemies.h"
#include "play_state/game_main.h"

class stage1_fixture : public enemy_fixture {
 protected:
  void SetUp() override {
    enemy_fixture::SetUp();
    register_stage_enemies();
    layer = static_cast<object_map*>(play.create_object(MAP, 1));
    layer->STATE = LIVE;
    layer->Z = screen_depth;  // the play plane: placed positions stay as they are
    player = make_player();
    player->hit_flags = 0;  // no body contact: it would bounce and draw sparks
    rnd::srand(0);
    rnd::reset_draw_count();
  }

  void set_env(int R, int H, int L = 0) {
    play.rank = R;
    loop.mode_flag = H;
    loop.loop_number = L;
  }

  // A placed enemy riding the map layer (SET).
  object_main* place(int spc, float x, float y, int param = 255) {
    object_main* e = play.create_main(ENEMY, spc);
    EXPECT_NE(e, nullptr);
    e->X = x;
    e->Y = y;
    e->aux13 = param;
    e->link = obj_link(static_cast<object_chr*>(layer));
    e->link2 = obj_link(static_cast<object_chr*>(layer));
    e->target = stage;
    e->link0 = stage;
    e->ofs_z = -1.0f;
    e->Z = layer->Z + e->ofs_z;
    return e;
  }
  // A boss as the stage script makes it.
  object_main* make_boss(int spc, float x, float y, float depth) {
    object_main* e = play.create_main(ENEMY, spc);
    EXPECT_NE(e, nullptr);
    e->X = x;
    e->Y = y;
    e->Z = screen_depth + 640.0f + depth + static_cast<float>(e->ID % 128) * 0.0001f;
    e->link = stage;
    e->target = stage;
    e->link0 = stage;
    return e;
  }

  // One frame of every enemy, in pool order.
  void frame() {
    for (object_main& o : play.enemy_pool)
      if (o.STATE != EMPTY) update_enemy(o);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Frames until e's MODE is `mode` (or it left LIVE); -1 past the limit. Fixtures whose
  // bosses would fill the bullet pool hide it with one that empties the pool every frame.
  int run_until_mode(object_main* e, int mode, int limit) {
    for (int i = 1; i <= limit; ++i) {
      frame();
      if (e->MODE == mode || e->STATE != LIVE) return i;
    }
    return -1;
  }

  int count(int spc) {
    int n = 0;
    for (const object_main& o : play.enemy_pool) n += (o.STATE != EMPTY && o.SPC == spc) ? 1 : 0;
    return n;
  }
  int bullets() {
    int n = 0;
    for (const object_main& o : play.bullet_enemy_pool) n += o.STATE != EMPTY ? 1 : 0;
    return n;
  }
  void clear_bullets() {
    for (object_main& b : play.bullet_enemy_pool) b.STATE = EMPTY;
  }
  // Frames (1-based, counting from the next) on which bullets were launched, up to `limit`,
  // and how many each time.
  std::vector<int> volley_frames(int limit, std::vector<int>* sizes = nullptr) {
    std::vector<int> out;
    for (int f = 1; f <= limit; ++f) {
      const int before = bullets();
      frame();
      if (bullets() > before) {
        out.push_back(f);
        if (sizes != nullptr) sizes->push_back(bullets() - before);
      }
    }
    return out;
  }
  int efx(int spc) {
    int n = 0;
    for (const object_main& o : play.efx_pool) n += (o.STATE != EMPTY && o.SPC == spc) ? 1 : 0;
    return n;
  }
  object_main* find(int spc, int nth = 0) {
    for (object_main& o : play.enemy_pool)
      if (o.STATE != EMPTY && o.SPC == spc && nth-- == 0) return &o;
    return nullptr;
  }

  // Frames until the first bullet appears (0: none within the limit).
  int first_volley(int limit) {
    for (int f = 1; f <= limit; ++f) {
      frame();
      if (bullets() > 0) return f;
    }
    return 0;
  }

  object_map* layer = nullptr;
  object_main* player = nullptr;
};
