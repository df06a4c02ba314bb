// The stage-1 boss: a winged body with two shoulders (each with an arm of ten feather
// segments) and a hip with a tail of fifteen. The body alternates ring attacks at the
// player's level with sunken phases in which the shoulders fire missiles.
#include <algorithm>
#include <cstdlib>

#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_kit.h"
#include "enemies/stage1/stage1_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int STAGE1_BOSS_PHASE_PAIRS = 2;
constexpr int DEPART = 99;

float stage1_boss_plane() { return play_plane(); }

const enemy_row stage1_boss_rows[] = {
    {.spc = TK_ST_01_BOSS, .name = "TK_ST_01_BOSS", .proj_mode = 1, .size = 128.0f,
     .hit_flags = 0, .debris = 3, .sheet = sheet_from::boss, .sheet_row = 0, .hp = 18000,
     .hp_per_r = 50, .hp_per_h = 4000, .hp_ref = 12000, .score = 30000, .hearts = 8,
     .coins = 8, .medals = 4, .boxes = 2, .kill_value = 20, .gauge = gauge_from::boss,
     .shadow = true},
    {.spc = TK_ST_01_BOSS_SHOULDER, .name = "TK_ST_01_BOSS_SHOULDER", .proj_mode = 1,
     .debris = 3, .explosion_sound = SE_BOMB_01, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_01_BOSS_HIP, .name = "TK_ST_01_BOSS_HIP", .proj_mode = 1, .debris = 3,
     .explosion_sound = SE_BOMB_01, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_01_032, .proj_mode = 1, .shadow = true},
    {.spc = TK_ST_01_033, .proj_mode = 1, .shadow = true},
};

// ---- body ----

// Work fields of the body.
struct stage1_boss_work {
  int& pairs_done;   // FF2: attack-and-sink pairs done
  float& top_speed;  // FT1: the speed limit its steering eases toward
  std::vector<work_value>& parts;  // plist1: hip, left shoulder, right shoulder
  explicit stage1_boss_work(object_main& e)
      : pairs_done(e.FF2), top_speed(e.FT1), parts(e.next_parts()) {}
};

void stage1_boss_body_set_up(object_main& e, const enemy_env& env) {
  stage1_boss_work w(e);
  e.X = -640.0f;
  e.Y = 1024.0f;
  set_up_winged_body(e, env, stage1_boss_rows, TK_ST_01_BOSS_HIP, TK_ST_01_BOSS_SHOULDER,
                     w.pairs_done, w.top_speed);
}

void stage1_boss_body_rings(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  const int residue = e.fire_counter % 120;
  if (residue == 40) show_shot_sign(e, 0.0f, 64.0f, 60, 10.0f);
  if (residue == 100 && in_view(e, e.X, e.Y, 256.0f)) {
    sound(e, SE_SHOT_GABON);
    volley_plan v;
    muzzle_point(e, 0.0f, 64.0f, v.x, v.y);
    v.ring = true;
    v.aim = e.ANGLE;
    v.rows = env.R / 20 + env.H * 6 + 16;
    v.columns = env.R / 30 + 4;
    v.delay_step = 3;
    v.speed = static_cast<float>(env.R) * 0.15f + 7.0f + static_cast<float>(env.H * 4);
    v.look = 0;
    fire_volley(e, v);
  }
}

void stage1_boss_body_live(object_main& e, const enemy_env& env) {
  stage1_boss_work w(e);
  fade_by_depth(e);
  e.rot = e.ANGLE + pi_f / 2.0f;
  if (e.MODE >= 1 && e.MODE <= 98) e.hit_flags = e.Z > stage1_boss_plane() + 32.0f ? 2 : 1;
  const float near = stage1_boss_plane() + 16.0f;
  const float ground_limit = stage1_boss_plane() + enemy_ground_depth(e) - 64.0f;
  if (e.MODE == 0) {
    swoop_up(e, w.top_speed, 640.0f, -1024.0f, -512.0f);
    const float t = e.CNT >= 120 ? near : ground_limit;
    if (settle_to_depth(e, t, ground_limit, near, 301)) e.hit_flags = 1;
  } else {
    // It sinks to just above the ground for its second phase, where only the shoulders fire.
    const winged_fight fight{.near_sway_y = -256.0f,
                             .near_z = near,
                             .deep_z = stage1_boss_plane() + enemy_ground_depth(e) - 32.0f,
                             .rounds = STAGE1_BOSS_PHASE_PAIRS,
                             .leave_mode = DEPART};
    const auto rings = [&](bool deep) {
      if (!deep) stage1_boss_body_rings(e, env);
    };
    if (!winged_body_fight(e, env, fight, w.top_speed, w.pairs_done, rings)) return;
  }
  fly_by_velocity(e);
}

void update_stage1_boss(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) stage1_boss_body_set_up(e, env);
  if (e.STATE == LIVE) stage1_boss_body_live(e, env);
  if (e.STATE == DEATH) destroy_stage_boss(e);
}

// ---- shoulders ----

constexpr int ARM_SEGMENTS = 10;

// Work fields of a shoulder.
struct stage1_boss_shoulder_work {
  float& sway;        // FT1: its swing about the body's facing
  float& sway_phase;  // FT2: the phase of that swing
  float& ring_turn;   // FT3: the turn of its rings, 0.2 more each ring
  int& body_mode;     // FF3: the body's MODE when it last looked
  explicit stage1_boss_shoulder_work(object_main& e)
      : sway(e.FT1), sway_phase(e.FT2), ring_turn(e.FT3), body_mode(e.FF3) {}
};

void stage1_boss_shoulder_fire(object_main& e, const object_main& body, const enemy_env& env) {
  stage1_boss_shoulder_work w(e);
  const float s = side_sign(e);
  const int fc = e.fire_counter;
  const int R = env.R;
  const int H = env.H;
  float off = 0.0f;
  float dist = 0.0f;
  mirrored_offset(s, -11.0f, -36.0f, off, dist);
  if (fc >= 1 && fc % 300 == 1) {
    show_shot_sign(e, off, dist, 60, 10.0f);
    w.ring_turn = 0.0f;
  }
  const int k = 35 - R / 10;
  if (fc >= 1 && fc % 300 > 60 && fc % k == 1) {
    show_shot_sign(e, off, dist, 20, 2.0f);
    w.ring_turn = wrap_angle(w.ring_turn + 0.2f);
    if (in_view(e, e.X, e.Y, 256.0f)) {
      volley_plan v;
      carried_muzzle(e, off, dist, v.x, v.y);
      sound(e, SE_SHOT_DON);
      v.ring = true;
      v.aim = e.ANGLE + w.ring_turn * s;
      v.rows = R / 30 + H * 2 + 3;
      v.columns = R / 30 + 3;
      v.speed = 3.0f + static_cast<float>(R) * 0.1f + static_cast<float>(H * 4);
      v.speed_step = 1.0f;
      v.look = 4;
      fire_volley(e, v);
    }
  }
  if (body.MODE == 2) {
    mirrored_offset(s, 33.0f, 110.0f, off, dist);
    if (fc % 180 == 60) show_shot_sign(e, off, dist, 60, 10.0f);
    if (fc % 180 == 120) fire_missiles_from(e, off, dist, R / 20 + H * 4 + 5, 0.3f, 5.0f);
  }
}

void update_stage1_boss_shoulder(object_main& e, const enemy_env& env) {
  stage1_boss_shoulder_work w(e);
  if (e.STATE == SET)
    set_up_limb(e, env, stage1_boss_rows, w.body_mode, TK_ST_01_032, ARM_SEGMENTS);
  object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    fade_by_depth(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    const float s = side_sign(e);
    if (body != nullptr) {
      if (e.MODE == 0) {
        wake_limb(e, body, w.body_mode);
      } else if (e.MODE == 1) {
        e.CNT += 1;
        e.hit_flags = e.Z > stage1_boss_plane() + 32.0f ? 2 : 1;
        if (body->MODE != w.body_mode) {
          e.fire_counter = 0;
          w.body_mode = body->MODE;
        }
        e.fire_counter += 1;
        stage1_boss_shoulder_fire(e, *body, env);
      }
    }
    limb_on_joint(e, body, s, w.sway_phase, w.sway, -101.0f, 77.0f, -108.0f, -80.0f);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(120, 424.0f, 1, 0, 0, 0), 1);
}

// ---- hip ----

constexpr int STAGE1_BOSS_TAIL_SEGMENTS = 15;

void update_stage1_boss_hip(object_main& e, const enemy_env& env) {
  if (e.STATE == SET)
    set_up_with_chain(e, env, stage1_boss_rows, TK_ST_01_033, STAGE1_BOSS_TAIL_SEGMENTS);
  object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    if (gone_with_owner(e, body)) return;
    fade_by_depth(e);
    face_as_owner(e, *body);
    if (e.MODE == 0 && body->MODE != 0) e.MODE = 1;
    place_behind_owner(e, *body, 244.0f);
    burst_with_owner(e, *body, 1);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(120, 424.0f, 1, 0, 0, 0));
}

// ---- arm and tail segments ----

// Work fields of an arm or tail segment.
struct stage1_boss_segment_work {
  float& sway;        // FT1: its swing about its base angle
  float& sway_phase;  // FT2: the phase of that swing, 0.15 apart from segment to segment
  float& base;        // FT5: its base angle (from its maker's turn, which becomes the
                      // break-off direction)
  explicit stage1_boss_segment_work(object_main& e) : sway(e.FT1), sway_phase(e.FT2), base(e.FT5) {}
};

void update_stage1_boss_segment(object_main& e, const enemy_env& env) {
  stage1_boss_segment_work w(e);
  const plume_place place(e, e.SPC == TK_ST_01_033);
  if (e.STATE == SET) {
    set_up_plume_segment(e, env, stage1_boss_rows, place, w.base, w.sway_phase);
    e.main_f1 = 0.0f;
  }
  object_main* owner = enemy_owner(e);
  if (e.STATE == LIVE) {
    e.rot = e.ANGLE - pi_f / 2.0f;
    e.CNT += 1;
    if (e.MODE == 0 && owner != nullptr && owner->MODE != 0) {
      e.MODE = 1;
      e.fire_counter = 0;
      e.hit_flags = 1;
    }
    plume_segment_frame(e, owner, place, w.base, w.sway_phase, w.sway, false);
  }
  if (e.STATE == DEATH) vanish_after(e, 7);
}

}  // namespace

void register_stage1_boss() {
  register_enemy_kind(TK_ST_01_BOSS, update_stage1_boss);
  register_enemy_kind(TK_ST_01_BOSS_SHOULDER, update_stage1_boss_shoulder);
  register_enemy_kind(TK_ST_01_BOSS_HIP, update_stage1_boss_hip);
  register_enemy_kind(TK_ST_01_032, update_stage1_boss_segment);
  register_enemy_kind(TK_ST_01_033, update_stage1_boss_segment);
}
