// Stage 5's enemy families, one file each in this folder, and the stage's registration.
// A new family of stage 5 adds its line here and in stage5_enemies.cpp.
#pragma once

void register_stage5_small();          // ground turrets, wall guns and the drone swarm
void register_stage5_craft();          // the gunships and the big craft with its tail
void register_stage5_midboss();        // the first mid-boss: the walker, its legs, guns, tail
void register_stage5_midboss2();       // the second mid-boss and its pieces
void register_stage5_midboss3();       // the third mid-boss, its hanging pieces, arms and guns
void register_stage5_boss();           // the boss's body and phase script
void register_stage5_boss_skeleton();  // its breast, trunk, legs and missile pod
void register_stage5_boss_arms();      // its shoulders, upper arms, forearms and hands
void register_stage5_missile();        // the homing missile of the boss's pod

// Every family above (register_stage_enemies calls it).
void register_stage5_enemies();
