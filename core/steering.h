// Steering and depth fading shared by the play objects and the enemies: one steering step
// toward a point on fields the record points at, its turn and speed parts, and the
// brightness cap by depth.
#pragma once
#include "core/object.h"

// steer_params with every value 0 but orbit radius -1, slow-down radius -1 and brake
// factor 100; callers then fill the pointers and the values they use.
void steer_params_init(steer_params& p);
// A fresh record (as steer_params_init) that steers the mover's own place, course and speed.
steer_params steer_params_of(object_chr& mover);

// One steering step on the variables the record points at: turns the direction toward the
// target, changes the speed, keeps the point on the leash. Sets no velocity.
void steer_toward(steer_params p);

// (x1 - x2)^2 + (y1 - y2)^2.
float square_distance(float x1, float y1, float x2, float y2);
// d brought into (-pi, pi] by one adjustment each way, no loop.
float normalise_once(float d);
// Turns the direction toward t by at most the limit; the remaining difference.
float steer_turn_step(float& direction, float t, float turn_limit);
// Speeds up while the remaining turn e is under a right angle, else slows; then bounds.
void steer_speed_step(float& speed, float e, float min_speed, float max_speed, float accel,
                      float decel);

// Brightness cap by depth: full up to `near` behind the play plane, dark at `far`.
void depth_fade_alpha(object_chr& o, float near_depth, float far_depth);
