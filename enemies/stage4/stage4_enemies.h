// Stage 4's enemy families, one file each in this folder, and the stage's registration.
// A new family of stage 4 adds its line here and in stage4_enemies.cpp.
#pragma once

void register_stage4_small();      // ring and pop-up turrets, hopper and diver spawners, block
void register_stage4_steered();    // the steered mid and big craft
void register_stage4_segmented();  // the crawling head with its chain of armed links
void register_stage4_midboss();    // the mid-boss, its shoulders and hip
void register_stage4_boss();       // the boss, its forward gun and arm pods

// Every family above (register_stage_enemies calls it).
void register_stage4_enemies();
