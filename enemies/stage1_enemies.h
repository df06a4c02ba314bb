// The stage-0 and stage-1 enemy families: one registration per family, and the pieces the
// stage-1 mid-boss and boss share.
#pragma once

class object_main;

void register_stage0_formations();
void register_stage0_gunships();
void register_stage0_ground();
void register_stage1_ships();
void register_stage1_midboss();
void register_stage1_boss();
void register_distant_view();
void register_stage4_midboss();
void register_stage4_boss();
void register_stage4_small();
void register_stage5_small();
void register_stage5_craft();
void register_stage5_midboss();

// All of the above (play/register_behaviours.cpp calls it once).
void register_stage_enemies();

// A fan of n TK_ST_01_019 missiles from (x, y): missile i faces
// ((1 - n) / 2 + i) x spread - the launcher's ANGLE and flies at speed.
void launch_missiles(object_main& launcher, float x, float y, int n, float spread, float speed);
// A part leaving its dying owner: MODE 99, the direction away from the owner in `turn`, a
// spin of +-(2..11) x 0.001 in FT4 (two draws), SPEED := speed, ZV := 0.
void start_break_off(object_main& part, const object_main& owner, float speed);
// One frame of a broken-off part drifting away: heading `turn`, slowing, sinking by `sink`
// more each frame and spinning by FT4.
void drift_broken_part(object_main& part, float sink);
