// A live-preview play stood up the way the character select makes it: a program folder of
// its own over the generated data, the play's pools, sheets and sounds, the input object
// and camera, the shadow HUD, the preview fighter as the play's player and the preview
// stage script. Frames run the pools in the play's order.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/play_kit.h"
#include "../support/play_loop.h"
#include "core/bitmap_font.h"
#include "core/dispatch.h"
#include "core/game_loop.h"
#include "objects/weapon.h"
#include "core/random.h"
#include "core/sound.h"
#include "enemies/enemy_kinds.h"
#include "objects/player.h"
#include "objects/select_preview.h"
#include "play_state/game_main.h"
#include "play/stage.h"
#include "play/register_behaviours.h"
#include "platform/sound.h"
#include "platform/system.h"

constexpr int HUD_SHADOW_SPC = 14;

class preview_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.start());
    prepare_play_loop(loop);
    play.context = &loop;
  }

  void TearDown() override {
    owned_.reset();  // gives its sheets back while the kit is still up
    stop_sound_clip(loop.music);
    kit_.stop();
  }

  // The preview as the screen creates it; with_fighter false leaves the scene alone.
  void stand_up(bool with_fighter = true) {
    loop.area_left = 600;
    loop.area_center_x = 960;
    play.build_pools();
    play.extend_threshold = 100000;
    play.extend_step = 100000;
    play.load_play_sheets();
    object_serial = 1;
    object_input& in = play.input_pool[0];
    in.parent = &play;
    in.owner = &loop;
    in.STATE = SET;
    object_camera& cam = play.cam();
    cam.parent = &play;
    cam.owner = &loop;
    cam.STATE = SET;
    cam.SPC = 1;
    if (object_hud* h = play.create_hud_object(play.hud_pool.data(), 0, 0, HUD_SHADOW_SPC)) {
      h->STATE = SET;
      play.shadow_hud = h;
    }
    if (with_fighter) {
      fighter = play.create_main(FRIEND, FR_SELECT_PREVIEW);
      fighter->STATE = SET;
      fighter->X = 0.0f;
      fighter->Y = 240.0f;
      fighter->Z = 0.5f;
      fighter->anim_step = 1;
      fighter->link2.clear();
      play.player = fighter;
    }
    scene = static_cast<object_scene*>(play.create_object(SCENE, SCENE_SELECT_PREVIEW));
    scene->STATE = SET;
    play.load_play_sounds();
    rnd::srand(0);
    rnd::reset_draw_count();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) play.update_all_objects();
  }

  object_main* target() {
    for (object_main& o : play.enemy_pool)
      if (o.STATE != EMPTY && o.SPC == TK_EX_SELECT_TARGET) return &o;
    return nullptr;
  }
  int count(object_pool<object_main>& pool, int spc) {
    int n = 0;
    for (const object_main& o : pool) n += (o.STATE != EMPTY && o.SPC == spc) ? 1 : 0;
    return n;
  }
  // Weapon rows of the fighter's shots made since the last call.
  std::vector<int> new_shots() {
    std::vector<int> rows;
    int newest = last_shot_id_;
    for (const object_main& o : play.bullet_friend_pool) {
      // Blasts are left by bursting rockets, not fired: they carry the shooter too.
      if (o.STATE == EMPTY || o.ID <= last_shot_id_ || o.FF5 != 2 || o.SPC == FB_BOMB_CIRCLE) continue;
      rows.push_back(o.FF6);
      if (o.ID > newest) newest = o.ID;
    }
    last_shot_id_ = newest;
    return rows;
  }

  game_loop loop;
  std::unique_ptr<game_main> owned_ = std::make_unique<game_main>();
  game_main& play = *owned_;
  object_main* fighter = nullptr;
  object_scene* scene = nullptr;

 private:
  play_kit kit_;
  int last_shot_id_ = 0;
};
