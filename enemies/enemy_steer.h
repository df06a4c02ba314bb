// Motion helpers of the enemy kinds: steering with velocity, arm parts, break-off and
// tumbling falls of parts, fan offsets and sector clamps (steer_toward and depth fading
// are core/steering.h, shared with the play objects). They keep no state
// of their own: everything lives in the object or in the steering record.
#pragma once
#include "core/object.h"
#include "core/steering.h"  // steer_toward, steer_params_init, depth_fade_alpha

// The turn and speed step of steer_toward without braking (bounds always applied), then
// XV, YV of the enemy from the speed along the direction, then the leash around the
// target (a radius of 0 pins the point to it). `unused` is not read.
void steer_set_velocity(object_main& e, float& x, float& y, float& direction, float& speed,
                        float target_x, float target_y, float radius, float unused,
                        float turn_limit, float min_speed, float max_speed, float accel,
                        float decel);
// The same toward the aim point, with the leash around the anchor instead.
void steer_to_point_set_velocity(object_main& e, float& x, float& y, float& direction,
                                 float& speed, float anchor_x, float anchor_y, float aim_x,
                                 float aim_y, float radius, float unused, float turn_limit,
                                 float min_speed, float max_speed, float accel, float decel);

// An arm part whose draw_x/draw_y hold its two segment vectors (owner to elbow, elbow to
// hand) steers toward its hand point; side is +1 or -1 (mirrored arm). Sets XV, YV only.
void follow_arm_target(object_main& part, float side, float leash);
// A limb of a body whose torso is chain()[1]: phases 98 (waiting for the torso's blast)
// and 99 (drifting off), then DEATH; GRAVE with its owner. Sets velocities only.
void break_off_part(object_main& part);
// One frame of a part's tumbling fall; DEATH on the call where CNT reaches last + 1.
void spin_fall_step(object_main& part, int last);
// The same with a spin drawn on the first frame: base x (1 + 0.1 x (rand % 10)).
void spin_fall_random_step(object_main& part, float base_spin, float speed, int last);
// Place of shot i in a fan of n centred on zero, truncated toward zero (n = 4: -1 0 0 1).
int centred_offset(int n, int i);
// ANGLE := centre +- limit when the referenced angle lies outside the sector.
void snap_angle_toward(object_chr& e, const float& angle, float centre, float limit);
