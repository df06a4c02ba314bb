// The hands the long scripted runs lend the scripted player where its sweeping shot would
// take too long on a boss: each acts on the play state alone, so that a replay repeats it.
#pragma once
#include <cstddef>

#include "core/object_classes.h"
#include "enemies/enemy_kinds.h"
#include "play_state/game_main.h"
#include "scripted_play.h"

namespace boss_cues {

// Stage 3's necks: every head worn down to 1 HP once it can be hit, so that the next shot
// brings it down wherever the sweep happens to be.
inline void wear_down_heads(game_main& p) {
  for (object_main& e : p.enemy_pool)
    if (e.STATE == LIVE && e.SPC == TK_ST_04_100 && e.hit_flags == 1 && e.hp > 1) e.hp = 1;
}

// The last boss's cues: its two side parts (the hover unit and the wing) 300 frames into its
// nose-gun phase, its body 400 frames into its hunt.
inline bool at_parts_cue(const object_main& boss) {
  return boss.STATE == LIVE && boss.MODE == 4 && boss.CNT == 300;
}
inline bool at_body_cue(const object_main& boss) {
  return boss.STATE == LIVE && boss.MODE == 5 && boss.CNT == 400;
}

// The two side parts shot down.
inline void shoot_down_parts(game_main& p, object_main& boss) {
  for (size_t i = 0; i < 2 && i < boss.plist1.size(); ++i) scripted_play::shoot_down(p, boss.plist1[i].main());
}

}  // namespace boss_cues
