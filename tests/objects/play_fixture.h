// A play with its pools built and a live camera, as a play's set-up leaves them.
#pragma once
#include <gtest/gtest.h>

#include "core/dispatch.h"
#include "core/random.h"
#include "play_state/game_main.h"
#include "../support/pooled_play.h"

class play_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_behaviours();
    build_pooled_play(play, SET);
    play.extend_threshold = 1 << 30;
    rnd::srand(0);
  }
  void TearDown() override { clear_behaviours(); }

  object_main* make_player() {
    object_main* p = play.create_main(FRIEND, 17);
    p->STATE = LIVE;
    p->hp = 3;
    p->hp_max = 3;
    play.player = p;
    return p;
  }

  // Fills a pool of object_main with live objects of the given kind.
  static void fill(object_pool<object_main>& pool, int kind) {
    for (object_main& o : pool) {
      o.prepare(kind, 0);
      o.reset();
      o.STATE = LIVE;
    }
  }

  game_main play;
};
