// A play with pools, a camera at the origin, a player far from the bullets and the
// enemy-bullet behaviours installed.
#pragma once
#include <gtest/gtest.h>

#include "core/dispatch.h"
#include "core/math.h"
#include "core/random.h"
#include "objects/bullet_enemy.h"
#include "objects/bullet_launch.h"
#include "play_state/game_main.h"
#include "pooled_play.h"

class bullet_fixture : public ::testing::Test {
 public:
  void SetUp() override {
    clear_behaviours();
    build_pooled_play(play, LIVE);
    play.extend_threshold = 1 << 30;
    register_bullet_behaviours();
    player = play.create_main(FRIEND, 17);
    player->STATE = LIVE;
    player->hp = player->hp_max = 3;
    player->X = 300.0f;
    player->Y = 300.0f;
    player->hit_r = 4.0f;
    player->hit_flags = 0;  // out of harm unless a test arms it
    play.player = player;
    rnd::srand(0);
    rnd::reset_draw_count();
  }
  void TearDown() override { clear_behaviours(); }

  object_main* launch(int spc, float x, float y, float angle, float speed, int delay, int look) {
    object_main* b = play.create_main(BULLETENEMY, spc);
    bullet_launch rec;
    rec.clear();
    rec.x = x;
    rec.y = y;
    rec.angle = angle;
    rec.speed = speed;
    rec.delay = delay;
    rec.look = look;
    launch_bullet_enemy(b, rec);
    return b;
  }

  // Updates n times; returns the draws made.
  static uint64_t run(object_main& b, int n) {
    const uint64_t before = rnd::draw_count();
    for (int i = 0; i < n; ++i) b.update();
    return rnd::draw_count() - before;
  }

  int count_bullets(int spc) {
    int n = 0;
    for (object_main& o : play.bullet_enemy_pool) n += (o.STATE != EMPTY && o.SPC == spc) ? 1 : 0;
    return n;
  }

  game_main play;
  object_main* player = nullptr;
};
