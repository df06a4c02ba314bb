// The stage-6 flying carrier: a body with two fins that flies in by itself, hovers over the
// upper screen for 600 frames and leaves downward; below it, on springy tethers, a pod with
// four fast-beating wings and six swinging legs, and under the pod the gun pod that fires
// fixed rings. When the body dies the pod and the gun pod fall free for a while and can
// still be shot before they burst.
#include "core/math.h"
#include "core/object_classes.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage6/stage6_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int STAGE6_CARRIER_FALLING = 98;
constexpr int LEAVING = 99;
constexpr int WINGS = 4;
constexpr int LEGS = 6;

// One row for each of the six kinds this file registers: the body, then the pod, gun pod, wings,
// fins and legs, as the spawns further down use them.
const enemy_row stage6_carrier_rows[] = {
    {.spc = TK_ST_06_156, .proj_mode = 1, .size = 90.0f, .hit_flags = 1, .sheet = sheet_from::stage,
     .sheet_row = 3, .hp = 1500, .hp_ref = 1500, .score = 15000, .hearts = 5, .coins = 5,
     .medals = 1, .explosion_sound = SE_BOMB_02, .kill_value = 8, .push = 2.0f,
     .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_06_157, .hit_flags = 0, .explosion_sound = SE_BOMB_00,
     .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_06_158, .hit_flags = 0, .explosion_sound = SE_BOMB_00,
     .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_06_159, .hit_flags = 4, .explosion_sound = SE_BOMB_00,
     .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_06_160, .hit_flags = 4, .explosion_sound = SE_BOMB_00,
     .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_06_161, .explosion_sound = SE_BOMB_00, .gauge = gauge_from::zako,
     .shadow = true},
};

// The first entry of the chain list, which the body fills with itself at set-up; it is null while
// the list is empty, and callers check for that.
object_main* stage6_carrier_root_of(object_main& e) {
  return e.chain().empty() ? nullptr : e.chain()[0].main();
}

// Alpha fades from depth 0 to factor times the ground depth: the body uses 2, the pod and gun pod
// 0.5, the swinging parts 1.
void stage6_carrier_fade_ground(object_main& e, float factor) {
  depth_fade_alpha(e, 0.0f, factor * enemy_ground_depth(e));
}

// ---- body ----

// Work fields of the body.
struct stage6_carrier_work {
  float& top_speed;  // FT1: the steering's speed cap
  float& start_x;    // ofs_x: the placement's x offset, where it hovers about
  std::vector<work_value>& root;  // plist2: [0] itself
  explicit stage6_carrier_work(object_main& e)
      : top_speed(e.FT1), start_x(e.ofs_x), root(e.chain()) {}
};

// Starts far above the screen at (0, -1500), just in front of the play plane plus its placement
// depth offset, heading down at speed 4. It then spawns the pod and two fins (indices 0 and 1).
void stage6_carrier_set_up(object_main& e, const enemy_env& env) {
  stage6_carrier_work w(e);
  e.X = 0.0f;
  e.Y = -1500.0f;
  e.Z = play_plane() + 8.0f + e.ofs_z;
  e.ZV = 0.0f;
  set_up_enemy(e, env, stage6_carrier_rows);
  w.top_speed = 4.0f;
  e.SPEED = 4.0f;
  e.ANGLE = pi_f / 2.0f;
  e.turn = pi_f / 2.0f;
  // The body stores itself as chain entry 0, which stage6_carrier_root_of reads back.
  w.root.assign(1, work_value(static_cast<object_chr*>(&e)));
  spawn_enemy_part(e, &e, TK_ST_06_157, 0);
  spawn_enemy_part(e, &e, TK_ST_06_160, 0);
  spawn_enemy_part(e, &e, TK_ST_06_160, 1);
}

void stage6_carrier_live(object_main& e) {
  stage6_carrier_work w(e);
  stage6_carrier_fade_ground(e, 2.0f);
  e.rot = e.ANGLE - pi_f / 2.0f;
  // Mode 0 flies in for 120 frames, steering toward (0, -128) while its speed cap eases from 4
  // toward 12.
  if (e.MODE == 0) {
    e.CNT += 1;
    ease(w.top_speed, 12.0f, 0.1f);
    steer(e, 0.0f, -128.0f, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
    if (e.CNT >= 121) start_mode(e, 1);
  }
  // This is if and not else-if, so the frame that enters mode 1 also runs it. Mode 1 hovers until
  // CNT reaches 601, with the cap eased back to 4 and the heading turned slowly toward straight
  // down.
  if (e.MODE == 1) {
    e.CNT += 1;
    turn_angle_to(e, pi_f / 2.0f, 0.002f);
    ease(w.top_speed, 4.0f, 0.1f);
    const float tx = w.start_x + 128.0f * alternate_sign(e.CNT, 50);
    // The target y alternates every 60 frames: CNT 0 to 59 gives -400, 60 to 119 gives -336, and
    // so on.
    const float ty = -400.0f + 64.0f * static_cast<float>((e.CNT / 60) % 2);
    steer(e, tx, ty, 0.1f, 2.0f, w.top_speed, 0.3f, 0.2f);
    const float d = play_plane() + 8.0f;
    // Depth acts as a spring toward just in front of the play plane. The pull is at most 0.5 a
    // frame, the speed is kept within ±15, and it is damped by 0.8 within 16 units so it settles
    // without ringing.
    e.ZV += clamp_f(-0.5f, d - e.Z, 0.5f);
    e.ZV = clamp_f(-15.0f, e.ZV, 15.0f);
    if (fabs_f(d - e.Z) < 16.0f) e.ZV *= 0.8f;
    if (e.CNT >= 601) start_mode(e, LEAVING);
  }
  if (e.MODE == LEAVING) {
    // It leaves toward a point 8 nearer the centre than where it hovered, e.g. start_x 200 gives
    // 192 and start_x -200 gives -192.
    head_off_downward(e, w.top_speed, w.start_x + 8.0f * sign_f(-w.start_x));
    e.PROJ = proj_of(e.Z);
    // PROJ is refreshed from the current depth first, so the exit bound of 872 is scaled for how
    // near it is.
    if (fabs_f(e.Y) > e.PROJ * 872.0f) {
      e.set_object_state(GRAVE);
      return;
    }
  }
  e.X += e.XV;
  e.Y += e.YV;
  e.Z += e.ZV;
  push_apart_enemies(e);
}

void update_stage6_carrier(object_main& e, const enemy_env& env) {
  // Without a game object nothing runs, not even set-up.
  if (e.parent == nullptr) return;
  if (e.STATE == SET) stage6_carrier_set_up(e, env);
  if (e.STATE == LIVE) stage6_carrier_live(e);
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(60, 0.0f, 1, 0, 4, 8), 2);
}

// ---- pod and gun pod ----

// Work fields of the hanging members.
struct hanging_work {
  // turn is unused while the part hangs, so it holds the random spin rate once the part falls.
  float& spin;  // turn: its spin once it falls free
  explicit hanging_work(object_main& e) : spin(e.turn) {}
};

void pod_set_up(object_main& e, const enemy_env& env) {
  set_up_enemy(e, env, stage6_carrier_rows);
  // The gun pod shares this set-up but spawns nothing. Only the pod makes the four wings, six legs
  // and the gun pod, each with its own index.
  if (e.SPC != TK_ST_06_157) return;
  for (int i = 0; i < WINGS; ++i) spawn_enemy_part(e, &e, TK_ST_06_159, i);
  for (int i = 0; i < LEGS; ++i) spawn_enemy_part(e, &e, TK_ST_06_161, i);
  spawn_enemy_part(e, &e, TK_ST_06_158, 0);
}

void gun_pod_fire(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const float r = e.SCALE * 120.0f;
  const int interval = stage6_fire_interval(env.H);
  if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, r, 60, 16.0f);
  // The volley comes on count 60 of each interval. The ring is carrier_ring_directions by
  // carrier_ring_depth: at R 40 with H 1 that is 14 directions of 4 bullets, with a base speed of
  // 10 plus hard_speed.
  if (fc % interval != 60) return;
  volley_plan v;
  carried_muzzle(e, 0.0f, r, v.x, v.y);
  sound(e, SE_SHOT_DOSYU);
  v.ring = true;
  v.rows = carrier_ring_directions(env.R, env.H);
  v.columns = carrier_ring_depth(env.R);
  v.speed = 6.0f + static_cast<float>(env.R) * 0.1f + hard_speed(env);
  v.speed_step = 2.0f;
  v.look = 7;
  v.life = 300;
  fire_volley(e, v);
}

void stage6_carrier_pod_live(object_main& e, const enemy_env& env) {
  hanging_work w(e);
  object_main* owner = enemy_owner(e);
  object_main* body = stage6_carrier_root_of(e);
  const bool gun = e.SPC == TK_ST_06_158;
  e.CNT += 1;
  // CNT runs at double rate before mode 1 and while falling, so the fall's 121-count limit is
  // reached after about 61 frames.
  if (e.MODE == 0 || e.MODE == STAGE6_CARRIER_FALLING) e.CNT += 1;
  stage6_carrier_fade_ground(e, 0.5f);
  // The pod wakes when the body leaves mode 0, and the gun pod wakes when the pod does.
  if (e.MODE == 0 && owner != nullptr && owner->MODE != 0) start_mode(e, 1);
  if (gun || e.MODE != STAGE6_CARRIER_FALLING) e.ANGLE = pi_f / 2.0f;
  // This is the springy tether. The anchor lies h below the owner (84 for the pod, 189 for the gun
  // pod), scaled by SCALE. Velocity gains 0.04 a frame toward it and is capped at ±1 per axis. If
  // the part drifts farther than slack, it is set back onto the slack circle on its own side of
  // the anchor.
  if (e.MODE != STAGE6_CARRIER_FALLING && owner != nullptr) {
    const float h = gun ? 189.0f : 84.0f;
    const float slack = gun ? 4.0f : 16.0f;
    const float ax = owner->X * e.SCALE;
    const float ay = (owner->Y + h) * e.SCALE;
    const float dir = angle_to(e.X, e.Y, ax, ay);
    e.XV = clamp_f(-1.0f, e.XV + 0.04f * fcos(dir), 1.0f);
    e.YV = clamp_f(-1.0f, e.YV + 0.04f * fsin(dir), 1.0f);
    e.X += e.XV;
    e.Y += e.YV;
    e.Z = owner->Z + e.ofs_z;
    if (distance(e.X, e.Y, ax, ay) > slack) {
      e.X = ax + slack * fcos(dir + pi_f);
      e.Y = ay + slack * fsin(dir + pi_f);
    }
  }
  if (is_gone(body)) {
    e.set_object_state(GRAVE);
    return;
  }
  // When the body dies, the part starts falling with CNT at 0, hit_flags 2 and a random spin
  // between -0.014 and 0.014 radians a frame.
  if (body->STATE == DEATH && e.MODE != STAGE6_CARRIER_FALLING) {
    e.MODE = STAGE6_CARRIER_FALLING;
    e.CNT = 0;
    e.hit_flags = 2;
    w.spin = static_cast<float>(rnd::rand() % 15 - 7) * 0.002f;
  }
  // While falling the tether is skipped, so the part keeps its last velocity, spins, and dies once
  // CNT reaches 121.
  if (e.MODE == STAGE6_CARRIER_FALLING) {
    e.X += e.XV;
    e.Y += e.YV;
    e.rot = wrap_angle(e.rot + w.spin);
    if (e.CNT >= 121) e.set_object_state(DEATH);
    return;
  }
  // Only the gun pod fires, and only in mode 1, so it stops while falling.
  if (gun && e.MODE == 1) gun_pod_fire(e, env);
}

void update_stage6_carrier_pod(object_main& e, const enemy_env& env) {
  if (e.parent == nullptr) return;
  if (e.STATE == SET) pod_set_up(e, env);
  if (e.STATE == LIVE) stage6_carrier_pod_live(e, env);
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 0));
}

// ---- wings, fins and legs ----

// Work fields of the swinging members.
struct stage6_carrier_swing_work {
  float& phase;     // FT1: swing phase
  float& base;      // FT3: swing base angle
  float& attach_x;  // ofs_x, ofs_y: where it hangs on its owner, in picture units
  float& attach_y;
  float& pivot_x;   // aux1, aux2: from its hinge to its centre, in picture units
  float& pivot_y;
  explicit stage6_carrier_swing_work(object_main& e)
      : phase(e.FT1), base(e.FT3), attach_x(e.ofs_x), attach_y(e.ofs_y), pivot_x(e.aux1),
        pivot_y(e.aux2) {}
};

// Per kind: the phase step a frame, the swing amplitude in radians, and the explosion's first
// argument at death. The wings' step of 1.0 makes them beat fast.
struct swing_rule {
  int spc;
  float step;
  float amplitude;
  int fall_frames;
};
constexpr swing_rule swing_rules[] = {
    {TK_ST_06_159, 1.0f, 0.3f, 20}, {TK_ST_06_160, 0.04f, 0.2f, 30}, {TK_ST_06_161, 0.05f, 0.5f, 30}};

// Any kind not in the table gets the wing rule.
const swing_rule& rule_of(int spc) {
  for (const swing_rule& r : swing_rules)
    if (r.spc == spc) return r;
  return swing_rules[0];
}

void swing_set_up(object_main& e, const enemy_env& env) {
  stage6_carrier_swing_work w(e);
  set_up_enemy(e, env, stage6_carrier_rows);
  if (const object_main* owner = enemy_owner(e)) e.ANGLE = owner->ANGLE + w.base;
  // Only the wings get blend_kind 1.
  if (e.SPC == TK_ST_06_159) e.blend_kind = 1;
}

void swing_live(object_main& e) {
  stage6_carrier_swing_work w(e);
  const swing_rule& rule = rule_of(e.SPC);
  object_main* owner = enemy_owner(e);
  if (is_gone(owner)) {
    e.set_object_state(GRAVE);
    return;
  }
  stage6_carrier_fade_ground(e, 1.0f);
  copy_owner_flash(e);
  const float s = side_sign(e);
  w.phase = wrap_angle(w.phase + rule.step);
  // The swing is a cosine around its base angle, mirrored by side. The part turns a tenth of the
  // way toward it each frame, measured from the owner's reversed heading.
  const float sw = (fcos(w.phase) * rule.amplitude + w.base) * s;
  e.ANGLE = turn_toward_angle(e.ANGLE, owner->ANGLE + pi_f + sw, 0.1f);
  const object_main* body = stage6_carrier_root_of(e);
  // Wings and fins become unhittable once the body is out of mode 0; legs keep their hit flags.
  if (e.MODE == 0 && body != nullptr && body->MODE != 0) {
    start_mode(e, 1);
    if (e.SPC != TK_ST_06_161) e.hit_flags = 0;
  }
  float a = 0.0f;
  float r = 0.0f;
  vector_to_polar(a, r, w.attach_x, w.attach_y);
  // This mirrors the attachment by side. With s = 1 the hinge angle is pi - a (x reflected); with
  // s = -1 it is a + 2pi, the offset as given.
  const float hinge_a = 1.5f * pi_f - (a + pi_f / 2.0f) * s;
  const float hx = owner->X + r * fcos(hinge_a);
  const float hy = owner->Y + r * fsin(hinge_a);
  float a2 = 0.0f;
  float r2 = 0.0f;
  vector_to_polar(a2, r2, w.pivot_x, w.pivot_y);
  // The centre lies r2 from the hinge along its current heading, so the part pivots about the
  // hinge.
  e.X = hx + r2 * fcos(e.ANGLE);
  e.Y = hy + r2 * fsin(e.ANGLE);
  e.Z = owner->Z + e.ofs_z;
  // flip_x 1 adds nothing, and flip_x 0 adds a half turn before the picture's own pivot angle.
  e.rot = wrap_angle(static_cast<float>(1 - e.flip_x) * pi_f + e.ANGLE + a2 * s);
  if (owner->STATE == DEATH) e.set_object_state(DEATH);
}

void update_swinging(object_main& e, const enemy_env& env) {
  if (e.parent == nullptr) return;
  if (e.STATE == SET) swing_set_up(e, env);
  if (e.STATE == LIVE) swing_live(e);
  if (e.STATE == DEATH)
    explode_enemy(e, make_explosion(rule_of(e.SPC).fall_frames, 424.0f, 0, 0, 0, 0));
}

}  // namespace

// R 40, H 1: 2·2 + 4 + 6 = 14 directions; depth 40/20 + 2 = 4.
int carrier_ring_directions(int R, int H) { return (R / 20) * 2 + H * 4 + 6; }
int carrier_ring_depth(int R) { return R / 20 + 2; }

// The pod and gun pod share one update, and the wings, fins and legs share another.
void register_stage6_carrier() {
  register_enemy_kind(TK_ST_06_156, update_stage6_carrier);
  register_enemy_kind(TK_ST_06_157, update_stage6_carrier_pod);
  register_enemy_kind(TK_ST_06_158, update_stage6_carrier_pod);
  register_enemy_kind(TK_ST_06_159, update_swinging);
  register_enemy_kind(TK_ST_06_160, update_swinging);
  register_enemy_kind(TK_ST_06_161, update_swinging);
}
