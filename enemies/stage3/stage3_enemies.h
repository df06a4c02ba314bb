// Stage 3's enemy families, one file each in this folder, and the stage's registration.
// A new family of stage 3 adds its line here and in stage3_enemies.cpp.
#pragma once

void register_stage3_rotorcraft();  // the helicopter squad, rotors and gunships
void register_stage3_craft();       // the big and thin craft
void register_stage3_midboss();     // the mid-boss, its tank, boosters, wings, crystals, guns
void register_stage3_arena();       // the boss arena's gates, towers, hatches and necks

// Every family above (register_stage_enemies calls it).
void register_stage3_enemies();
