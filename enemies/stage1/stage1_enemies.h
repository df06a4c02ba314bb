// The enemy families of stages 0 to 2: one registration per family, and the pieces the
// stage-1 mid-boss and boss share.
#pragma once

class object_main;

void register_stage0_formations();
void register_stage0_gunships();
void register_stage0_ground();
void register_stage1_ships();
void register_stage1_midboss();
void register_stage1_boss();
void register_stage2_ground();   // towers, carriers and their pods
void register_stage2_midboss();  // the mid-boss and its turrets
void register_stage2_boss();     // the boss, its head, pods and tail
void register_stage2_legs();     // the boss's feet and leg segments
void register_distant_view();
void register_stage4_midboss();
void register_stage4_boss();
void register_stage4_small();
void register_stage4_steered();
void register_stage4_segmented();
void register_stage5b_missile();   // the homing missile of the stage-5 boss's pod
void register_stage5_midboss2();   // the second stage-5 mid-boss and its pieces
void register_stage5_boss();      // the stage-5 boss's body and phase script
void register_stage5_boss_skeleton();  // its breast, trunk, legs and missile pod
void register_stage5_boss_arms();  // its shoulders, upper arms, forearms and hands
void register_stage5_midboss3();   // the third stage-5 mid-boss, its hanging pieces, arms and guns
void register_stage5_small();
void register_stage5_craft();
void register_stage5_midboss();

// All of the above (play/register_behaviours.cpp calls it once).
void register_stage_enemies();

// A fan of n TK_ST_01_019 missiles from (x, y): missile i faces
// ((1 - n) / 2 + i) x spread - the launcher's ANGLE and flies at speed.
void launch_missiles(object_main& launcher, float x, float y, int n, float spread, float speed);
// A part leaving its dying owner: MODE 99, the direction away from the owner in `turn`, a
// spin of +-(2..11) x 0.001 in FT4 (two draws: the size, then the sign, an even draw
// spinning it negative), SPEED := speed, ZV := 0.
void start_break_off(object_main& part, const object_main& owner, float speed);
// One frame of a broken-off part drifting away: heading `turn`, slowing, sinking by `sink`
// more each frame and spinning by FT4.
void drift_broken_part(object_main& part, float sink);

// The stage-2 boss's legs: the leg record of a foot the body has just made (pair 0 at the
// front, 1 at the back; index 0 or 1 is its side and its step group) and the body's step
// flag, which the feet follow.
void set_up_leg(object_main& foot, const object_main& body, int pair, int index);
int stage2_boss_step_flag(object_main& body);
