/*
 * Moves a point held elsewhere toward a target, one step per call. steer_toward works through the
 * record's pointers and returns at once if any of them is null. It turns the course by at most the
 * turn limit, sets the speed from the turn still left, and pulls the point back onto the leash
 * circle. The negative radii that steer_params_init leaves switch braking and the leash off.
 */
#include "core/steering.h"

#include <algorithm>

#include "core/math.h"

float square_distance(float x1, float y1, float x2, float y2) {
  const float dx = x1 - x2;
  const float dy = y1 - y2;
  return dx * dx + dy * dy;
}

namespace {

// Every value 0 but orbit radius -1, slow-down radius -1 and brake factor 100, steering the
// variables given.
steer_params fresh_steer_params(float* x, float* y, float* direction, float* speed) {
  steer_params p{x, y, direction, speed};
  p.leash = -1.0f;
  p.brake_range = -1.0f;
  p.brake_factor = 100.0f;
  return p;
}

}  // namespace

void steer_params_init(steer_params& p) {
  p = fresh_steer_params(nullptr, nullptr, nullptr, nullptr);
}

steer_params steer_params_of(object_chr& mover) {
  return fresh_steer_params(&mover.X, &mover.Y, &mover.turn, &mover.SPEED);
}

// One step each way is enough for the difference of two angles that are already in range; for
// example, 5.0 becomes 5.0 - 2pi, about -1.28.
float normalise_once(float d) {
  if (d > pi_f) d -= two_pi_f;
  if (d < -pi_f) d += two_pi_f;
  return d;
}

// Example: with direction 0, t 1.0 and limit 0.25, the direction becomes 0.25 and the call returns
// 0.75, which steer_toward passes to the speed step.
float steer_turn_step(float& direction, float t, float turn_limit) {
  const float d = clamp_f(-turn_limit, normalise_once(t - direction), turn_limit);
  direction = wrap_angle(direction + d);
  return normalise_once(t - direction);
}

void steer_speed_step(float& speed, float e, float min_speed, float max_speed, float accel,
                      float decel) {
  if (fabs_f(e) < pi_f / 2.0f) {
    speed += accel;
  } else {
    speed -= decel;
  }
  speed = std::min(max_speed, std::max(min_speed, speed));
}

void steer_toward(steer_params p) {
  if (p.x == nullptr || p.y == nullptr || p.direction == nullptr || p.speed == nullptr) return;
  float& x = *p.x;
  float& y = *p.y;
  float& speed = *p.speed;
  const float t = angle_to(x, y, p.target_x, p.target_y);
  const float dist = distance(x, y, p.target_x, p.target_y);
  const float e = steer_turn_step(*p.direction, t, p.turn_limit);
  bool bounded = true;
  // Inside the slow-down radius the speed is scaled. Unless min_speed is positive, the scaled
  // speed then skips the accelerate-and-bound step for this call.
  if (p.brake_range > 0.0f && dist < p.brake_range) {
    speed = speed * p.brake_factor;
    bounded = p.min_speed > 0.0f;
  }
  if (bounded) steer_speed_step(speed, e, p.min_speed, p.max_speed, p.accel, p.decel);
  if (p.leash > 0.0f && square_distance(x, y, p.target_x, p.target_y) > p.leash * p.leash) {
    const float a = wrap_angle(angle_to(p.target_x, p.target_y, x, y));
    x = p.target_x + fcos(a) * p.leash;
    y = p.target_y + fsin(a) * p.leash;
  }
}

void depth_fade_alpha(object_chr& o, float near_depth, float far_depth) {
  o.bright = clamp_f(0.0f, 1.0f - (o.Z - screen_depth - near_depth) / (far_depth - near_depth),
                     1.0f);
}
