// A play with its pools, a live camera and player, stand-in sheets and every effect.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/dispatch.h"
#include "core/math.h"
#include "core/object_classes.h"
#include "core/random.h"
#include "core/sprite_sheet.h"
#include "objects/efx.h"
#include "objects/efx2.h"
#include "play_state/game_main.h"
#include "../support/efx_fixture.h"

using namespace efx2;

class efx2_fixture : public efx_fixture {
 protected:
  void SetUp() override {
    efx_fixture::SetUp();
    register_efx2_behaviours();
    play.item_sheet = &item;
    player = play.create_main(FRIEND, 0);
    player->STATE = LIVE;
    player->X = 100.0f;
    player->Y = 200.0f;
    player->Z = screen_depth;
    player->SCALE = 1.0f;
    play.player = player;
  }

  // A stage script object for scenery pieces.
  object_scene* make_scene() {
    auto* s = static_cast<object_scene*>(play.create_object(SCENE, 0));
    s->STATE = LIVE;
    return s;
  }

  // Updates until the condition holds after an update; that update's number (-1: limit).
  static int run_until(object_main& o, int limit, const std::function<bool()>& cond) {
    for (int n = 1; n <= limit; ++n) {
      o.update();
      if (cond()) return n;
    }
    return -1;
  }

  // Effects of one SPC in use (not EMPTY).
  int count_spc(int spc) const {
    int n = 0;
    for (int i = 0; i < play.efx_pool.count; ++i) {
      const object_main& e = play.efx_pool[i];
      n += (e.STATE != EMPTY && e.SPC == spc) ? 1 : 0;
    }
    return n;
  }
  object_main* find_spc(int spc, int nth = 0) {
    for (int i = 0; i < play.efx_pool.count; ++i) {
      object_main& e = play.efx_pool[i];
      if (e.STATE != EMPTY && e.SPC == spc && nth-- == 0) return &e;
    }
    return nullptr;
  }

 public:
  object_main* player = nullptr;
  sprite_sheet item;
};
