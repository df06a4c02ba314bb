// A play with built pools, a camera, a game loop as its context and the stage behaviours
// registered; maps made from bytes in memory.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/random.h"
#include "play_state/game_main.h"
#include "play_state/map.h"
#include "play/stage.h"
#include "pooled_play.h"

// Layers of w x h bytes: chips (default open), placement codes (default none), params.
struct fmf_builder {
  int w, h;
  std::vector<uint8_t> chips, codes, params;
  fmf_builder(int width, int height)
      : w(width), h(height), chips(size_t(w * h), 255), codes(size_t(w * h), 255),
        params(size_t(w * h), 255) {}
  void place(int row, int col, int code, int param = 255) {
    codes[size_t(row * w + col)] = uint8_t(code);
    params[size_t(row * w + col)] = uint8_t(param);
  }
  void chip(int row, int col, int code) { chips[size_t(row * w + col)] = uint8_t(code); }
  std::vector<uint8_t> bytes(bool with_header = true) const {
    std::vector<uint8_t> b = with_header ? fmf_header(w, h) : std::vector<uint8_t>(20, 0);
    b.insert(b.end(), chips.begin(), chips.end());
    b.insert(b.end(), codes.begin(), codes.end());
    b.insert(b.end(), params.begin(), params.end());
    return b;
  }
};

class stage_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_behaviours();
    register_stage_behaviours();
    play.context = &loop;
    build_pooled_play(play, LIVE);
    loop.game_mode = 2;
    rnd::srand(0);
  }
  void TearDown() override { clear_behaviours(); }

  object_map* make_map(int kind, const fmf_builder& f, float y = 0.0f, float z = screen_depth) {
    auto* m = static_cast<object_map*>(play.create_object(MAP, kind));
    m->map_w = f.w;
    m->map_h = f.h;
    EXPECT_EQ(parse_fmf(*m, f.bytes()), fmf_status::ok);
    m->Y = y;
    m->Z = z;
    return m;
  }

  int live_enemies() const {
    int n = 0;
    for (int i = 0; i < play.enemy_pool.count; ++i) n += play.enemy_pool[i].STATE != EMPTY;
    return n;
  }

  game_loop loop;
  game_main play;
};
