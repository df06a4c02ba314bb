// Stage-5 common enemies outside the gunship family: two ground turrets riding the map
// layer (the stage-1 turrets with stage-5 values), two wall guns hanging beside the layer
// that aim within a cone round their facing, and a drone swarm: a short-lived spawner that
// leaves six drones homing on a point that scrolls with the screen.
#include "core/math.h"
#include "core/object_classes.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage5/stage5_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int DRONES = 6;

const enemy_row stage5_small_rows[] = {
    {.spc = TK_ST_05_TURRET_S, .name = "TK_ST_00_TURRET_S", .proj_mode = 2, .size = 48.0f,
     .hit_flags = 2, .debris = 4, .sheet = sheet_from::stage, .sheet_row = 7, .hp = 100,
     .hp_per_r = 3, .hp_ref = 100, .score = 2000, .hearts = 2, .coins = 1,
     .explosion_sound = SE_BOMB_00, .kill_value = 1, .gauge = gauge_from::zako},
    {.spc = TK_ST_05_TURRET_L, .name = "TK_ST_00_TURRET_L", .proj_mode = 2, .size = 90.0f,
     .hit_flags = 2, .debris = 6, .sheet = sheet_from::stage, .sheet_row = 6, .hp = 1000,
     .hp_per_r = 5, .hp_ref = 1000, .score = 5000, .hearts = 4, .coins = 3, .medals = 1,
     .explosion_sound = SE_BOMB_01, .kill_value = 3, .gauge = gauge_from::zako},
    {.spc = TK_ST_05_111, .size = 50.0f, .hit_flags = 0, .sheet = sheet_from::stage,
     .sheet_row = 9, .hp = 100, .hp_ref = 100, .score = 2000, .hearts = 2, .coins = 1,
     .explosion_sound = SE_BOMB_00, .kill_value = 1, .gauge = gauge_from::zako},
    {.spc = TK_ST_05_118, .size = 50.0f, .hit_flags = 0, .sheet = sheet_from::stage,
     .sheet_row = 9, .hp = 100, .hp_ref = 100, .score = 3000, .hearts = 4, .coins = 2,
     .explosion_sound = SE_BOMB_00, .kill_value = 1, .gauge = gauge_from::zako},
    {.spc = TK_ST_05_106, .size = 48.0f, .hit_flags = 0, .sheet = sheet_from::none,
     .sheet_row = 0, .hp = 1000000, .score = 0, .hearts = 0, .coins = 0},
    // The spawner gave the drone its look, hit points, score and drops.
    {.spc = TK_ST_05_105, .proj_mode = 1, .kill_value = 1, .push = 4.0f},
};

// ---- ground turrets ----

// Work fields of the large turret.
struct stage5_small_turret_l_work {
  float& sweep;  // FT1: the angle of its two streams, 0.4 more each volley
  explicit stage5_small_turret_l_work(object_main& e) : sweep(e.FT1) {}
};

void small_turret_fire(object_main& e, const enemy_env& env) {
  if (e.Y > e.PROJ * -360.0f) e.fire_counter += 1;
  const int fc = e.fire_counter;
  const int interval = clamp_int(61, 300 - 2 * env.R - 120 * env.H, 65535);
  if (fc % interval == 1) show_shot_sign(e, 0.0f, 0.0f, 60, 8.0f);
  if (fc % interval != 60) return;
  volley_plan v;
  if (!volley_from_carried_place(e, v, 64.0f, SE_SHOT_GUN)) return;
  v.aim = angle_to(v.x, v.y, env.player_x, env.player_y);
  v.rows = (env.R / 30) * 2 + 2 * env.H + 1;
  v.columns = env.R / 30 + 2;
  v.spread = 0.3f;
  v.speed = static_cast<float>(env.R) * 0.1f + 6.0f + hard_speed(env);
  v.delay_step = 4;
  v.look = 6;
  fire_volley(e, v);
}

// Two streams opening from straight up in opposite senses. The stream is one bullet per
// side and column: the copies the volley could stack on the same point would only fill
// the bullet pool.
void large_turret_fire(object_main& e, const enemy_env& env) {
  stage5_small_turret_l_work w(e);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  if (fc % 14 == 1) show_shot_sign(e, 0.0f, 0.0f, 12, 2.0f);
  if (fc % 14 != 12) return;
  w.sweep = wrap_angle(w.sweep + 0.4f);
  float x = 0.0f;
  float y = 0.0f;
  carry(e, e.X, e.Y, x, y);
  if (!in_view(e, x, y, 128.0f)) return;
  sound(e, SE_SHOT_DON);
  for (int s = 0; s < 2; ++s) {
    volley_plan v;
    v.x = x;
    v.y = y;
    v.aim = static_cast<float>(2 * s - 1) * w.sweep - pi_f / 2.0f;
    v.columns = env.R / 30 + 2;
    v.speed = static_cast<float>(env.R) * 0.1f + 6.0f + hard_speed(env);
    v.delay_step = 4;
    v.look = 4;
    fire_volley(e, v);
  }
}

void update_stage5_small_turret(object_main& e, const enemy_env& env) {
  const bool large = e.SPC == TK_ST_05_TURRET_L;
  if (e.STATE == SET) {
    follow_carrier_depth(e);
    e.ANGLE = pi_f / 2.0f;
    e.rot = e.ANGLE - pi_f / 2.0f;
    set_up_enemy(e, env, stage5_small_rows);
    e.bright = 0.5f;
  }
  if (e.STATE == LIVE) {
    follow_carrier_depth(e);
    if (e.MODE == 0) {
      if (e.Y > e.PROJ * -296.0f) {
        start_mode(e, 1);
        if (large) stage5_small_turret_l_work(e).sweep = 0.0f;
      }
    }
    if (e.MODE == 1) {
      e.CNT += 1;
      if (large) {
        large_turret_fire(e, env);
      } else {
        small_turret_fire(e, env);
      }
    }
    ride_carrier_down(e);
  }
  if (e.STATE == DEATH) carried_turret_wreck(e, 1, 1);
}

// ---- wall guns ----

// Work fields of the wall guns.
struct wall_gun_work {
  float& ring;         // FT2: its distance from the mount point along its facing (16)
  float& ring_target;  // FT3: the same, kept as set
  explicit wall_gun_work(object_main& e) : ring(e.FT2), ring_target(e.FT3) {}
};

// The facing from the cell's parameter: sixteenths of a turn, no parameter meaning +X.
float wall_facing(int param) {
  const int p = param == 255 ? 0 : param;
  return wrap_angle(static_cast<float>(p & 15) * 0.0625f * two_pi_f);
}

void wall_gun_fire(object_main& e, const enemy_env& env, bool heavy) {
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const int interval = heavy ? 60 : clamp_int(31, 100 - 60 * env.H, 65535);
  if (fc % interval == 1) show_shot_sign(e, 0.0f, 60.0f, 30, 4.0f);
  if (fc % interval != 30 || !in_view(e, e.X, e.Y, 64.0f)) return;
  volley_plan v;
  muzzle_point(e, 0.0f, 60.0f, v.x, v.y);
  sound(e, SE_SHOT_GUN);
  // The volley never leaves a cone of 1.4 either side of the facing.
  v.aim = turn_toward_angle(e.ANGLE, angle_to(e.X, e.Y, env.player_x, env.player_y), 1.4f);
  v.rows = (env.R / 40) * 2 + 1;
  v.columns = env.R / 30 + 1;
  v.spread = 0.4f;
  v.speed = static_cast<float>(env.R) * (heavy ? 0.05f : 0.075f) + 6.0f + hard_speed(env);
  v.delay_step = 4;
  v.look = 6;
  v.life = heavy ? 180 : 300;
  v.rides_scroll = heavy;
  fire_volley(e, v);
}

void update_wall_gun(object_main& e, const enemy_env& env) {
  wall_gun_work w(e);
  const bool heavy = e.SPC == TK_ST_05_118;
  if (e.STATE == SET) {
    e.Z = carrier_z(e) - 0.2f - static_cast<float>(e.ID % 128) * 0.00001f;
    if (e.aux13 == 255) e.aux13 = 0;
    e.ANGLE = wall_facing(e.aux13);
    w.ring = w.ring_target = 16.0f;
    set_up_enemy(e, env, stage5_small_rows);
  }
  if (e.STATE == LIVE) {
    float ax = 0.0f;
    float ay = 0.0f;
    map_anchor(e, ax, ay);
    e.rot = e.ANGLE;
    e.X = ax + w.ring * fcos(e.ANGLE);
    e.Y = ay + w.ring * fsin(e.ANGLE);
    if (e.MODE == 0) {
      e.CNT += 1;
      if (e.Y > -360.0f) {
        start_mode(e, 1);
        e.hit_flags = 1;
      }
    }
    if (e.MODE == 1) {
      e.CNT += 1;
      wall_gun_fire(e, env, heavy);
    }
    leave_with_map(e);
  }
  if (e.STATE == DEATH) {
    explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 1));
    if (heavy) fire_revenge_bullets(e, 0);
  }
}

// ---- drone swarm ----

void update_swarm(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage5_small_rows);
    // Every drone gets the drone count as its index, so the six start on one point.
    for (int k = 0; k < DRONES; ++k) spawn_enemy_part(e, &e, TK_ST_05_105, DRONES);
  }
  if (e.STATE == LIVE) {
    e.CNT += 1;
    if (e.CNT >= 7) e.set_object_state(DEATH);
  } else if (e.STATE == DEATH) {
    e.CNT += 1;
    if (e.CNT >= 7) e.set_object_state(GRAVE);
  }
}

// Work fields of a drone.
struct drone_work {
  int& index;      // FF1: the argument it was made with (the swarm's drone count)
  float& home_x;   // ofs_x: the point it homes on, moving down with the scroll
  float& home_y;   // ofs_y
  explicit drone_work(object_main& e) : index(e.FF1), home_x(e.ofs_x), home_y(e.ofs_y) {}
};

void drone_fire(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  if (fc < 1) return;
  const int interval = clamp_int(31, 120 - 60 * env.H, 65535);
  if (fc % interval == 1) show_shot_sign(e, 0.0f, 50.0f, 30, 4.0f);
  if (fc % interval != 30 || !in_view(e, e.X, e.Y, 32.0f)) return;
  volley_plan v;
  muzzle_point(e, 0.0f, 50.0f, v.x, v.y);
  sound(e, SE_SHOT_GUN);
  v.aim = e.ANGLE;
  v.rows = (env.R / 70) * 2 + 2 * env.H + 1;
  v.columns = env.R / 20 + 1;
  v.spread = 0.5f;
  v.speed = 6.0f + hard_speed(env);
  v.delay_step = 4;
  v.look = 2;
  v.life = 180;
  v.rides_scroll = true;
  fire_volley(e, v);
}

// Drones crowding this one (live, hittable, touching in depth) are pushed apart from it.
void push_drones_apart(object_main& e) {
  game_main* play = e.parent;
  if (play == nullptr || !play->enemy_pool.built()) return;
  for (int i = 0; i < play->enemy_pool.count; ++i) {
    object_main& o = play->enemy_pool[i];
    if (&o == &e || o.STATE != LIVE || o.SPC != TK_ST_05_105 || (o.hit_flags & 1) == 0) continue;
    if (circles_touch_depth(e.X, e.Y, e.Z, 1.5f * e.hit_r, o.X, o.Y, o.Z, o.hit_r, 48.0f) == 0)
      continue;
    const float a = angle_to(o.X, o.Y, e.X, e.Y);
    o.X += o.push_step * fcos(a + pi_f);
    o.Y += o.push_step * fsin(a + pi_f);
    o.turn = wrap_angle(a + pi_f);
    o.SPEED += 2.0f;
    e.X += e.push_step * fcos(a);
    e.Y += e.push_step * fsin(a);
    e.turn = a;
    e.SPEED += 2.0f;
  }
}

void update_drone(object_main& e, const enemy_env& env) {
  drone_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage5_small_rows);
    e.ANGLE = pi_f / 2.0f;
    e.fire_counter = -4 * w.index;
    e.turn = e.ANGLE;
  }
  if (e.STATE == LIVE) {
    if (e.MODE == 0) {
      e.CNT += 1;
      if (e.CNT >= 2) {
        e.MODE = 1;
        e.CNT = 0;
        e.hit_flags = 1;
      }
    }
    if (e.MODE == 1) {
      e.CNT += 1;
      turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.2f);
      drone_fire(e, env);
    }
    e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE);
    e.turn = turn_toward_angle(e.turn, angle_to(e.X, e.Y, w.home_x, w.home_y), 0.05f);
    e.SPEED = clamp_f(-2.0f, e.SPEED + std::min(distance(e.X, e.Y, w.home_x, w.home_y), 0.1f),
                      2.0f);
    e.XV = e.SPEED * fcos(e.turn);
    e.YV = e.SPEED * fsin(e.turn);
    const float s = play_scroll_y(e);
    e.X += e.XV;
    e.Y += e.YV + s;
    w.home_y += s;
    push_drones_apart(e);
    bounce_off_walls(e);
    if (e.Y > 616.0f) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(20, 424.0f, 0, 0, 0, 0), 0);
}

}  // namespace

void register_stage5_small() {
  register_enemy_kind(TK_ST_05_TURRET_S, update_stage5_small_turret);
  register_enemy_kind(TK_ST_05_TURRET_L, update_stage5_small_turret);
  register_enemy_kind(TK_ST_05_111, update_wall_gun);
  register_enemy_kind(TK_ST_05_118, update_wall_gun);
  register_enemy_kind(TK_ST_05_106, update_swarm);
  register_enemy_kind(TK_ST_05_105, update_drone);
}
