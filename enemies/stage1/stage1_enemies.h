// Stage 1's enemy families, one file each in this folder, and the stage's registration.
// A new family of stage 1 adds its line here and in stage1_enemies.cpp.
#pragma once

void register_stage1_formations();  // the rotating five and the weaving waves
void register_stage1_gunships();    // the mid-sized and big fliers
void register_stage1_ground();      // bonus target, turrets, hatch and crawler, emplacement
void register_stage1_ships();       // the armed ships of the water
void register_stage1_midboss();     // the mid-boss, its head, wings and missile
void register_stage1_boss();        // the boss, its shoulders, hip and feather segments

// Every family above (register_stage_enemies calls it).
void register_stage1_enemies();
