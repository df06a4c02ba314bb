// The stage-6 second boss: a flying machine that rises from below the screen close to the
// viewer, sinks back to the play plane and then hovers in the upper screen, following the
// player sideways. It fires double rings and, after half a minute, aimed sprays; its two
// wings fire spinning rings, the laser gun on each wing sweeps a laser, and the front gun
// joins late with aimed fans. When it dies the wings spin away and the front gun bursts later.
#include <algorithm>

#include "core/math.h"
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

constexpr int BROKEN_OFF = 99;  // a wing spinning away, the front gun after the body's death
constexpr float STAGE6_BOSS2_MUZZLE = 80.0f;

// HP, score, drops, rows and depth offsets of the parts come from the part spawner.
const enemy_row stage6_boss2_rows[] = {
    {.spc = TK_ST_06_BOSS_02, .name = "TK_ST_06_BOSS_02", .proj_mode = 1, .size = 128.0f,
     .hit_flags = 0, .sheet = sheet_from::boss, .sheet_row = 0, .hp = 28000, .hp_ref = 12000,
     .score = 20000, .hearts = 8, .coins = 8, .medals = 4, .explosion_sound = SE_BOMB_00,
     .kill_value = 20, .push = 2.0f, .gauge = gauge_from::boss, .shadow = true},
    {.spc = TK_ST_06_178, .proj_mode = 1, .hit_flags = 0, .explosion_sound = SE_BOMB_00,
     .kill_value = 0, .shadow = true},
    {.spc = TK_ST_06_179, .proj_mode = 1, .hit_flags = 0, .explosion_sound = SE_BOMB_01,
     .kill_value = 5, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_06_180, .proj_mode = 1, .hit_flags = 0, .explosion_sound = SE_BOMB_01,
     .kill_value = 5, .gauge = gauge_from::zako, .shadow = true},
};

float stage6_boss2_plane() { return play_plane(); }

// Darkens with depth: full near the camera, dark at twice the ground depth.
void stage6_boss2_fade(object_main& e) {
  depth_fade_alpha(e, -100.0f, enemy_ground_depth(e) * 2.0f);
}

// Deep below the play plane player shots score half on it.
void stage6_boss2_hit_mask_by_depth(object_main& e) {
  e.hit_flags = e.Z > stage6_boss2_plane() + 32.0f ? 2 : 1;
}

// ---- body ----

// Work fields of the body.
struct boss2_work {
  float& top_speed;  // FT1: the speed limit its steering eases toward
  int& volleys;      // FF2: ring volleys fired in the current 180-frame cycle
  std::vector<work_value>& parts;  // plist1: front gun, left wing, right wing
  explicit boss2_work(object_main& e) : top_speed(e.FT1), volleys(e.FF2), parts(e.next_parts()) {}
};
// Besides: turn is the heading its steering turns; plist2[0] the root (itself).

void stage6_boss2_body_set_up(object_main& e, const enemy_env& env) {
  boss2_work w(e);
  place_swooping_boss(e, env, find_row(stage6_boss2_rows, e.SPC));
  start_big_body(e, w.top_speed);
  w.volleys = 0;
  static constexpr int kinds[3] = {TK_ST_06_178, TK_ST_06_179, TK_ST_06_179};
  static constexpr int index[3] = {0, 0, 1};
  spawn_parts(e, kinds, index);
}

// From CNT 1801 of the fight: aimed 7 x 3 sprays every eighth frame, 449 frames of 480.
void body_spray(object_main& e, const enemy_env& env) {
  const int residue = e.fire_counter % 480;
  if (residue == 1) show_shot_sign(e, 0.0f, STAGE6_BOSS2_MUZZLE, 30, 10.0f);
  if (residue <= 30 || e.fire_counter % 8 != 1) return;
  float mx = 0.0f;
  float my = 0.0f;
  muzzle_point(e, 0.0f, STAGE6_BOSS2_MUZZLE, mx, my);
  sound(e, SE_SHOT_DON);
  const float aim = angle_to(e.X, e.Y, env.player_x, env.player_y);
  for (int i = 0; i < 7; ++i)
    for (int k = 0; k < 3; ++k) {
      const float a = aim + static_cast<float>(centred_offset(7, i)) * 0.3f +
                      static_cast<float>(rnd::rand() % 20 + 10) * 0.01f;
      const float fk = static_cast<float>(k);
      const float v = static_cast<float>(env.R) * 0.2f + 5.0f + 3.0f * fk +
                      static_cast<float>(rnd::rand() % 15) + hard_speed(env);
      fire_one(e, EB_NORMAL, mx, my, a, v, 3 * k, 5);
    }
}

void body_fight(object_main& e, const enemy_env& env) {
  boss2_work w(e);
  near_plane_fight(e, env, w.top_speed);
  e.fire_counter += 1;
  // Two rings 20 frames apart every 180 frames, the second wider and turned a half step more.
  fire_double_rings(e, env, STAGE6_BOSS2_MUZZLE, w.volleys, SE_SHOT_DON);
  if (e.CNT >= 1801) body_spray(e, env);
}

void update_stage6_boss2_body(object_main& e, const enemy_env& env) {
  boss2_work w(e);
  if (e.STATE == SET) stage6_boss2_body_set_up(e, env);
  if (e.STATE == LIVE) {
    stage6_boss2_fade(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    if (e.MODE >= 1) stage6_boss2_hit_mask_by_depth(e);
    if (e.MODE == 0)
      swoop_in_and_settle(e, w.top_speed);
    else
      body_fight(e, env);
    e.X += e.XV;
    e.Y += e.YV;
    e.Z += e.ZV;
  }
  if (e.STATE == DEATH) destroy_boss(e);
}

// ---- front gun ----

void update_front_gun(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) set_up_enemy(e, env, stage6_boss2_rows);
  object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    if (grave_if_owner_gone(e, body)) return;
    if (e.MODE != BROKEN_OFF) stage6_boss2_fade(e);
    face_as_owner(e, *body);
    if (front_gun_ready(e, *body)) fire_front_gun_fans(e, env, 0);
    ride_ahead_of_owner(e, *body, 233.0f);  // MODE 99 is BROKEN_OFF
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(120, 424.0f, 1, 0, 0, 0));
}

// ---- wings ----

// Work fields of a wing.
struct wing_work {
  float& spin;     // FT3: the turn of its rings, 0.2 more each ring
  int& speed_add;  // FF2: 1 to 6 then 0, added to its ring speed
  std::vector<work_value>& parts;  // plist1: its laser gun
  explicit wing_work(object_main& e) : spin(e.FT3), speed_add(e.FF2), parts(e.next_parts()) {}
};
// Besides: flip_x its side; after the body's death turn is its break-off direction and FT4
// its spin rate (start_break_off).

void wing_ring(object_main& e, const enemy_env& env) {
  wing_work w(e);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const float s = side_sign(e);
  float off = 0.0f;
  float dist = 0.0f;
  mirrored_offset(s, -15.0f, -87.0f, off, dist);
  if (shot_sign_due(fc, 20)) show_shot_sign(e, off, dist, 18, 4.0f);
  if (fc % 20 != 18) return;
  w.spin = wrap_angle(w.spin + 0.2f);
  w.speed_add += 1;
  if (w.speed_add > 6) w.speed_add = 0;
  fire_carried_ring(e, off, dist, SE_SHOT_GUN, e.ANGLE + w.spin * s,
                    env.R / 60 + env.H * 2 + 3, env.R / 30 + 1,
                    8.0f + static_cast<float>(w.speed_add) + hard_speed(env));
}

void update_stage6_boss2_wing(object_main& e, const enemy_env& env) {
  wing_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage6_boss2_rows);
    static constexpr int kinds[1] = {TK_ST_06_180};
    static constexpr int index[1] = {0};
    spawn_parts(e, kinds, index);
  }
  object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    if (grave_if_owner_gone(e, body)) return;
    stage6_boss2_fade(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    if (e.MODE != 0) stage6_boss2_hit_mask_by_depth(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      e.hit_flags = 0;
      if (body->MODE != 0) {
        start_mode(e, 1);
        e.fire_counter = -120;
        e.hit_flags = 1;
        w.speed_add = 0;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      wing_ring(e, env);
    }
    if (e.MODE != BROKEN_OFF)
      hang_pod(e, *body, side_sign(e), -197.0f, 21.0f);
    else
      drift_off(e, 0.02f, 91);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(120, 424.0f, 1, 0, 0, 0));
}

// ---- laser guns ----

// Besides: flip_x its wing's side; plist1 its laser bar (laser_gun_work).

void update_stage6_boss2_laser_gun(object_main& e, const enemy_env& env) {
  laser_gun_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage6_boss2_rows);
    w.laser.assign(1, work_value(nullptr));
  }
  object_main* wing = enemy_owner(e);
  if (e.STATE == LIVE) {
    if (is_gone(wing)) {
      end_gun_laser(e);
      e.set_object_state(GRAVE);
      return;
    }
    stage6_boss2_fade(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    if (e.MODE != 0) stage6_boss2_hit_mask_by_depth(e);
    const float s = side_sign(e);
    float off = 0.0f;
    float dist = 0.0f;
    mirrored_offset(s, 26.0f, -130.0f, off, dist);
    if (e.MODE == 0) {
      e.hit_flags = 0;
      wake_with_owner(e, wing, -120);
    } else if (e.MODE == 1) {
      // Aimed for this frame only: the wing's facing comes back below.
      turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.01f);
      charge_gun_laser(e, off, dist);
    } else if (e.MODE == 2) {
      cool_gun_laser(e);
    }
    ride_pod(e, *wing, s, 10.0f, -253.0f);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(120, 424.0f, 1, 0, 0, 0));
}

}  // namespace

void register_stage6_boss2() {
  register_enemy_kind(TK_ST_06_BOSS_02, update_stage6_boss2_body);
  register_enemy_kind(TK_ST_06_178, update_front_gun);
  register_enemy_kind(TK_ST_06_179, update_stage6_boss2_wing);
  register_enemy_kind(TK_ST_06_180, update_stage6_boss2_laser_gun);
}
