// The allied fighter (FR_ANOP_02) that stage 6 sends in: it climbs in from below, roams
// round the player on targets it picks every second, fires twin shots in the first third
// of its cycle or while the player holds fire, keeps clear of the player and of other
// allies, and goes down in a long burning fall when shot or when the player falls.
#pragma once

// The power of an allied fighter's shot in a stage phase: nothing before the shutters,
// heavy against them, light on the low ground and in the sky, a token in the last flight.
int ally_shot_power(int stage_phase);

void register_ally_fighter_behaviour();
