// Player shots (BULLETFRIEND): the shared set-up, view check and fades, the hit test with
// its scoring, and the straight shots. Guided shots, blasts and lasers register their own
// SPC behaviours and use the shared steps declared here.
#pragma once
#include "core/object.h"

// The BULLETFRIEND kind behaviour: the SPC's behaviour, then GRAVE count-down and, for a
// LIVE shot, the hit test against the enemies.
void update_bullet_friend(object_main& shot);

// Common set-up of SPC 0, 1, 3 to 8 and 10 to 12 (draws one random number).
void bullet_friend_setup(object_main& shot);
// Muzzle look to flying look, removal outside the view, FF9 := score_value.
void bullet_friend_check_view(object_main& shot);
// One frame of the death fade; FF1 picks the style (1 spent on a hit, else deflected).
void bullet_friend_fade(object_main& shot);
// The hit test of one LIVE shot against the ENEMY pool (the kind behaviour's tail).
void bullet_friend_hit_test(object_main& shot);

// The straight shots: SPC 0 to 5, 7, 13 to 15, 18 and 29.
void update_straight_shot(object_main& shot);

void register_shot_friend_behaviours();
