// A play with its pools, a camera at the origin, a stage (ground depth 640, sheets), a map
// layer to ride, a player, and the enemy frame with the stage-0/1 kinds registered.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/object_classes.h"
#include "core/random.h"
#include "core/sprite_sheet.h"
#include "enemies/enemy_frame.h"
#include "enemies/stage1_enemies.h"
#include "play/game_main.h"

class stage1_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_behaviours();
    clear_enemy_kinds();
    register_enemy_behaviours();
    register_stage_enemies();
    play.context = &loop;
    play.build_pools();
    object_serial = 1;
    object_camera& cam = play.cam();
    cam.parent = &play;
    cam.STATE = LIVE;
    cam.SPC = 1;
    play.enemy_sheet = &common_sheet;
    stage = static_cast<object_scene*>(play.create_object(SCENE, 1));
    stage->STATE = LIVE;
    stage->tail5 = 640.0f;
    stage->plist3.assign(8, work_value(nullptr));
    for (int i = 0; i < 8; ++i) stage->plist3[size_t(i)] = work_value(&stage_sheets[i]);
    layer = static_cast<object_map*>(play.create_object(MAP, 1));
    layer->STATE = LIVE;
    layer->Z = screen_depth;  // the play plane: placed positions stay as they are
    player = play.create_main(FRIEND, 17);
    player->STATE = LIVE;
    player->X = 0.0f;
    player->Y = 200.0f;
    player->Z = screen_depth;
    player->hit_r = 8.0f;
    player->hit_flags = 0;  // no body contact: it would bounce and draw sparks
    play.player = player;
    rnd::srand(0);
    rnd::reset_draw_count();
  }
  void TearDown() override {
    clear_behaviours();
    clear_enemy_kinds();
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

  game_loop loop;
  game_main play;
  object_scene* stage = nullptr;
  object_map* layer = nullptr;
  object_main* player = nullptr;
  sprite_sheet common_sheet;
  sprite_sheet stage_sheets[8];
};
