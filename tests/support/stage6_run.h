// What the stage-6 runs share: the stage's scene, and the run's hand on its bosses so that a
// scripted play always reaches the second boss: a boss whose kind has no behaviour in this
// build is felled after two seconds, one that fights is put into its death after
// `fight_frames`; and the hand on the shutter section, whose clock ends the game when it runs
// out with the last slab still standing.
#pragma once
#include "core/object_classes.h"
#include "enemies/enemy_frame.h"
#include "enemies/enemy_kinds.h"
#include "objects/hud.h"
#include "play_state/game_main.h"
#include "play/stage.h"
#include "tests/support/scripted_play.h"

namespace stage6_run {

inline object_scene* stage_scene(game_main& p) {
  for (object_scene& s : p.scene_pool)
    if (s.STATE == LIVE && s.SPC == SCENE_STAGE_06) return &s;
  return nullptr;
}

inline void handle_boss(object_scene& s, int frames_alive, int fight_frames) {
  object_main* b = current_boss(s);
  if (b == nullptr || b->STATE == DEATH || b->STATE == GRAVE) return;
  if (find_enemy_kind(b->SPC) == nullptr && frames_alive >= 120) {
    b->set_object_state(GRAVE);
  } else if (frames_alive >= fight_frames) {
    b->set_object_state(DEATH);
  }
}

// The sweeping shot does not always break the shutter section's last slab in time: it is shot
// down once the section's clock shows `clock_left` frames or fewer.
inline void break_last_slab(game_main& p, int clock_left) {
  for (const object_hud& h : p.hud_pool) {
    if (h.STATE != LIVE || h.SPC != HUD_TIMER || h.MODE != 0 || h.FF1 > clock_left) continue;
    for (object_main& e : p.enemy_pool)
      if (e.STATE == LIVE && e.SPC == TK_ST_06_SHUTTER_01 && e.FF1 == 1 && e.seg_index() == 0)
        scripted_play::shoot_down(p, &e);
  }
}

}  // namespace stage6_run
