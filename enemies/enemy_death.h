// The two death sequences a dying enemy runs every frame of its DEATH state until they
// put it into GRAVE: the wreck of an ordinary enemy or part, and the long destruction of a
// boss. Both use the enemy's MODE and CNT as their phase and frame count.
#pragma once
#include "core/object.h"

// The records the kinds pass, by the wreck they want (full blast, riding its carrier...).
// explosion_params::reset() gives {10, 0, 1, 0, 0, 0, 0}.
explosion_params make_explosion(int fall_frames, float sink_limit, int full_blast,
                                int rides_carrier, int distortion_frames, int shake_frames);

void explode_enemy(object_main& e, explosion_params rec);
void destroy_boss(object_main& boss);
