// Stage 2's enemy families, one file each in this folder, the stage's registration, and
// what the boss's body and legs share. A new family of stage 2 adds its line here and in
// stage2_enemies.cpp.
#pragma once

class object_main;

void register_stage2_ground();   // towers, carriers and their pods
void register_stage2_midboss();  // the mid-boss and its turrets
void register_stage2_boss();     // the boss, its head, pods and tail
void register_stage2_legs();     // the boss's feet and leg segments

// Every family above (register_stage_enemies calls it).
void register_stage2_enemies();

// The stage-2 boss's legs: the leg record of a foot the body has just made (pair 0 at the
// front, 1 at the back; index 0 or 1 is its side and its step group) and the body's step
// flag, which the feet follow.
void set_up_leg(object_main& foot, const object_main& body, int pair, int index);
int stage2_boss_step_flag(object_main& body);
