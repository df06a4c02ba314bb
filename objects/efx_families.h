// The effect families' registrations, called by register_efx_behaviours.
#pragma once

void register_efx_explosions();  // explosions, smoke and debris
void register_efx_sparks();      // sparks, shot and laser visuals, boosters
void register_efx_signs();       // charge signs, magic circle, boss destruction
