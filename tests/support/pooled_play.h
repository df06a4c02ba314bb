// The start most object tests share: a play's pools built, the object numbering from 1
// and its camera made (not run yet: SET, or already LIVE), as a play's set-up leaves them.
#pragma once
#include "core/object_classes.h"
#include "core/pools.h"
#include "play_state/game_main.h"

inline void build_pooled_play(game_main& play, int camera_state) {
  play.build_pools();
  object_serial = 1;
  object_camera& cam = play.cam();
  cam.parent = &play;
  cam.STATE = camera_state;
  cam.SPC = 1;
}
