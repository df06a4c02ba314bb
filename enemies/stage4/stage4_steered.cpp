// Stage-4 steered craft: four map-placed kinds that steer toward moving points and aim twin
// guns at the player. A mid craft rising from the ground, a mid craft that keeps to its
// place on the map, a big one that walks a box round its place firing rings, and a big one
// coming from above with twin lasers and a ring weapon.
#include <algorithm>

#include "core/math.h"
#include "core/object_classes.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/stage4/stage4_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int STAGE4_STEERED_BULLET_LIFE = 300;

const enemy_row stage4_steered_rows[] = {
    {.spc = TK_ST_04_MID_01, .name = "TK_ST_04_MID_01", .proj_mode = 1, .size = 75.0f,
     .hit_flags = 0, .debris = 1, .hp = 700, .hp_ref = 700, .score = 5000, .hearts = 2, .coins = 1,
     .explosion_sound = SE_BOMB_00, .kill_value = 5, .push = 2.0f, .gauge = gauge_from::zako},
    {.spc = TK_ST_04_MID_01_F, .name = "TK_ST_04_MID_01_F", .proj_mode = 1, .size = 75.0f,
     .hit_flags = 0, .debris = 1, .hp = 700, .hp_ref = 700, .score = 6000, .hearts = 2, .coins = 1,
     .explosion_sound = SE_BOMB_00, .kill_value = 5, .push = 2.0f, .gauge = gauge_from::zako},
    {.spc = TK_ST_04_BIG_01_F, .name = "TK_ST_04_BIG_01_F", .proj_mode = 1, .size = 128.0f,
     .hit_flags = 0, .debris = 1, .hp = 1500, .hp_ref = 1500, .score = 10000, .hearts = 4,
     .coins = 4, .medals = 1, .explosion_sound = SE_BOMB_01, .kill_value = 5, .push = 1.0f,
     .gauge = gauge_from::zako},
    {.spc = TK_ST_04_BIG_02, .name = "TK_ST_04_BIG_02", .proj_mode = 1, .size = 160.0f,
     .hit_flags = 0, .debris = 1, .hp = 2000, .hp_ref = 2000, .score = 10000, .hearts = 2,
     .coins = 1, .explosion_sound = SE_BOMB_02, .kill_value = 5, .push = 2.0f,
     .gauge = gauge_from::zako},
};

int sheet_row_of(int spc) {
  if (spc == TK_ST_04_BIG_01_F) return 1;
  if (spc == TK_ST_04_BIG_02) return 0;
  return 2;
}

// Work fields of the steered craft.
struct stage4_steered_craft_work {
  float& top_speed;  // FT1: the speed limit its steering eases toward
  std::vector<work_value>& lasers;  // plist1 (the big craft from above): its two live lasers
  explicit stage4_steered_craft_work(object_main& e) : top_speed(e.FT1), lasers(e.next_parts()) {}
};

// The twin muzzles of an offset: angle offsets -alpha (s = 0) and +alpha (s = 1), distance d.
void twin_offsets(float dx, float dy, float& alpha, float& d) {
  float a = 0.0f;
  vector_to_polar(a, d, dx, dy);
  alpha = a + pi_f / 2.0f;
}

// From each muzzle a fan (ring: a ring turned by `turn`) of rows x columns EB_NORMAL, 3
// frames apart per column, 300 frames of life, glow-less and carried by the scroll.
void twin_salvo(object_main& e, float alpha, float d, bool ring, int rows_n, int columns,
                float speed, float turn) {
  for (int s = 0; s < 2; ++s) {
    volley_plan v;
    muzzle_point(e, (s == 0 ? -1.0f : 1.0f) * alpha, d, v.x, v.y);
    v.ring = ring;
    v.aim = e.ANGLE + turn;
    v.rows = rows_n;
    v.spread = 0.5f;
    v.columns = columns;
    v.speed = speed;
    v.delay_step = 3;
    v.look = 8;
    v.life = STAGE4_STEERED_BULLET_LIFE;
    v.glow_and_scroll = true;
    fire_volley(e, v);
  }
}

void stage4_steered_twin_signs(object_main& e, float alpha, float d) {
  show_shot_sign(e, alpha, d, 60, 10.0f);
  show_shot_sign(e, -alpha, d, 60, 10.0f);
}

void stage4_steered_aim(object_main& e, const enemy_env& env, bool hold, float step) {
  if (!hold) turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), step);
}

// One frame of a twin-gun cycle of `cycle` frames: the muzzles of (dx, dy) in alpha, d, the
// fire counter on by one; it turns toward the player by `turn` a frame but holds its aim
// from 61 to hold_end - 1 of the cycle, and shows its signs at 1. The frame of the cycle.
// Plain remainders: while the counter is still negative (the craft has just come into view)
// no window matches, so it keeps turning toward the player.
int twin_cycle(object_main& e, const enemy_env& env, float dx, float dy, int cycle, int hold_end,
               float turn, float& alpha, float& d) {
  twin_offsets(dx, dy, alpha, d);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const int phase = fc % cycle;
  stage4_steered_aim(e, env, phase > 60 && phase < hold_end, turn);
  if (fc >= 1 && phase == 1) stage4_steered_twin_signs(e, alpha, d);
  return phase;
}

// The rise out of the ground (85 and 89): true on the frame it ends.
bool depth_rise(object_main& e) {
  if (!rise_to_hover(e, play_plane() + 16.0f + e.ofs_z)) return false;
  e.hit_flags = 1;
  return true;
}

// A steered craft's brightness: full at the play plane, dark at twice the ground's depth.
void steered_craft_fade(object_main& e) { depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * 2.0f); }

void set_up_craft(object_main& e, const enemy_env& env) {
  stage4_steered_craft_work w(e);
  const bool rising = e.SPC == TK_ST_04_MID_01 || e.SPC == TK_ST_04_BIG_02;
  set_up_enemy(e, env, stage4_steered_rows);
  e.sheet = enemy_source_sheet(e, 0);
  e.sheet_row = sheet_row_of(e.SPC);
  if (rising) {
    e.GROUP = e.ID;
    e.ofs_z = static_cast<float>(e.ID % 128) * 0.001f;
    const float k = proj_of(carrier_z(e));
    e.X = k != 0.0f ? e.X / k : e.X;
    e.Y = (k != 0.0f ? e.Y / k : e.Y) - 512.0f;
    e.ofs_x = e.X;
    e.ofs_y = e.Y;
    e.Y = e.SPC == TK_ST_04_BIG_02 ? -1000.0f : 1000.0f;
    e.Z = play_plane() + enemy_ground_depth(e) - 64.0f + e.ofs_z;
  } else {
    e.Z = play_plane() + (e.SPC == TK_ST_04_BIG_01_F ? 6.0f : 4.0f) + e.ofs_z;
    e.PROJ = proj_of(e.Z);
    e.SCALE = e.PROJ;
  }
  if (e.SPC == TK_ST_04_BIG_02) w.lasers.assign(2, work_value(nullptr));
  set_off_down_for_start(e, w.top_speed);
}

void leave_upward(object_main& e) {
  stage4_steered_craft_work w(e);
  e.CNT += 1;
  turn_angle_to(e, pi_f / 2.0f, 0.01f);
  ease(w.top_speed, 16.0f, 0.1f);
  steer(e, station_x(e), -2560.0f, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f);
  if (fabs_f(e.X) > 1524.0f || fabs_f(e.Y) > 1024.0f) e.set_object_state(GRAVE);
}

// ---- 85: rises, fights, leaves ----

void mid_fight(object_main& e, const enemy_env& env, float speed) {
  float alpha = 0.0f;
  float d = 0.0f;
  const int phase = twin_cycle(e, env, -80.0f, -72.0f, 120, 100, 0.015f, alpha, d);
  if (phase == 60 && in_view(e, e.X, e.Y, 128.0f)) {
    sound(e, SE_SHOT_LASER);
    twin_salvo(e, alpha, d, false, (env.R / 70) * 2 + 1, env.R / 20 + 6, speed, 0.0f);
  }
}

void update_mid_rising(object_main& e, const enemy_env& env) {
  stage4_steered_craft_work w(e);
  if (e.STATE == SET) set_up_craft(e, env);
  if (e.STATE == LIVE) {
    steered_craft_fade(e);
    const float xt = station_x(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      ease(w.top_speed, 16.0f, 0.1f);
      float ty = 0.0f;
      if (e.CNT < 90) {
        turn_angle_to(e, 1.5f * pi_f, 0.1f);
      } else {
        turn_angle_to(e, pi_f / 2.0f, 0.05f);
        ty = -320.0f;
      }
      steer(e, xt, ty, 0.1f, 4.0f, w.top_speed, 0.5f, 0.3f);
      depth_rise(e);
    } else if (e.MODE == 1) {
      e.CNT += 1;
      ease(w.top_speed, 4.0f, 0.1f);
      steer(e, xt, static_cast<float>((e.CNT / 100) % 2) * 32.0f - 160.0f, 0.1f, 2.0f,
            w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
      mid_fight(e, env, 20.0f);
      if (e.CNT > 4 * env.R + 180) start_mode(e, 2);
    } else if (e.MODE == 2) {
      leave_upward(e);
    }
    if (e.STATE == LIVE) fly_apart(e);
  }
  if (e.STATE == DEATH) craft_wreck(e, 1);
}

// ---- 86 and 88: keep to their place on the map ----

void update_map_craft(object_main& e, const enemy_env& env) {
  stage4_steered_craft_work w(e);
  const bool big = e.SPC == TK_ST_04_BIG_01_F;
  if (e.STATE == SET) set_up_craft(e, env);
  if (e.STATE == LIVE) {
    steered_craft_fade(e);
    ease(w.top_speed, big ? 1.0f : 2.0f, 0.1f);
    const object_map* m = carrier_map(e);
    const float cx = m != nullptr ? m->X : 0.0f;
    const float cy = m != nullptr ? m->Y : 0.0f;
    float tx = cx + e.ofs_x;
    float ty = cy + e.ofs_y;
    if (big && e.MODE == 1) {
      // A box walk round its place.
      tx += ((e.CNT / 40) % 2 == 0 ? -1.0f : 1.0f) * 64.0f;
      ty += ((e.CNT / 70) % 2 == 0 ? -1.0f : 1.0f) * 64.0f;
    }
    steer(e, tx, ty, 0.1f, 1.0f, w.top_speed, 0.2f, 0.1f, 128.0f, 1.1f);
    if (e.MODE == 0) {
      turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.005f);
      if (e.Y > (big ? -488.0f : -424.0f)) {
        start_mode(e, 1);
        e.hit_flags = 1;
        e.fire_counter = -60;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      if (!big) {
        mid_fight(e, env, 16.0f);
      } else {
        float alpha = 0.0f;
        float d = 0.0f;
        const int interval = clamp_int(61, 240 - 120 * env.H, 65535);
        const int phase = twin_cycle(e, env, -119.0f, -79.0f, interval, 100, 0.005f, alpha, d);
        if (phase == 60 && in_view(e, e.X, e.Y, 128.0f)) {
          sound(e, SE_SHOT_LASER);
          twin_salvo(e, alpha, d, true, (env.R / 40) * 2 + 5, env.R / 20 + 3, 16.0f, 0.0f);
        }
      }
    }
    e.rot = e.ANGLE + pi_f / 2.0f;
    push_apart_enemies(e);
    e.X += e.XV;
    e.Y += e.YV + carrier_yv(e);
    if (e.Y > 616.0f) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) craft_wreck(e, big ? 2 : 1);
}

// ---- 89: comes from above with lasers and a ring weapon ----

void drop_laser(stage4_steered_craft_work& w, int s) {
  if (s >= static_cast<int>(w.lasers.size())) return;
  if (object_main* bar = w.lasers[size_t(s)].main()) bar->set_object_state(DEATH);
  w.lasers[size_t(s)] = work_value(nullptr);
}

void big_fight(object_main& e, const enemy_env& env) {
  stage4_steered_craft_work w(e);
  float alpha = 0.0f;
  float d = 0.0f;
  const int phase = twin_cycle(e, env, -151.0f, -200.0f, 180, 140, 0.015f, alpha, d);
  const int fc = e.fire_counter;
  if (phase >= 2 && phase < 40 && fc % 8 == 0) sound(e, SE_LASER_CHARGE);
  if (phase == 60 && in_view(e, e.X, e.Y, 128.0f)) {
    sound(e, SE_THUNDER);
    for (int s = 0; s < 2; ++s) {
      object_main* bar = launch_laser_bar(
          e, {.x = e.X, .y = e.Y, .attach_angle = static_cast<float>(2 * s - 1) * alpha,
              .attach_dist = d});
      if (bar == nullptr) continue;
      if (w.lasers.size() < 2) w.lasers.resize(2);
      w.lasers[size_t(s)] = work_value(static_cast<object_chr*>(bar));
    }
  }
  if (phase == 120) {
    drop_laser(w, 0);
    drop_laser(w, 1);
  }
  // The ring weapon on its own cycle of 120.
  float alpha2 = 0.0f;
  float d2 = 0.0f;
  twin_offsets(0.0f, -59.0f, alpha2, d2);
  const int ring_phase = fc % 120;
  if (fc >= 1 && ring_phase == 1) show_shot_sign(e, -alpha2, d2, 60, 10.0f);
  if (ring_phase == 60 && in_view(e, e.X, e.Y, 128.0f)) {
    sound(e, SE_SHOT_LASER);
    const int n = (env.R / 40) * 2 + 7;
    twin_salvo(e, alpha2, d2, true, n, env.R / 20 + 5, 20.0f, pi_f / static_cast<float>(n));
  }
}

void update_big_from_above(object_main& e, const enemy_env& env) {
  stage4_steered_craft_work w(e);
  if (e.STATE == SET) set_up_craft(e, env);
  if (e.STATE == LIVE) {
    steered_craft_fade(e);
    const float xt = station_x(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      ease(w.top_speed, 8.0f, 0.1f);
      turn_angle_to(e, pi_f / 2.0f, 0.1f);
      steer(e, xt, e.CNT < 90 ? 0.0f : -250.0f, 0.1f, 4.0f, w.top_speed, 0.5f, 0.3f);
      if (depth_rise(e)) e.fire_counter = -60;
    } else if (e.MODE == 1) {
      e.CNT += 1;
      ease(w.top_speed, 2.0f, 0.1f);
      steer(e, xt, static_cast<float>((e.CNT / 100) % 2) * 32.0f - 200.0f, 0.1f, 2.0f,
            w.top_speed, 0.2f, 0.1f, 128.0f, 1.1f);
      big_fight(e, env);
      if (e.CNT > 4 * env.R + 240) start_mode(e, 2);
    } else if (e.MODE == 2) {
      leave_upward(e);
    }
    if (e.STATE == LIVE) fly_apart(e);
  }
  if (e.STATE == DEATH) craft_wreck(e, 2);
}

}  // namespace

void register_stage4_steered() {
  register_enemy_kind(TK_ST_04_MID_01, update_mid_rising);
  register_enemy_kind(TK_ST_04_MID_01_F, update_map_craft);
  register_enemy_kind(TK_ST_04_BIG_01_F, update_map_craft);
  register_enemy_kind(TK_ST_04_BIG_02, update_big_from_above);
}
