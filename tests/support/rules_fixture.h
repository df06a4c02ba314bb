// A play with its pools built and a game loop as context, without the kit: enough for the
// scoring, rank and medal rules.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/random.h"
#include "play_state/game_main.h"

// Goals of the 40 achievements as the game loop sets them at start-up.
inline constexpr int ACHIEVEMENT_GOALS[40] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2000000, 4000000, 8000000, 16000000, 100000, 400000,
    1600000, 6400000, 60, 120, 240, 480, 8, 16, 32, 64, 1, 1, 1, 1, 1, 216000, 12800, 256, 128,
    100000, 5000, 1000, 1000};

class rules_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_behaviours();
    loop = std::make_unique<game_loop>();
    loop->game_mode = 2;
    for (int i = 0; i < 40; ++i) loop->save_data.results[static_cast<size_t>(i)].goal = ACHIEVEMENT_GOALS[i];
    play = std::make_unique<game_main>();
    play->context = loop.get();
    play->build_pools();
    play->extend_threshold = 1 << 30;
    play->extend_step = 1000;
    object_serial = 1;
    rnd::srand(0);
  }
  void TearDown() override {
    play.reset();
    loop.reset();
    clear_behaviours();
  }

  int live(object_pool<object_hud>& pool, int spc) {
    int n = 0;
    for (object_hud& o : pool) n += o.STATE != EMPTY && o.SPC == spc;
    return n;
  }

  std::unique_ptr<game_loop> loop;
  std::unique_ptr<game_main> play;
};
