/*
 * Building blocks the enemy kinds call from their own frame functions. set_up_enemy_with applies a
 * table row, leaving fields marked KEEP alone. Other helpers place a body relative to its carrier
 * map layer or its owner, steer it and ease it in depth while counting CNT and switching MODE
 * through start_mode, fire bullets and volleys through launch_enemy_bullet and fire_volley, and
 * make wrecks and effects. Parts follow an owner through mirrored_point offsets; when the owner
 * reaches DEATH they enter MODE 99 through start_break_off and drift, and they go to GRAVE with
 * it. Many helpers advance the object's own CNT, fire_counter or MODE, so a kind calls each at
 * most once a frame, in its own order.
 */
#include "enemies/enemy_kit.h"

#include "core/object_classes.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_parts.h"
#include "core/random.h"
#include "objects/efx.h"
#include "play_state/hits.h"
#include <algorithm>

namespace enemy_kit {

// Linear search returning the first row with the SPC, or null when none matches.
const enemy_row* find_row(const enemy_row* table, size_t n, int spc) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].spc == spc) return &table[i];
  return nullptr;
}

const enemy_row* set_up_enemy_with(object_main& e, const enemy_env& env, const enemy_row* row) {
  // STATE becomes LIVE before the row check, so even a kind without a row leaves set-up.
  e.STATE = LIVE;
  if (row == nullptr) return nullptr;
  const enemy_row& r = *row;
  if (r.name != nullptr) e.name = r.name;
  if (r.proj_mode != KEEP) e.proj_mode = r.proj_mode;
  // A negative size or push, and any field equal to KEEP, leaves the object's current value;
  // size_at_depth scales the radius by the current PROJ.
  if (r.size >= 0.0f) e.hit_r = r.size_at_depth ? r.size * e.PROJ : r.size;
  if (r.hit_flags != KEEP) e.hit_flags = r.hit_flags;
  if (r.debris != KEEP) e.main_aux16 = r.debris;
  switch (r.sheet) {
    case sheet_from::keep: break;
    case sheet_from::none:
      e.sheet = nullptr;
      e.sheet_row = r.sheet_row;
      break;
    case sheet_from::enemy: use_enemy_sheet(e, r.sheet_row); break;
    case sheet_from::boss:
      e.sheet = enemy_source_sheet(e, BOSS_SHEET);
      e.sheet_row = r.sheet_row;
      break;
    case sheet_from::stage:
      e.sheet = enemy_source_sheet(e, 0);
      e.sheet_row = r.sheet_row;
      break;
  }
  if (r.hp != KEEP) {
    const int bonus = r.hp_ref > 0 ? enemy_hp_bonus(e, r.hp_ref) : 0;
    // Hit points grow with rank and hard mode: hp 100, hp_per_r 2 at R 50 and hp_per_h 30 with H 1
    // give 230, plus any bonus from hp_ref.
    set_hp(e, r.hp + r.hp_per_r * env.R + r.hp_per_h * env.H + bonus);
  }
  if (r.score != KEEP) e.score_value = r.score;
  // hearts alone decides whether drops are set, and then all four counts are written.
  if (r.hearts != KEEP) set_drops(e, r.hearts, r.coins, r.medals, r.boxes);
  if (r.explosion_sound != KEEP) e.explosion_sound = r.explosion_sound;
  if (r.kill_value != KEEP) e.gauge_value = r.kill_value;
  if (r.push >= 0.0f) e.push_step = r.push;
  if (r.gauge == gauge_from::zako) attach_zako_gauge(e);
  if (r.gauge == gauge_from::boss) attach_boss_gauge(e);
  if (r.shadow) e.register_shadow();
  return row;
}

void map_anchor(const object_main& e, float& x, float& y) {
  // Without a carrier map the anchor is just ofs_x, ofs_y; with one it is shifted by the map's
  // projected screen position.
  x = e.ofs_x;
  y = e.ofs_y;
  const object_map* m = carrier_map(e);
  if (m == nullptr) return;
  float sx = 0.0f;
  float sy = 0.0f;
  project_to_screen(e, m->X, sx, sy, m->Y, m->Z);
  x += sx;
  y += sy;
}

const object_map* stage_wall_map(const object_main& e) {
  // The first map of the stage scene; null when the target is not a scene or it has no maps.
  const auto* scene = dynamic_cast<const object_scene*>(e.target.get());
  if (scene == nullptr || scene->maps.empty()) return nullptr;
  return scene->maps[0].map();
}

void bounce_off_walls(object_main& e) {
  const object_map* m = stage_wall_map(e);
  if (m == nullptr) return;
  // The lambda treats cells with code below 192 as blocking.
  auto solid = [&](float x, float y) { return m->query_cell(x, y, 0).code < 192; };
  if (solid(e.X + e.XV, e.Y)) {
    // A horizontal hit reverses XV and adds 0.5 of speed away from the wall: XV 2 becomes -2.5 and
    // X moves -10 plus the map's own XV.
    e.XV = -(e.XV + 0.5f);
    e.X += e.XV * 4.0f + m->XV;
  }
  if (solid(e.X, e.Y + e.YV)) {
    // A vertical hit reverses and halves YV (4 becomes -2, moving Y by -8 plus the map's YV); a
    // horizontal speed under 3 is replaced by 3 in a random direction.
    e.YV = -e.YV * 0.5f;
    e.Y += e.YV * 4.0f + m->YV;
    if (fabs_f(e.XV) < 3.0f) e.XV = rnd::rand() % 2 == 0 ? -3.0f : 3.0f;
  }
  if (solid(e.X, e.Y)) {
    // Still inside a blocking cell: pushed 2 past the map's scroll and YV lowered by 2 each frame
    // until it is out.
    e.Y += m->YV + 2.0f;
    e.YV -= 2.0f;
  }
}

// Both give 0 without a play.
float play_scroll_x(const object_main& e) { return e.parent != nullptr ? e.parent->scroll_xv : 0.0f; }
float play_scroll_y(const object_main& e) { return e.parent != nullptr ? e.parent->scroll_speed : 0.0f; }

const object_map* carrier_map(const object_main& e) {
  // Null when there is no carrier or the carrier is not a map layer.
  return dynamic_cast<const object_map*>(enemy_carrier(e));
}

float carrier_z(const object_main& e) {
  // Without a carrier this returns Z - ofs_z, so follow_carrier_depth then leaves Z unchanged: Z
  // 100 with ofs_z 10 gives 90, then 100 again.
  const object_chr* c = enemy_carrier(e);
  return c != nullptr ? c->Z : e.Z - e.ofs_z;
}

float carrier_yv(const object_main& e) {
  const object_chr* c = enemy_carrier(e);
  return c != nullptr ? c->YV : 0.0f;
}

bool carrier_dead(const object_main& e) {
  // Also true with no carrier at all, so riders of a missing layer end too.
  const object_chr* c = enemy_carrier(e);
  return c == nullptr || c->STATE == DEATH;
}

void follow_carrier_depth(object_main& e) {
  // PROJ is recomputed from the new Z so sizes and edges use the new depth.
  e.Z = carrier_z(e) + e.ofs_z;
  e.PROJ = proj_of(e.Z);
}

void carry_from_map(object_main& e) {
  const object_chr* carrier = enemy_carrier(e);
  // Undoes the carrier's projection: with factor 2, X 100 and Y 1200 become 50 and 88, and these
  // become the offsets. A second call would divide again.
  float f = carrier != nullptr ? proj_of(carrier->Z) : 1.0f;
  // A layer at the camera's own depth would divide by zero.
  if (!(fabs_f(f) > 1e-6f)) f = 1.0f;
  e.X = e.X / f;
  e.Y = e.Y / f - 512.0f;
  e.ofs_x = e.X;
  e.ofs_y = e.Y;
}

// Fades over depths from 0 to twice the stage's ground depth; the far version uses four times.
void fade_by_depth(object_main& e) { depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * 2.0f); }
void fade_by_depth_far(object_main& e) {
  depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * 4.0f);
}

float stage_yv(const object_main& e) {
  // 0 without a stage.
  const object_chr* s = e.target.get();
  return s != nullptr ? s->YV : 0.0f;
}

void steer(object_main& e, float tx, float ty, float turn_limit, float min_speed,
           float max_speed, float accel, float decel, float brake_r, float brake_f) {
  // Starts from the object's own steering values, so only the given fields change. The result sets
  // XV, YV from turn and SPEED; X and Y are not moved here.
  steer_params p = steer_params_of(e);
  p.target_x = tx;
  p.target_y = ty;
  p.turn_limit = turn_limit;
  p.min_speed = min_speed;
  p.max_speed = max_speed;
  p.accel = accel;
  p.decel = decel;
  p.brake_range = brake_r;
  p.brake_factor = brake_f;
  steer_toward(p);
  e.XV = fcos(e.turn) * e.SPEED;
  e.YV = fsin(e.turn) * e.SPEED;
}

bool grave_beyond_reach(object_main& e) {
  // Tests world coordinates only, whatever the depth, and returns true after the object has gone
  // to GRAVE.
  if (!(fabs_f(e.X) > 1524.0f || fabs_f(e.Y) > 1024.0f)) return false;
  e.set_object_state(GRAVE);
  return true;
}

void head_off_downward(object_main& e, float& top_speed, float x) {
  // Advances CNT, turns ANGLE toward pi/2 by 0.01 a frame, eases the speed cap toward 16 and
  // steers to a point at Y 2560.
  e.CNT += 1;
  turn_angle_to(e, pi_f / 2.0f, 0.01f);
  ease(top_speed, 16.0f, 0.1f);
  steer(e, x, 2560.0f, 0.1f, 2.0f, top_speed, 0.5f, 0.3f);
}

void fight_sway(object_main& e, const enemy_env& env, float& top_speed, float turn_step,
                float base_x, float base_y) {
  // The target x alternates every 110 frames between base_x - 128 and base_x + 128, clamped to
  // ±360; the target y is base_y for 100 frames, then base_y + 64. At CNT 150 the target is
  // (base_x + 128, base_y + 64).
  turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), turn_step);
  ease(top_speed, 8.0f, 0.1f);
  const float p = (e.CNT / 110) % 2 == 0 ? -1.0f : 1.0f;
  const float tx = clamp_f(-360.0f, p * 128.0f + base_x, 360.0f);
  const float ty = static_cast<float>(((e.CNT / 100) % 2) * 64) + base_y;
  steer(e, tx, ty, 0.1f, 2.0f, top_speed, 0.3f, 0.2f, 128.0f, 0.9f);
}

void start_big_body(object_main& e, float& top_speed) {
  // Heads at 1.5 pi with the drawn rotation a quarter turn ahead of it; start_big_body_down is the
  // same at pi/2.
  e.ZV = 0.0f;
  top_speed = 4.0f;
  e.SPEED = 4.0f;
  e.ANGLE = 1.5f * pi_f;
  e.turn = e.ANGLE;
  e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
}

bool settle_to_depth(object_main& e, float t, float deepest, float nearest, int min_cnt) {
  // Changes only ZV: it gains at most 0.1 a frame toward t, stays within ±8, cannot push further
  // past deepest or nearest, and is damped by 0.9 a frame within 64 of t.
  e.ZV = clamp_f(-8.0f, e.ZV + clamp_f(-0.1f, t - e.Z, 0.1f), 8.0f);
  if (e.Z > deepest) e.ZV = std::min(e.ZV, 0.0f);
  if (e.Z < nearest) e.ZV = std::max(e.ZV, 0.0f);
  if (fabs_f(t - e.Z) < 64.0f) e.ZV *= 0.9f;
  if (!(e.CNT >= min_cnt && fabs_f(t - e.Z) < 8.0f)) return false;
  start_mode(e, 1);
  e.ZV = 0.0f;
  e.Z = t;
  // With the counter at -120 and counted up by one a frame, the first sign frame (counter 1) comes
  // 121 frames later.
  e.fire_counter = -120;
  return true;
}

void hold_depth(object_main& e, float d, bool no_deeper) {
  // Like settle_to_depth with a step of 0.5, a cap of ±15 and damping of 0.8 within 16; with
  // no_deeper, ZV is zeroed whenever Z is past d.
  e.ZV = clamp_f(-15.0f, e.ZV + clamp_f(-0.5f, d - e.Z, 0.5f), 15.0f);
  if (no_deeper && e.Z > d) e.ZV = 0.0f;
  if (fabs_f(d - e.Z) < 16.0f) e.ZV *= 0.8f;
}

bool leave_downward(object_main& e, float& top_speed) {
  // The edge is 872 scaled by the projection at the new depth, so nearer bodies leave farther out.
  head_off_downward(e, top_speed, 0.0f);
  e.PROJ = proj_of(e.Z);
  if (!(fabs_f(e.Y) > e.PROJ * 872.0f)) return false;
  e.set_object_state(GRAVE);
  return true;
}

void swoop_up(object_main& e, float& top_speed, float tx, float ty, float turn_y) {
  // Advances CNT and eases the speed cap toward 12. While Y is beyond turn_y the facing follows
  // the steering direction at 0.1 a frame; past it the facing swings toward pi/2 at 0.03.
  e.CNT += 1;
  ease(top_speed, 12.0f, 0.1f);
  steer(e, tx, ty, 0.1f, 2.0f, top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
  if (e.Y > turn_y) {
    turn_angle_to(e, e.turn, 0.1f);
  } else {
    turn_angle_to(e, pi_f / 2.0f, 0.03f);
  }
}

void fire_double_rings(object_main& e, const enemy_env& env, float muzzle, int& volleys,
                       int sound_id) {
  // Reads fire_counter without advancing it. In each 180-frame cycle the sign shows at residue 1
  // and rings fire at 60 and 80; a negative counter gives negative residues and fires nothing.
  const int residue = e.fire_counter % 180;
  if (residue == 1) {
    show_shot_sign(e, 0.0f, muzzle, 60, 10.0f);
    volleys = 0;
  }
  if (residue != 60 && residue != 80) return;
  volleys += 1;
  sound(e, sound_id);
  // The second ring is denser: 17 then 20 bullets at H 0, 23 then 26 at H 1. The aim turns by
  // (volleys + 1) pi / n, e.g. 2 pi / 17 for the first ring.
  const int n = volleys * 3 + env.H * 6 + 14;
  volley_plan v;
  muzzle_point(e, 0.0f, muzzle, v.x, v.y);
  v.ring = true;
  v.aim = e.ANGLE + static_cast<float>(volleys + 1) * pi_f / static_cast<float>(n);
  v.rows = n;
  // Every 30 rank adds a column delayed by 3 more frames, up to 4 columns at R 100.
  v.columns = env.R / 30 + 1;
  v.speed = static_cast<float>(env.R) * 0.15f + 10.0f + hard_speed(env);
  v.delay_step = 3;
  v.look = 5;
  fire_volley(e, v);
}

void fire_serpents(object_main& e, float mx, float my, int n, int curl_frames, float curl_turn,
                   float top_speed) {
  // n bullets evenly spaced round the enemy's ANGLE at speed 4; a bullet the pool cannot give is
  // skipped and the others still fly.
  for (int i = 0; i < n; ++i) {
    bullet_launch rec;
    rec.clear();
    rec.x = mx;
    rec.y = my;
    rec.angle = e.ANGLE + two_pi_f * static_cast<float>(i) / static_cast<float>(n);
    rec.speed = 4.0f;
    object_main* b = launch_enemy_bullet(e, EB_092, rec);
    if (b == nullptr) continue;
    b->Z = e.Z - 1.0f;
    b->FF2 = curl_frames;
    b->FF3 = 110;  // homing ends
    b->turn = curl_turn;
    b->FT1 = 0.1f;  // homing turn
    b->FT2 = 0.1f;  // acceleration
    b->FT3 = top_speed;
    // Shares the enemy's stage link with the bullet.
    b->target = e.target;
  }
}

bool wake_with_owner(object_main& e, const object_main* owner, int first_count) {
  // CNT counts on every call; waking needs an owner with a non-zero MODE, then fire_counter is set
  // and hit-flag 1 makes the part hittable. start_with_owner needs MODE 1 or more, so a negative
  // owner MODE does not wake it.
  e.CNT += 1;
  if (owner == nullptr || owner->MODE == 0) return false;
  start_mode(e, 1);
  e.fire_counter = first_count;
  e.hit_flags = 1;
  return true;
}

bool start_with_owner(object_main& e, const object_main* owner) {
  e.CNT += 1;
  if (owner == nullptr || owner->MODE < 1) return false;
  start_mode(e, 1);
  return true;
}

void ride_mirrored(object_main& e, const object_main* owner, float dx, float dy, float dz) {
  // Takes the owner's facing and a mirrored offset (side_sign picks the side), then follows the
  // owner into DEATH or GRAVE.
  if (owner != nullptr) {
    e.ANGLE = owner->ANGLE;
    mirrored_point(owner->X, owner->Y, owner->ANGLE, side_sign(e), dx, dy, e.X, e.Y);
    e.Z = owner->Z + dz;
  }
  if (in_state(owner, DEATH)) e.set_object_state(DEATH);
  else if (is_gone(owner)) e.set_object_state(GRAVE);
}

bool rise_to_hover(object_main& e, float zt) {
  // Z is eased only from CNT 121 on, and ZV is zeroed while zt lies beyond Z, so the body reaches
  // zt only by moving toward lower Z. Unlike settle_to_depth it adds ZV to Z itself.
  if (e.CNT >= 121) {
    e.ZV = clamp_f(-12.0f, e.ZV + clamp_f(-0.5f, zt - e.Z, 0.5f), 12.0f);
    if (zt > e.Z) e.ZV = 0.0f;  // never overshoot toward the camera
    if (fabs_f(zt - e.Z) < 64.0f) e.ZV *= 0.9f;
  }
  e.Z += e.ZV;
  if (!(e.CNT >= 121 && fabs_f(zt - e.Z) < 8.0f)) return false;
  start_mode(e, 1);
  e.ZV = 0.0f;
  e.Z = zt;
  return true;
}

void burst_with_owner(object_main& e, const object_main& owner, int flags) {
  // The entry frame also runs the counting branch, so DEATH comes on the 361st call counting
  // entry; ride_ahead_of_owner uses else-if and reaches it one call later.
  if (e.MODE != 99 && owner.STATE == DEATH) {
    e.MODE = 99;
    e.CNT = 0;
    e.hit_flags = flags;
  }
  if (e.MODE == 99) {
    e.CNT += 1;
    e.bright = owner.bright;
    if (e.CNT >= 361) e.set_object_state(DEATH);
  }
}

bool front_gun_ready(object_main& e, const object_main& owner) {
  // MODE 0 waits for the owner to leave MODE 0, MODE 1 waits until CNT reaches 2161, and MODE 2
  // reports ready on every call.
  if (e.MODE == 0) {
    e.CNT += 1;
    if (owner.MODE != 0) start_mode(e, 1);
  } else if (e.MODE == 1) {
    e.CNT += 1;
    if (e.CNT >= 2161) start_mode(e, 2);
  } else if (e.MODE == 2) {
    e.CNT += 1;
    return true;
  }
  return false;
}

void fire_front_gun_fans(object_main& e, const enemy_env& env, int hard_rows) {
  // Advances fire_counter: the sign shows at 1 in each 120 and the fan fires at 60.
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  if (shot_sign_due(fc, 120)) show_shot_sign(e, 0.0f, 0.0f, 60, 10.0f);
  if (fc % 120 != 60) return;
  volley_plan v;
  // The launch point is carried, but the aim is taken from the uncarried position toward the
  // player.
  carry(e, e.X, e.Y, v.x, v.y);
  sound(e, SE_SHOT_DON);
  v.aim = angle_to(e.X, e.Y, env.player_x, env.player_y);
  // R 50 gives 7 rows of 3 columns; R 100 gives 13 rows of 6, plus hard_rows more at H 1; rows are
  // 0.6 apart.
  v.rows = (env.R / 20) * 2 + env.H * hard_rows + 3;
  v.columns = env.R / 20 + 1;
  v.spread = 0.6f;
  v.speed = static_cast<float>(env.R) * 0.2f + 10.0f + hard_speed(env);
  v.delay_step = 3;
  v.look = 4;
  fire_volley(e, v);
}

void ride_ahead_of_owner(object_main& e, const object_main& owner, float ahead) {
  // Sits `ahead` along the owner's facing, 0.1 in front of it, then follows it into MODE 99 and
  // DEATH as burst_with_owner does.
  e.X = owner.X + ahead * fcos(owner.ANGLE);
  e.Y = owner.Y + ahead * fsin(owner.ANGLE);
  e.Z = owner.Z - 0.1f;
  if (e.MODE != 99 && owner.STATE == DEATH) {
    e.MODE = 99;
    e.CNT = 0;
    e.hit_flags = 1;
  } else if (e.MODE == 99) {
    e.CNT += 1;
    e.bright = owner.bright;
    if (e.CNT >= 361) e.set_object_state(DEATH);
  }
}

void end_gun_laser(object_main& e) {
  // Ends the bar in laser slot 0 if it is LIVE or not yet started, and empties the slot.
  end_laser_bar(laser_gun_work(e).laser, bar_end::live_or_set);
}

void charge_gun_laser(object_main& e, float off, float dist) {
  // Advances fire_counter. The charge sound plays on multiples of 8 while the residue mod 240 is 2
  // to 99, so 12 times (8 to 96) before the bar. At 121 it switches to MODE 2 and launches the
  // bar.
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  if (fc == 1) show_shot_sign(e, off, dist, 120, 8.0f);
  if (fc % 240 >= 2 && fc % 240 < 100 && fc % 8 == 0) sound(e, SE_LASER_CHARGE);
  if (fc <= 120) return;
  start_mode(e, 2);
  laser_gun_work w(e);
  sound(e, SE_THUNDER);
  object_main* bar =
      launch_laser_bar(e, {.x = e.X, .y = e.Y, .attach_angle = off, .attach_dist = dist});
  // The thunder has already played; a full pool leaves MODE 2 without a bar in the slot.
  if (bar == nullptr) return;
  if (w.laser.empty()) w.laser.resize(1);
  w.laser[0] = work_value(static_cast<object_chr*>(bar));
}

void grave_with_owner(object_main& e, const object_main* owner) {
  // Only a LIVE part goes, and a null owner counts as gone.
  if (e.STATE == LIVE && (owner == nullptr || owner->STATE == GRAVE)) e.set_object_state(GRAVE);
}

void drift_off(object_main& e, float sink, int last) {
  // Advances CNT, drifts and sinks, then DEATH once CNT reaches `last`.
  e.CNT += 1;
  drift_broken_part(e, sink);
  if (e.CNT >= last) e.set_object_state(DEATH);
}

void sway_plume_segment(object_main& e, const object_main& owner, bool tail, int index,
                        int half, float base, float& phase, float& sway) {
  // The phase advances 0.06 a frame, so one sway takes about 105 frames.
  phase = wrap_angle(phase + 0.06f);
  float rx = 0.0f;
  float ry = 0.0f;
  if (tail) {
    sway = fcos(phase) * 0.1f;
    // With the flag set, segments on either side of index 7.5 sway in opposite senses (index 7
    // gives -1, 8 gives +1) and the segment at `half` not at all; their root is 20 behind the
    // owner.
    const float k = index == half ? 0.0f : sign_f(static_cast<float>(index) - 7.5f);
    e.ANGLE = owner.ANGLE + base + sway * k;
    rx = owner.X + 20.0f * fcos(owner.ANGLE + pi_f);
    ry = owner.Y + 20.0f * fsin(owner.ANGLE + pi_f);
  } else {
    const float s = side_sign(e);
    sway = fcos(phase) * 0.5f;
    // Otherwise the sway is five times wider and mirrored by side_sign, and the root comes from
    // draw_x[0] (angle) and draw_y[0] (distance), 0 when those lists are empty.
    e.ANGLE = (base + sway - 0.35f * pi_f) * s + owner.ANGLE;
    const float root_angle = e.draw_x.empty() ? 0.0f : e.draw_x[0];
    const float root_dist = e.draw_y.empty() ? 0.0f : e.draw_y[0];
    rx = owner.X + root_dist * fcos(owner.ANGLE - root_angle * s);
    ry = owner.Y + root_dist * fsin(owner.ANGLE - root_angle * s);
  }
  // The segment centre lies 184 x SCALE behind its root along its own ANGLE.
  e.X = rx + 184.0f * e.SCALE * fcos(e.ANGLE + pi_f);
  e.Y = ry + 184.0f * e.SCALE * fsin(e.ANGLE + pi_f);
  e.Z = owner.Z + e.ofs_z;
  if (owner.STATE == DEATH) start_break_off(e, owner, 4.0f);
}

void mirrored_point(float rx, float ry, float facing, float s, float dx, float dy, float& x,
                    float& y) {
  // Converts the offset to an angle and distance and turns it by pi/2 plus that angle from the
  // facing; s = -1 gives the mirror image of s = 1 about the facing line.
  float a = 0.0f;
  float d = 0.0f;
  vector_to_polar(a, d, dx, dy);
  const float g = facing - (pi_f / 2.0f + a) * s;
  x = rx + fcos(g) * d;
  y = ry + fsin(g) * d;
}

void mirrored_offset(float s, float dx, float dy, float& offset, float& dist) {
  // The same turn as mirrored_point given as an angle and distance from the facing, in the form
  // muzzle_point takes.
  float a = 0.0f;
  vector_to_polar(a, dist, dx, dy);
  offset = -(pi_f / 2.0f + a) * s;
}

void swing_on_joint(object_main& e, const object_main& owner, float s, float& phase,
                    float& swing, float joint_x, float joint_y, float limb_x, float limb_y) {
  // The phase advances 0.03 a frame (about 209 frames a swing) and the swing is ±0.2, mirrored by
  // s.
  phase = wrap_angle(phase + 0.03f);
  swing = fcos(phase) * 0.2f * s;
  e.ANGLE = owner.ANGLE + swing;
  float jx = 0.0f;
  float jy = 0.0f;
  // The joint is placed on the owner's facing, then the limb on the joint's swung facing, so the
  // swing turns the limb about the joint.
  mirrored_point(owner.X, owner.Y, owner.ANGLE, s, joint_x, joint_y, jx, jy);
  mirrored_point(jx, jy, e.ANGLE, s, limb_x, limb_y, e.X, e.Y);
  e.Z = owner.Z + e.ofs_z;
  if (owner.STATE == DEATH) {
    // Hit flags are cleared so a breaking limb can no longer be hit.
    start_break_off(e, owner, 8.0f);
    e.hit_flags = 0;
  }
}

void face_as_owner(object_main& e, const object_main& owner) {
  e.ANGLE = owner.ANGLE;
  e.rot = e.ANGLE + pi_f / 2.0f;
  copy_owner_flash(e);
}

void place_behind_owner(object_main& e, const object_main& owner, float dist) {
  e.X = owner.X + dist * fcos(owner.ANGLE + pi_f);
  e.Y = owner.Y + dist * fsin(owner.ANGLE + pi_f);
  e.Z = owner.Z + e.ofs_z;
}

void limb_on_joint(object_main& e, const object_main* owner, float s, float& phase,
                   float& swing, float joint_x, float joint_y, float limb_x, float limb_y) {
  // Once start_break_off has set MODE 99, the limb drifts in that same call and goes to DEATH when
  // CNT reaches 121, unless its owner's GRAVE takes it first.
  if (owner != nullptr && e.MODE != 99)
    swing_on_joint(e, *owner, s, phase, swing, joint_x, joint_y, limb_x, limb_y);
  if (e.MODE == 99) drift_off(e, 0.02f, 121);
  grave_with_owner(e, owner);
}

void hang_on_owner(object_main& e, const object_main* owner, float s, float dx, float dy) {
  // Unlike start_break_off this leaves at speed 8 with ZV -2, and it does not drift the part
  // itself.
  if (owner != nullptr) {
    e.ANGLE = owner->ANGLE;
    mirrored_point(owner->X, owner->Y, owner->ANGLE, s, dx, dy, e.X, e.Y);
    e.Z = owner->Z + 0.1f;
  }
  if (owner != nullptr && owner->STATE == DEATH) {
    e.MODE = 99;
    e.CNT = 0;
    e.turn = angle_to(owner->X, owner->Y, e.X, e.Y);
    const float spin = static_cast<float>(rnd::rand() % 10 + 2) * 0.001f;
    e.FT4 = rnd::rand() % 2 == 0 ? -spin : spin;
    e.SPEED = 8.0f;
    e.ZV = -2.0f;
  } else if (is_gone(owner)) {
    e.set_object_state(GRAVE);
  }
}

void set_drops(object_main& e, int hearts, int coins, int medals, int boxes) {
  // All ten slots are zeroed first, so drop kinds not set here are none.
  e.drops.assign(10, 0);
  e.drops[DROP_HEART] = hearts;
  e.drops[DROP_COIN] = coins;
  e.drops[DROP_MEDAL] = medals;
  e.drops[DROP_BOX] = boxes;
}

void use_enemy_sheet(object_main& e, int row) {
  // Uses the play's shared enemy sheet; null without a play.
  e.sheet = e.parent != nullptr ? e.parent->enemy_sheet : nullptr;
  e.sheet_row = row;
}

void spawn_parts(object_main& e, const int* kinds, const int* index, size_t n) {
  // The list is sized first, and a part the pool cannot give leaves null, so entry k always
  // matches kinds[k] and index[k].
  e.next_parts().assign(n, work_value(nullptr));
  for (size_t k = 0; k < n; ++k) {
    if (object_main* p = spawn_enemy_part(e, &e, kinds[k], index[k]))
      e.next_parts()[k] = work_value(static_cast<object_chr*>(p));
  }
}

void spawn_chain(object_main& e, int kind, int count) {
  // The count and list length are set before spawning, and part i gets index i; failures leave
  // null entries.
  e.seg_count() = count;
  e.next_parts().assign(size_t(count), work_value(nullptr));
  for (int i = 0; i < count; ++i) {
    if (object_main* p = spawn_enemy_part(e, &e, kind, i))
      e.next_parts()[size_t(i)] = work_value(static_cast<object_chr*>(p));
  }
}

// At least 1, so the modulo below never divides by zero for a radius under 1.
static int size_mod(const object_main& e) { return std::max(1, trunc_int(e.hit_r)); }

// `count` effects of `spc` around the body from a random start angle, each at a random radius
// (drawn first) and a random scale (drawn second), `dz` in front of it; `finish` sets what
// differs by kind from the effect and its radius.
template <class Finish>
static void blast_ring(object_main& e, int spc, int count, float dz, Finish finish) {
  // Effect i sits at i / count of a turn from a random start. Its radius runs from 0.2 x hit_r up
  // to 0.8 x (hit_r - 1) more: 12.8 to 63.2 for hit_r 64. A failed create skips that angle;
  // without a play nothing is made.
  game_main* play = e.parent;
  const float size = e.hit_r;
  const float phi = static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f;
  for (int i = 0; i < count && play != nullptr; ++i) {
    object_main* o = play->create_main(EFX, spc);
    if (o == nullptr) continue;
    const float a = two_pi_f * static_cast<float>(i) / static_cast<float>(count) + phi;
    const float r = static_cast<float>(rnd::rand() % size_mod(e)) * 0.8f + size * 0.2f;
    o->X = e.X + fcos(a) * r;
    o->Y = e.Y + fsin(a) * r;
    o->proj_mode = 1;
    o->Z = e.Z - dz;
    o->ANGLE = a;
    finish(*o, r);
    // Scale runs from 1 up to 2: with hit_r 64 at most about 1.66.
    o->SCALE = 1.0f + std::min(1.0f, static_cast<float>(rnd::rand() % size_mod(e)) / 96.0f);
  }
}

// Shells, fire, a flash, the screen distortion, the shake and the sound of the first frame.
void wreck_burst(object_main& e, float shell_step) {
  // Shell count is size / shell_step + 2. Fire count is size / 16 + 2, so 6 for size 64. A shell
  // at radius 32 of a size-64 wreck leaves at 3.2 + 4 + 4 = 11.2.
  game_main* play = e.parent;
  const float size = e.hit_r;
  // Shells fly out fast; the fire drifts slowly.
  blast_ring(e, EFX_EXP_SHELL, trunc_int(size / shell_step) + 2, 0.2f, [&](object_main& s, float r) {
    s.SPEED = r / 10.0f + size / 16.0f + 4.0f;
    s.target = e.target;
    s.main_aux16 = e.main_aux16;
  });
  blast_ring(e, EFX_EXP_FIRE, trunc_int(size) / 16 + 2, 0.15f,
             [](object_main& f, float r) { f.SPEED = r / 64.0f; });
  if (play != nullptr) {
    if (object_main* fl = create_efx_at(play, EFX_FLASH_BIG, e.X, e.Y, e.Z + 1.0f))
      fl->SCALE = size / 16.0f;
    play->spawn_screen_efx(e.X, e.Y, 16);
    // The shake is skipped when the play has no camera built.
    if (play->camera.built()) camera_shake(&play->cam(), 16.0f, 1.0f, 16);
  }
  enemy_play_sound(e, e.explosion_sound, 1.0f);
}

void place_knee(object_main& e, float hip_x, float hip_y, float half, float bend,
                float& knee_x, float& knee_y) {
  // The knee is where circles of radius 2 x half round the hip and the foot meet; the sign of bend
  // picks which of the two points.
  circle_intersection knee;
  intersect_circles(knee, hip_x, hip_y, 2.0f * half, e.X, e.Y, 2.0f * half);
  if (bend > 0.0f) {
    knee_x = knee.x_b;
    knee_y = knee.y_b;
  } else {
    knee_x = knee.x_a;
    knee_y = knee.y_a;
  }
  // The foot then faces away from the knee, with its drawn rotation a quarter turn ahead.
  e.ANGLE = angle_to(knee_x, knee_y, e.X, e.Y);
  e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE);
}

void leg_gait(object_main& e, int step, int group, int& touches, float tx, float ty,
              float max_step) {
  // Three phases: MODE 0 stands until `step` equals the leg's group, MODE 1 moves toward the
  // target at most max_step a frame, MODE 2 stands until `step` leaves the group. Changes fall
  // through in the same call.
  if (e.MODE == 0) {
    e.CNT += 1;
    e.XV = e.YV = 0.0f;
    if (step == group) {
      e.MODE = 1;
      e.CNT = 0;
      e.SPEED = 0.0f;
      touches = 0;
    }
  }
  if (e.MODE == 1) {
    e.CNT += 1;
    float d = 0.0f;
    angle_and_distance(e.turn, d, e.X, e.Y, tx, ty);
    e.SPEED = clamp_f(0.0f, d, max_step);
    e.XV = e.SPEED * fcos(e.turn);
    e.YV = e.SPEED * fsin(e.turn);
    if (circles_touch(e.X, e.Y, 0.0f, 4.0f, tx, ty, 0.0f, 4.0f) != 0) touches += 1;
    // Ending on the other group's step drops through MODE 2 straight to MODE 0 in one call; ending
    // on a touch while the step is still the leg's own waits in MODE 2.
    if (step == (group + 1) % 2 || touches >= 1) {
      e.MODE = 2;
      e.CNT = 0;
      touches = 0;
    }
  }
  if (e.MODE == 2) {
    e.CNT += 1;
    e.XV = e.YV = 0.0f;
    if (step != group) {
      e.MODE = 0;
      e.CNT = 0;
      e.SPEED = 0.0f;
    }
  }
}

// ---- single bullets and carried muzzle rings ----

object_main* fire_one(object_main& e, int kind, float x, float y, float angle, float speed,
                      int delay, int look) {
  // Null when the pool is full.
  const bullet_launch rec{
      .x = x, .y = y, .angle = angle, .speed = speed, .delay = delay, .look = look};
  return launch_enemy_bullet(e, kind, rec);
}

void carried_muzzle(const object_main& e, float off, float dist, float& x, float& y) {
  // The muzzle point is taken first, then carried as the body's position is.
  float mx = 0.0f;
  float my = 0.0f;
  muzzle_point(e, off, dist, mx, my);
  carry(e, mx, my, x, y);
}

void fire_carried_ring(object_main& e, float off, float dist, int sound_id, float aim, int rows,
                       int columns, float speed) {
  // Each column of the ring is 1 faster than the last.
  float x = 0.0f;
  float y = 0.0f;
  carried_muzzle(e, off, dist, x, y);
  sound(e, sound_id);
  fire_volley(e, {.x = x, .y = y, .aim = aim, .rows = rows, .columns = columns, .ring = true,
                  .speed = speed, .speed_step = 1.0f, .look = 4});
}

// ---- a steered craft's frame and wreck ----

void fly_apart(object_main& e) {
  // The drawn rotation is a quarter turn ahead of the facing.
  e.rot = e.ANGLE + pi_f / 2.0f;
  push_apart_and_fly(e);
}

void craft_wreck(object_main& e, int level) {
  // The explosion comes first and the revenge volley after, the order fire_revenge_bullets needs.
  explode_enemy(e, make_explosion(180, 0.0f, 1, 0, 0, 4));
  fire_revenge_bullets(e, level);
}

// ---- the big bosses that swoop up from below and fight near the play plane ----

void place_swooping_boss(object_main& e, const enemy_env& env, const enemy_row* row) {
  // The body starts at X 0, Y 1024, with Z 256 below the play plane.
  e.X = 0.0f;
  e.Y = 1024.0f;
  e.Z = play_plane() - 256.0f;
  set_up_enemy_with(e, env, row);
  // The parts find the body through their root list.
  e.plist2.assign(1, work_value(static_cast<object_chr*>(&e)));
}

void swoop_in_and_settle(object_main& e, float& top_speed) {
  // Until CNT 120 the target depth is the current Z, so settling adds nothing; then it aims 16
  // past the play plane. The body becomes hittable only when settled.
  const float near = play_plane() + 16.0f;
  swoop_up(e, top_speed, 0.0f, -320.0f, 128.0f);
  const float t = e.CNT >= 120 ? near : e.Z;
  if (settle_to_depth(e, t, play_plane() + enemy_ground_depth(e) - 64.0f, near, 241))
    e.hit_flags = 1;
}

void near_plane_fight(object_main& e, const enemy_env& env, float& top_speed) {
  // The target x swings ±128 round the player, but X itself is held within ±192; the target y
  // alternates -350 and -286 every 100 frames.
  e.CNT += 1;
  turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.002f);
  e.X = clamp_f(-192.0f, e.X, 192.0f);
  ease(top_speed, 2.0f, 0.1f);
  const float tx = clamp_f(-360.0f, env.player_x + 128.0f * alternate_sign(e.CNT, 110), 360.0f);
  const float ty = static_cast<float>((e.CNT / 100) % 2) * 64.0f - 350.0f;
  steer(e, tx, ty, 0.1f, 2.0f, top_speed, 0.3f, 0.2f);
  hold_depth(e, play_plane() + 16.0f);
}

// ---- arm pods and the laser guns they carry ----

void hang_pod(object_main& e, const object_main& body, float s, float dx, float dy) {
  // Sits 0.5 behind its body; when the body dies it breaks off at speed 8 and can no longer be
  // hit.
  e.ANGLE = body.ANGLE;
  mirrored_point(body.X, body.Y, body.ANGLE, s, dx, dy, e.X, e.Y);
  e.Z = body.Z + 0.5f;
  if (body.STATE == DEATH) {
    start_break_off(e, body, 8.0f);
    e.hit_flags = 0;
  }
}

void cool_gun_laser(object_main& e) {
  // After 181 frames the gun returns to MODE 1, its counter restarts at -120 and the bar ends.
  e.CNT += 1;
  if (e.CNT < 181) return;
  start_mode(e, 1);
  e.fire_counter = -120;
  end_gun_laser(e);
}

void ride_pod(object_main& e, const object_main& pod, float s, float dx, float dy) {
  // When the pod dies, the gun's bar is ended before the gun goes to DEATH.
  e.ANGLE = pod.ANGLE;
  mirrored_point(pod.X, pod.Y, pod.ANGLE, s, dx, dy, e.X, e.Y);
  e.Z = pod.Z - 0.1f;
  if (pod.STATE == DEATH) {
    end_gun_laser(e);
    e.set_object_state(DEATH);
  }
}

// ---- a big body moving in depth ----

void fly_in_depth(object_main& e) {
  // Only in MODE 99 is the body removed past the depth-scaled edge.
  e.X += e.XV;
  e.Y += e.YV;
  e.Z += e.ZV;
  if (e.MODE == 99) {
    e.PROJ = proj_of(e.Z);
    if (fabs_f(e.Y) > e.PROJ * 872.0f) e.set_object_state(GRAVE);
  }
}

// ---- riders of a map layer ----

void leave_with_map(object_main& e) {
  // Goes to GRAVE once Y is past 616, or when the carrier is dead or missing.
  if (e.Y > 616.0f) {
    e.set_object_state(GRAVE);
  } else if (carrier_dead(e)) {
    e.CNT = 0;
    e.set_object_state(GRAVE);
  }
}

// ---- a big body coming down from above ----

void start_big_body_down(object_main& e, float& top_speed) {
  // Same as start_big_body but heading pi/2.
  e.ZV = 0.0f;
  top_speed = 4.0f;
  e.SPEED = 4.0f;
  e.ANGLE = pi_f / 2.0f;
  e.turn = e.ANGLE;
  e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
}

}  // namespace enemy_kit

// ---- shared pieces of the stage-1 to stage-3 kinds and the winged bodies: wrecks that
// fire back, quiet deaths, a winged body's set-up and fight phases ----
#include <cstdlib>

#include "enemies/enemy_death.h"

namespace enemy_kit {

void explode_and_fire_back(object_main& e, explosion_params rec, int revenge_level) {
  // Explosion first, then revenge, as fire_revenge_bullets needs.
  explode_enemy(e, rec);
  fire_revenge_bullets(e, revenge_level);
}

void vanish_after(object_main& e, int frames) {
  // Advances CNT and goes to GRAVE once it reaches `frames`.
  e.CNT += 1;
  if (e.CNT >= frames) e.set_object_state(GRAVE);
}

void wake_limb(object_main& e, const object_main* owner, int& owner_mode) {
  // The owner's MODE is recorded only on the waking frame; the owner is known to be non-null
  // there.
  if (wake_with_owner(e, owner, -120)) owner_mode = owner->MODE;
}

bool gone_with_owner(object_main& e, const object_main* owner) {
  // Unlike grave_with_owner this acts in any state, and a null owner counts as gone.
  if (owner != nullptr && owner->STATE != GRAVE) return false;
  e.set_object_state(GRAVE);
  return true;
}

bool grave_if_owner_gone(object_main& e, const object_main* owner) {
  // Returns true after the object has gone to GRAVE.
  if (!is_gone(owner)) return false;
  e.set_object_state(GRAVE);
  return true;
}

// A fanned segment counts out from the middle both ways: with 16 segments (half 8), index 3 gives
// 5 and index 12 gives 4.
plume_place::plume_place(object_main& e, bool fanned_plume)
    : fanned(fanned_plume),
      index(e.seg_index()),
      half(e.seg_count() / 2),
      from_root(fanned_plume ? std::abs(index - half) : index) {}

void plume_segment_frame(object_main& e, const object_main* owner, const plume_place& p,
                         float& base, float& sway_phase, float& sway, bool count_broken) {
  // Fanned segments light in a wave stepping every 3 frames over a 9-frame cycle; others every 2
  // frames over 10.
  const bool lit =
      p.fanned ? (e.CNT / 3) % 3 == p.from_root % 3 : (e.CNT / 2) % 5 == p.index % 5;
  e.blend_kind = lit ? 0 : 1;
  if (e.MODE != 99 && owner != nullptr)
    sway_plume_segment(e, *owner, p.fanned, p.index, p.half, base, sway_phase, sway);
  if (e.MODE == 99) {
    if (count_broken) e.CNT += 1;
    drift_broken_part(e, 0.1f);
    // Fades 0.02 a frame and dies below 0.1, so about 46 frames from full alpha.
    e.alpha -= 0.02f;
    if (e.alpha < 0.1f) e.set_object_state(DEATH);
  }
  grave_with_owner(e, owner);
}

bool fight_phase_over(object_main& e, int next_mode) {
  // After 601 frames the next mode starts, with the fire counter at -120.
  if (e.CNT < 601) return false;
  start_mode(e, next_mode);
  e.fire_counter = -120;
  return true;
}

void destroy_stage_boss(object_main& boss) {
  // The jingle plays before the boss is destroyed.
  play_stage_clear_jingle(boss);
  destroy_boss(boss);
}

void ride_contact_bullet(object_main& e) {
  // The body bullet is launched at the enemy's position with no speed given, and links back to the
  // enemy; nothing happens when the pool is full.
  bullet_launch rec;
  rec.clear();
  rec.x = e.X;
  rec.y = e.Y;
  if (object_main* body = launch_enemy_bullet(e, EB_089, rec))
    body->link = obj_link(static_cast<object_chr*>(&e));
}

void missile_look(object_main& e) {
  // The missile can be hit only while Z is at most 16 past the play plane.
  e.rot = e.ANGLE + pi_f / 2.0f;
  e.anim_loop(0, 0, 5);
  e.hit_flags = e.Z > play_plane() + 16.0f ? 0 : 1;
}

void trail_puff(object_main& e, int kind, float back) {
  // The puff sits 16 along `back`, and its ID shifts its depth by up to about 0.1, so puffs made
  // together are at different depths.
  if (e.parent == nullptr) return;
  if (object_main* puff = e.parent->create_main(EFX, kind)) {
    puff->X = e.X + fcos(back) * 16.0f;
    puff->Y = e.Y + fsin(back) * 16.0f;
    puff->Z = e.Z + 0.2f - static_cast<float>(puff->ID % 1024) * 0.0001f;
  }
}

void grave_out_of_view(object_main& e, float reach_y) {
  // Half width comes from the play's view_width, else 384, plus 128, scaled by the depth.
  e.PROJ = proj_of(e.Z);
  const float half = e.parent != nullptr ? e.parent->view_width : 384.0f;
  if (fabs_f(e.X) > (half + 128.0f) * e.PROJ || fabs_f(e.Y) > e.PROJ * reach_y)
    e.set_object_state(GRAVE);
}

void burst_missile(object_main& e, int proj_mode) {
  // A proj_mode of KEEP leaves the effect's own.
  sound(e, SE_BOMB_SHELL);
  if (e.parent != nullptr) {
    if (object_main* f = create_efx_at(e.parent, EFX_EXP_FIRE, e.X, e.Y, e.Z - 0.2f)) {
      f->ANGLE = static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f;
      f->SPEED = 0.0f;
      if (proj_mode != KEEP) f->proj_mode = proj_mode;
      f->SCALE = 1.0f;
      f->blend_kind = 0;
    }
  }
  e.set_object_state(GRAVE);
}

void push_apart_and_fly(object_main& e) {
  // Pushed apart before moving, so the push uses this frame's positions.
  push_apart_enemies(e);
  e.X += e.XV;
  e.Y += e.YV;
}

bool signed_volley_due(object_main& e, int interval, float dist, int lead, float sign_size) {
  // Reads the counter without advancing it: with interval 120 and lead 60 the sign shows at 1 and
  // 121, the volley fires at 60 and 180.
  const int fc = e.fire_counter;
  if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, dist, lead, sign_size);
  return volley_due(fc, interval, lead);
}

void twin_gun_place(float dx, float dy, float& offset, float& dist) {
  // The offset is a quarter turn from the direction of (dx, dy) and the distance its length;
  // show_twin_signs uses it and its negative for the two guns.
  offset = pi_f / 2.0f + angle_to(0.0f, 0.0f, dx, dy);
  dist = fsqrt(dx * dx + dy * dy);
}

void show_twin_signs(object_main& e, float offset, float dist, int frames, float size) {
  show_shot_sign(e, offset, dist, frames, size);
  show_shot_sign(e, -offset, dist, frames, size);
}

bool arrive_at_depth(object_main& e, float zt, int min_cnt) {
  // Adds ZV, and on arrival snaps to zt, starts MODE 1 and makes the body hittable.
  e.Z += e.ZV;
  if (!(e.CNT >= min_cnt && fabs_f(zt - e.Z) < 8.0f)) return false;
  start_mode(e, 1);
  e.ZV = 0.0f;
  e.Z = zt;
  e.hit_flags = 1;
  return true;
}

bool glide_to_depth(object_main& e, float zt, float step, int start, int min_cnt) {
  // The step limits each frame's change of ZV, but ZV itself has no cap.
  if (e.CNT >= start) {
    e.ZV += clamp_f(-step, zt - e.Z, step);
    if (fabs_f(zt - e.Z) < 64.0f) e.ZV *= 0.9f;
  }
  return arrive_at_depth(e, zt, min_cnt);
}

void ride_carrier_down(object_main& e) {
  // Moves with the carrier's YV and goes to GRAVE past 488 scaled by depth or when the carrier is
  // dead.
  e.YV = carrier_yv(e);
  e.Y += e.YV;
  if (e.Y > e.PROJ * 488.0f || carrier_dead(e)) e.set_object_state(GRAVE);
}

void carried_turret_wreck(object_main& e, int cell, int shake) {
  e.anim_frame = cell;
  // The wreck is drawn 0.5 behind its place on the carrier.
  e.Z = carrier_z(e) + e.ofs_z + 0.5f;
  e.PROJ = proj_of(e.Z);
  e.color_r = e.color_g = e.color_b = 1.0f;
  explode_enemy(e, make_explosion(20, e.PROJ * 488.0f, 1, 1, 0, shake));
}

void start_big_wreck(object_main& e) {
  // Effects are made before MODE becomes 1.
  e.anim_frame = 1;
  e.CNT = 0;
  e.color_r = e.color_g = e.color_b = 1.0f;
  wreck_burst(e);
  e.MODE = 1;
}

void drift_wreck_away(object_main& e, float& top_speed, int leave_at, float leave_speed,
                      float leave_y) {
  // Advances CNT and turns toward 1.5 pi. Before leave_at it hovers toward (0, 0) at 2; after it
  // eases to leave_speed toward (0, leave_y).
  e.CNT += 1;
  turn_angle_to(e, 1.5f * pi_f, 0.05f);
  e.rot = e.ANGLE + pi_f / 2.0f;
  const bool leaving = e.CNT >= leave_at;
  ease(top_speed, leaving ? leave_speed : 2.0f, 0.3f);
  steer(e, 0.0f, leaving ? leave_y : 0.0f, 0.1f, 2.0f, top_speed, 1.0f, 0.8f);
}

void fire_missiles_from(object_main& e, float offset, float dist, int n, float spread,
                        float speed) {
  // The sound plays even if no missile can be made.
  sound(e, SE_SHOT_MISSILE);
  float mx = 0.0f;
  float my = 0.0f;
  muzzle_point(e, offset, dist, mx, my);
  launch_missiles(e, mx, my, n, spread, speed);
}

}  // namespace enemy_kit

// ---- a flier setting off for its start point ----
namespace enemy_kit {

void set_off_for_start(object_main& e, float& top_speed, float speed) {
  // Heads toward the offset point at the given speed, with no depth change.
  e.ZV = 0.0f;
  top_speed = speed;
  e.SPEED = speed;
  e.turn = angle_to(e.X, e.Y, e.ofs_x, e.ofs_y);
}

void set_off_down_for_start(object_main& e, float& top_speed) {
  // Faces pi/2 before setting off.
  e.ANGLE = pi_f / 2.0f;
  e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
  set_off_for_start(e, top_speed, 8.0f);
}

bool volley_from_carried_place(object_main& e, volley_plan& v, float margin, int sound_id) {
  // The volley position is filled even when out of view; the sound plays only when in view.
  carry(e, e.X, e.Y, v.x, v.y);
  if (!in_view(e, v.x, v.y, margin)) return false;
  sound(e, sound_id);
  return true;
}

}  // namespace enemy_kit

// ---- parts leaving a dying owner, and the missile fan ----

// A fan of n missiles from (x, y): missile i faces ((1 - n) / 2 + i) x spread - the
// launcher's ANGLE.
void launch_missiles(object_main& launcher, float x, float y, int n, float spread, float speed) {
  // Missile i is part index i; with n 3 and spread 0.2 the angles are -0.2, 0 and 0.2 minus the
  // ANGLE. A missile the pool cannot give is skipped.
  for (int i = 0; i < n; ++i) {
    object_main* m = spawn_enemy_part(launcher, &launcher, TK_ST_01_019, i);
    if (m == nullptr) continue;
    m->X = x;
    m->Y = y;
    m->ANGLE = (static_cast<float>(1 - n) * 0.5f + static_cast<float>(i)) * spread - launcher.ANGLE;
    m->SPEED = speed;
  }
}

// MODE 99 of a part leaving its dying owner: the direction away from the owner and a spin
// of either sense.
void start_break_off(object_main& part, const object_main& owner, float speed) {
  // Spin is 0.002 to 0.011 a frame, its sense chosen at random.
  part.MODE = 99;
  part.CNT = 0;
  part.turn = angle_to(owner.X, owner.Y, part.X, part.Y);
  const float spin = static_cast<float>(rnd::rand() % 10 + 2) * 0.001f;
  part.FT4 = rnd::rand() % 2 == 0 ? -spin : spin;
  part.SPEED = speed;
  part.ZV = 0.0f;
}

void drift_broken_part(object_main& part, float sink) {
  // Speed decays 1 percent a frame while ZV gains `sink` a frame without limit.
  part.XV = fcos(part.turn) * part.SPEED;
  part.YV = fsin(part.turn) * part.SPEED;
  part.ZV += sink;
  part.SPEED *= 0.99f;
  part.ANGLE += part.FT4;
  part.X += part.XV;
  part.Y += part.YV;
  part.Z += part.ZV;
}
