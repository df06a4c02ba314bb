// The stage-4 boss: a flying machine that swoops up from below the screen, then three times
// fights a near phase of ring volleys and a deep phase of serpent bullets before it leaves.
// A forward gun held ahead of it joins late with aimed fans; two arm pods fire spinning
// bursts and each carries a laser gun that fires laser bars in the near phases.
#include <algorithm>

#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage4/stage4_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int STAGE4_BOSS_PHASE_PAIRS = 3;
constexpr int STAGE4_BOSS_LEAVE = 99;

const enemy_row stage4_boss_rows[] = {
    {.spc = TK_ST_04_BOSS, .proj_mode = 1, .size = 128.0f, .hit_flags = 0,
     .sheet = sheet_from::boss, .sheet_row = 0, .hp = 25000, .hp_per_h = 4000, .hp_ref = 10000,
     .score = 60000, .hearts = 8, .coins = 8, .medals = 4, .boxes = 2,
     .explosion_sound = SE_BOMB_00, .kill_value = 20, .push = 2.0f, .gauge = gauge_from::boss,
     .shadow = true},
    {.spc = TK_ST_04_076, .proj_mode = 1, .hit_flags = 0, .explosion_sound = SE_BOMB_00,
     .shadow = true},
    {.spc = TK_ST_04_077, .proj_mode = 1, .explosion_sound = SE_BOMB_02, .kill_value = 5,
     .shadow = true},
    {.spc = TK_ST_04_078, .proj_mode = 1, .explosion_sound = SE_BOMB_01, .kill_value = 5,
     .shadow = true},
};

float stage4_boss_plane() { return play_plane(); }

// Darkens with depth: full near the camera, dark at twice the ground depth.
void stage4_boss_fade(object_main& e) {
  depth_fade_alpha(e, -100.0f, enemy_ground_depth(e) * 2.0f);
}

void stage4_boss_hit_mask_by_depth(object_main& e) {
  e.hit_flags = e.Z > stage4_boss_plane() + 32.0f ? 2 : 1;
}

// ---- body ----

// Work fields of the body.
struct stage4_boss_body_work {
  float& top_speed;  // FT1: the speed limit its steering eases toward
  int& volleys;      // FF2: volleys in the current firing cycle
  int& pairs_done;   // FF3: deep phases finished (0 to 3)
  std::vector<work_value>& parts;  // plist1: forward gun, left pod, right pod
  explicit stage4_boss_body_work(object_main& e)
      : top_speed(e.FT1), volleys(e.FF2), pairs_done(e.FF3), parts(e.next_parts()) {}
};

void stage4_boss_body_set_up(object_main& e, const enemy_env& env) {
  stage4_boss_body_work w(e);
  place_swooping_boss(e, env, find_row(stage4_boss_rows, e.SPC));
  static constexpr int kinds[3] = {TK_ST_04_076, TK_ST_04_077, TK_ST_04_077};
  static constexpr int index[3] = {0, 0, 1};
  spawn_parts(e, kinds, index);
  start_big_body(e, w.top_speed);
  w.volleys = 0;
  w.pairs_done = 0;
}

void stage4_boss_body_rings(object_main& e, const enemy_env& env) {
  stage4_boss_body_work w(e);
  e.fire_counter += 1;
  fire_double_rings(e, env, 80.0f, w.volleys, SE_SHOT_DOSIN);
}

void body_serpents(object_main& e, const enemy_env& env) {
  stage4_boss_body_work w(e);
  e.fire_counter += 1;
  if (w.volleys >= 3) return;
  const int residue = e.fire_counter % 185;
  if (residue == 1) show_shot_sign(e, 0.0f, 80.0f, 180, 256.0f);
  if (residue != 180) return;
  w.volleys += 1;
  sound(e, SE_THUNDER);
  float mx = 0.0f;
  float my = 0.0f;
  muzzle_point(e, 0.0f, 80.0f, mx, my);
  fire_serpents(e, mx, my, env.R / 30 + env.H * 2 + 4, 80, 0.08f, 20.0f);
}

void stage4_boss_body_live(object_main& e, const enemy_env& env) {
  stage4_boss_body_work w(e);
  stage4_boss_fade(e);
  e.rot = e.ANGLE + pi_f / 2.0f;
  if (e.MODE >= 1 && e.MODE <= 98) stage4_boss_hit_mask_by_depth(e);
  const float ground = enemy_ground_depth(e);
  if (e.MODE == 0) {
    swoop_in_and_settle(e, w.top_speed);
  } else if (e.MODE == 1) {
    near_plane_fight(e, env, w.top_speed);
    stage4_boss_body_rings(e, env);
    if (e.CNT >= 961) {
      start_mode(e, 2);
      e.fire_counter = -120;
      w.volleys = 0;
    }
  } else if (e.MODE == 2) {
    e.CNT += 1;
    turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.002f);
    e.X = clamp_f(-192.0f, e.X, 192.0f);
    ease(w.top_speed, 8.0f, 0.1f);
    const float p = (e.CNT / 110) % 2 == 0 ? -1.0f : 1.0f;
    const float tx = clamp_f(-360.0f, 128.0f * p, 360.0f);
    const float ty = static_cast<float>((e.CNT / 100) % 2) * 64.0f - 256.0f;
    steer(e, tx, ty, 0.1f, 2.0f, w.top_speed, 0.3f, 0.2f, 128.0f, 0.9f);
    const float d = stage4_boss_plane() + ground - 256.0f;
    hold_depth(e, d, true);
    body_serpents(e, env);
    if (e.CNT >= 736) {
      start_mode(e, 1);
      e.fire_counter = -120;
      w.volleys = 0;
      w.pairs_done += 1;
      if (w.pairs_done >= STAGE4_BOSS_PHASE_PAIRS) e.MODE = STAGE4_BOSS_LEAVE;
    }
  } else if (e.MODE == STAGE4_BOSS_LEAVE) {
    if (leave_downward(e, w.top_speed)) return;
  }
  e.X += e.XV;
  e.Y += e.YV;
  e.Z += e.ZV;
}

void update_stage4_boss(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) stage4_boss_body_set_up(e, env);
  if (e.STATE == LIVE) stage4_boss_body_live(e, env);
  if (e.STATE == DEATH) destroy_stage_boss(e);
}

// The body every part reads: the first entry of its root list.
object_main* stage4_boss_root_body(const object_main& e) {
  return e.plist2.empty() ? nullptr : e.plist2[0].main();
}

// ---- forward gun ----

void update_forward_gun(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) set_up_enemy(e, env, stage4_boss_rows);
  object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    if (gone_with_owner(e, body)) return;
    stage4_boss_fade(e);
    face_as_owner(e, *body);
    if (front_gun_ready(e, *body)) fire_front_gun_fans(e, env, 2);
    ride_ahead_of_owner(e, *body, 233.0f);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(120, 424.0f, 1, 0, 0, 0));
}

// ---- what the pods and their laser guns share ----

// The start of a pod's or laser gun's live frame: faded with depth, drawn along its heading,
// its hit mask by depth, and its muzzle (off, dist) from the offset (dx, dy) mirrored to its
// side, which it returns.
float start_part_frame(object_main& e, float dx, float dy, float& off, float& dist) {
  depth_fade_alpha(e, -100.0f, enemy_ground_depth(e) * 2.0f);
  e.rot = e.ANGLE + pi_f / 2.0f;
  stage4_boss_hit_mask_by_depth(e);
  const float s = side_sign(e);
  mirrored_offset(s, dx, dy, off, dist);
  return s;
}

// The wreck frame of a pod or laser gun: its burst and the revenge volley.
void part_burst(object_main& e) {
  explode_and_fire_back(e, make_explosion(120, 424.0f, 1, 0, 0, 0), 1);
}

// ---- arm pods ----

// Work fields of an arm pod.
struct stage4_boss_pod_work {
  float& ring_turn;  // FT3: the turn of its bursts, 0.2 more each burst
  int& speed_step;   // FF2: 0 to 6, one more each near-phase burst
  std::vector<work_value>& parts;  // plist1: its laser gun
  explicit stage4_boss_pod_work(object_main& e)
      : ring_turn(e.FT3), speed_step(e.FF2), parts(e.next_parts()) {}
};

void pod_burst(object_main& e, const enemy_env& env, float off, float dist, bool near_phase) {
  stage4_boss_pod_work w(e);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const int cycle = near_phase ? 20 : 32;
  const int lead = near_phase ? 18 : 30;
  if (fc >= 1 && fc % cycle == 1) show_shot_sign(e, off, dist, lead, 4.0f);
  if (fc % cycle != lead) return;
  w.ring_turn = wrap_angle(w.ring_turn + 0.2f);
  if (near_phase) {
    w.speed_step += 1;
    if (w.speed_step > 6) w.speed_step = 0;
  }
  const int rings = near_phase ? env.R / 60 + env.H * 2 + 3 : env.R / 30 + env.H * 4 + 5;
  const float step = near_phase ? static_cast<float>(w.speed_step) : 0.0f;
  fire_carried_ring(e, off, dist, SE_SHOT_DON, e.ANGLE + w.ring_turn * side_sign(e), rings,
                    env.R / 30 + 1, 8.0f + step + hard_speed(env));
}

void update_stage4_boss_pod(object_main& e, const enemy_env& env) {
  stage4_boss_pod_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage4_boss_rows);
    attach_zako_gauge(e);
    static constexpr int kinds[1] = {TK_ST_04_078};
    static constexpr int index[1] = {0};
    spawn_parts(e, kinds, index);
  }
  object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    float off = 0.0f;
    float dist = 0.0f;
    const float s = start_part_frame(e, -15.0f, -87.0f, off, dist);
    if (body != nullptr) {
      if (e.MODE == 0) {
        e.hit_flags = 0;
        if (wake_with_owner(e, body, -120)) w.speed_step = 0;
      } else if (e.MODE == 1 || e.MODE == 2) {
        // Near bursts while the body fights near (its MODE 1), far ones while it is deep.
        e.CNT += 1;
        pod_burst(e, env, off, dist, e.MODE == 1);
        if (body->MODE != e.MODE) {
          e.CNT = 0;
          e.MODE = 3 - e.MODE;
          e.fire_counter = -120;
        }
      }
      if (e.MODE != 99) hang_pod(e, *body, s, -197.0f, 21.0f);
    }
    if (e.MODE == 99) drift_off(e, 0.02f, 91);
    grave_with_owner(e, body);
  }
  if (e.STATE == DEATH) part_burst(e);
}

// ---- laser guns ----

void update_stage4_boss_laser_gun(object_main& e, const enemy_env& env) {
  laser_gun_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage4_boss_rows);
    w.laser.assign(1, work_value(nullptr));
    attach_zako_gauge(e);
  }
  object_main* pod = enemy_owner(e);
  const object_main* body = stage4_boss_root_body(e);
  if (e.STATE == LIVE) {
    float off = 0.0f;
    float dist = 0.0f;
    const float s = start_part_frame(e, 26.0f, -130.0f, off, dist);
    const int body_mode = body != nullptr ? body->MODE : 0;
    if (e.MODE == 0) {
      e.hit_flags = 0;
      wake_with_owner(e, pod, -120);
    } else if (e.MODE == 1) {
      e.CNT += 1;
      charge_gun_laser(e, off, dist);
      if (body_mode >= 2) start_mode(e, 3);
    } else if (e.MODE == 2) {
      cool_gun_laser(e);
      if (body_mode >= 2) {
        start_mode(e, 3);
        end_gun_laser(e);
      }
    } else if (e.MODE == 3) {
      e.CNT += 1;
      if (body_mode != 2) {
        start_mode(e, 1);
        e.fire_counter = -120;
      }
    }
    if (pod != nullptr) ride_pod(e, *pod, s, 10.0f, -253.0f);
    if (pod == nullptr || pod->STATE == GRAVE) {
      end_gun_laser(e);
      e.set_object_state(GRAVE);
      return;
    }
  }
  if (e.STATE == DEATH) part_burst(e);
}

}  // namespace

void register_stage4_boss() {
  register_enemy_kind(TK_ST_04_BOSS, update_stage4_boss);
  register_enemy_kind(TK_ST_04_076, update_forward_gun);
  register_enemy_kind(TK_ST_04_077, update_stage4_boss_pod);
  register_enemy_kind(TK_ST_04_078, update_stage4_boss_laser_gun);
}
