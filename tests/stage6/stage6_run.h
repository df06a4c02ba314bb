// What the stage-6 runs share: the stage's scene, and the run's hand on its bosses so that a
// scripted play always reaches the second boss: a boss whose kind has no behaviour in this
// build is felled after two seconds, one that fights is put into its death after
// `fight_frames`.
#pragma once
#include "core/object_classes.h"
#include "enemies/enemy_frame.h"
#include "play/game_main.h"
#include "play/stage.h"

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

}  // namespace stage6_run
