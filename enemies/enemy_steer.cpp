/*
 * Per-frame motion helpers for enemies and their parts: two steering variants that turn and
 * accelerate toward a point and then hold the object within a radius, an arm follower that builds
 * its target from the owner and two stored segment vectors before handing off to steer_toward, a
 * break-off sequence and tumbling falls for limbs, and two small offset and angle utilities.
 * Nothing is kept between calls; every value read or written lives in the passed object or a local
 * steer_params record. Velocity goes into XV and YV, and only the tumble adds it to X, Y and Z
 * itself.
 */
#include "enemies/enemy_steer.h"

#include <algorithm>

#include "core/math.h"
#include "core/random.h"
#include "core/steering.h"
#include "enemies/enemy_frame.h"

namespace {

// Bounds-checked read: a missing segment entry reads as 0, so a short draw_x or draw_y gives a
// zero-length segment rather than an out-of-range access.
float list_at(const std::vector<float>& v, size_t i) { return i < v.size() ? v[i] : 0.0f; }

}  // namespace

void steer_set_velocity(object_main& o, float& x, float& y, float& direction, float& speed,
                        float target_x, float target_y, float radius, float /*unused*/,
                        float turn_limit, float min_speed, float max_speed, float accel,
                        float decel) {
  const float t = angle_to(x, y, target_x, target_y);
  // The turn result e feeds the speed step, so direction and speed are both updated before the
  // velocity is derived from them.
  const float e = steer_turn_step(direction, t, turn_limit);
  steer_speed_step(speed, e, min_speed, max_speed, accel, decel);
  // Velocity comes from the updated direction and speed; x and y are not advanced here, only
  // clamped below.
  o.XV = fcos(direction) * speed;
  o.YV = fsin(direction) * speed;
  // Squared distances avoid a square root. Past the radius, the point is put back on the circle
  // along the line from the target: target (0,0), radius 10, point (30,0) gives t = pi, a = 0,
  // point (10,0).
  if (square_distance(x, y, target_x, target_y) > radius * radius) {
    const float a = wrap_angle(t + pi_f);
    x = target_x + fcos(a) * radius;
    y = target_y + fsin(a) * radius;
  }
}

void steer_to_point_set_velocity(object_main& o, float& x, float& y, float& direction,
                                 float& speed, float anchor_x, float anchor_y, float aim_x,
                                 float aim_y, float radius, float /*unused*/, float turn_limit,
                                 float min_speed, float max_speed, float accel, float decel) {
  const float t = angle_to(x, y, aim_x, aim_y);
  const float e = steer_turn_step(direction, t, turn_limit);
  steer_speed_step(speed, e, min_speed, max_speed, accel, decel);
  o.XV = fcos(direction) * speed;
  o.YV = fsin(direction) * speed;
  if (square_distance(x, y, anchor_x, anchor_y) > radius * radius) {
    // Unlike steer_set_velocity, the leash angle is taken from the anchor toward the point, since
    // the heading aims at a different place than the anchor.
    const float a = wrap_angle(angle_to(anchor_x, anchor_y, x, y));
    x = anchor_x + fcos(a) * radius;
    y = anchor_y + fsin(a) * radius;
  }
}

void follow_arm_target(object_main& part, float side, float leash) {
  const float ground = part.link0 ? part.link0->tail5 : 0.0f;
  // bright falls linearly from 1 at screen_depth as Z moves by ground times FT9, clamped to [0,
  // 1].
  part.bright = clamp_f(0.0f, 1.0f - (part.Z - screen_depth) / (ground * part.FT9), 1.0f);
  // rot is set before the owner check, so the sprite keeps turning with ANGLE even when the owner
  // is gone.
  part.rot = part.ANGLE - pi_f / 2.0f;
  const object_main* owner = enemy_owner(part);
  if (owner == nullptr) return;  // a part without its body has nothing to hang from

  float a0 = 0.0f;
  float l0 = 0.0f;
  vector_to_polar(a0, l0, list_at(part.draw_x, 0), list_at(part.draw_y, 0));
  // The first segment's angle, taken relative to -pi/2, is mirrored by multiplying with side and
  // then turned by the owner's facing, giving the elbow relative to the owner.
  const float t0 = (a0 - pi_f / 2.0f) * side + owner->ANGLE;
  const float elbow_x = owner->X + fcos(t0) * l0;
  const float elbow_y = owner->Y + fsin(t0) * l0;

  float a1 = 0.0f;
  float l1 = 0.0f;
  vector_to_polar(a1, l1, list_at(part.draw_x, 1), list_at(part.draw_y, 1));
  // The second segment uses +pi/2 and the part's own ANGLE, so the hand point swings with the part
  // rather than with the owner.
  const float t1 = (a1 + pi_f / 2.0f) * side + part.ANGLE;

  // Starts from the part's own steering record and overrides only the points and tuning; the
  // velocity afterwards is read from the part's turn and SPEED.
  steer_params p = steer_params_of(part);
  p.via_x = elbow_x;
  p.via_y = elbow_y;
  p.target_x = elbow_x + fcos(t1) * l1;
  p.target_y = elbow_y + fsin(t1) * l1;
  p.leash = leash;
  p.turn_limit = 2.0f;
  p.min_speed = 0.1f;
  p.max_speed = 1.0f;
  p.accel = 0.3f;
  p.decel = 0.2f;
  p.brake_range = 8.0f;
  p.brake_factor = 0.9f;
  steer_toward(p);
  part.XV = fcos(part.turn) * part.SPEED;
  part.YV = fsin(part.turn) * part.SPEED;
}

void break_off_part(object_main& part) {
  // The torso is the chain's second entry; a chain of fewer than two entries means no torso, so
  // phase 98 is never entered from here.
  const object_main* torso = part.chain().size() > 1 ? part.chain()[1].main() : nullptr;
  const object_main* owner = enemy_owner(part);
  const bool torso_dying = torso != nullptr && torso->STATE == DEATH;
  // Any phase below 90 is cut short when the torso enters DEATH: the part switches to waiting (98)
  // with its counter reset.
  if (part.MODE < 90 && torso_dying) {
    part.MODE = 98;
    part.CNT = 0;
  }
  if (part.MODE == 98) {
    part.CNT += 1;
    // It waits until the dying torso's own MODE reaches 4, then drifts at speed 4 along the
    // direction from the owner to the part, so it flies outward; without an owner it keeps its
    // current turn.
    if (torso_dying && torso->MODE >= 4) {
      part.MODE = 99;
      part.CNT = 0;
      part.turn = owner != nullptr ? angle_to(owner->X, owner->Y, part.X, part.Y) : part.turn;
      part.SPEED = 4.0f;
    }
  }
  if (part.MODE == 99) {
    part.CNT += 1;
    part.XV = fcos(part.turn) * part.SPEED;
    part.YV = fsin(part.turn) * part.SPEED;
    // The switch frame also runs this block, so CNT is 1 there; speed decays 1% a frame and DEATH
    // comes when CNT reaches 31.
    part.SPEED = part.SPEED * 0.99f;
    if (part.CNT > 30) part.set_object_state(DEATH);
  }
  // A body that is gone (slot freed or reused) takes its parts with it as its grave does.
  if (owner == nullptr || owner->STATE == GRAVE) part.set_object_state(GRAVE);
}

namespace {
// Here turn is a spin rate for rot, while movement follows ANGLE; SPEED decays 1% and is clamped
// to [0, 64], and ZV grows by 0.01 each frame.
void spin_fall_tail(object_main& part, int last) {
  part.rot = wrap_angle(part.rot + part.turn);
  part.SPEED = std::min(std::max(part.SPEED * 0.99f, 0.0f), 64.0f);
  part.XV = fcos(part.ANGLE) * part.SPEED;
  part.YV = fsin(part.ANGLE) * part.SPEED;
  part.ZV += 0.01f;
  part.X += part.XV;
  part.Y += part.YV;
  part.Z += part.ZV;
  // The counter is checked after moving, so the final frame still moves the part.
  if (part.CNT > last) part.set_object_state(DEATH);
}
}  // namespace

void spin_fall_step(object_main& part, int last) {
  part.CNT += 1;
  spin_fall_tail(part, last);
}

void spin_fall_random_step(object_main& part, float base_spin, float speed, int last) {
  part.CNT += 1;
  // This runs only if CNT was 0 before the call; a part that starts with CNT already set never
  // draws a spin and keeps its SPEED, ZV and turn.
  if (part.CNT == 1) {
    part.SPEED = speed;
    part.ZV = 0.0f;
    part.turn = static_cast<float>(rnd::rand() % 10) * 0.1f * base_spin + base_spin;
  }
  spin_fall_tail(part, last);
}

int centred_offset(int n, int i) {
  // The value before truncation is (1 - n)/2 + i: n = 3 gives -1, 0, 1 and n = 5 gives -2 to 2
  // exactly.
  return trunc_int(static_cast<float>(1 - n) * 0.5f + static_cast<float>(i));
}

void snap_angle_toward(object_chr& e, const float& angle, float centre, float limit) {
  // Within the sector ANGLE is left untouched; outside it is set to the nearer edge by the sign of
  // d.
  const float d = normalise_once(angle - centre);
  // The negated comparison also returns when d is NaN.
  if (!(fabs_f(d) > limit)) return;
  float s = 0.0f;
  // s stays 0 only for |d| up to 1e-6, which gets past the check only when limit is below that;
  // ANGLE then becomes centre itself.
  if (d > 0.000001f) s = 1.0f;
  if (d < -0.000001f) s = -1.0f;
  e.ANGLE = centre + limit * s;
}
