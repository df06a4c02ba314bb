// The stage-4 mid-boss: a winged body that rises out of the deep ground, then twice fights
// 600 frames in the play plane and 600 frames down in the deep layer before it flies off.
// Two shoulders fire spiral rings and homing serpents; a hip behind the body carries a
// fan of fifteen feathers, each shoulder ten. The feathers shield the body: they take
// shots without hurt or score.
#include <algorithm>
#include <cstdlib>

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

constexpr int SHOULDER_FEATHERS = 10;
constexpr int HIP_FEATHERS = 15;
constexpr int FIGHT_CYCLES = 2;
constexpr int STAGE4_MIDBOSS_LEAVE = 99;
constexpr int STAGE4_MIDBOSS_BULLET_LIFE = 300;

const enemy_row stage4_midboss_rows[] = {
    // The body still names itself after the stage-1 boss it was drawn from.
    {.spc = TK_ST_04_MIDBOSS, .name = "TK_ST_01_BOSS", .proj_mode = 1, .size = 128.0f,
     .hit_flags = 0, .debris = 3, .sheet = sheet_from::boss, .sheet_row = 0, .hp = 14000,
     .hp_per_r = 80, .hp_per_h = 4000, .hp_ref = 12000, .score = 50000, .hearts = 8,
     .coins = 8, .medals = 4, .boxes = 1, .explosion_sound = SE_BOMB_00, .kill_value = 20,
     .push = 2.0f, .gauge = gauge_from::boss},
    {.spc = TK_ST_04_MIDBOSS_SHOULDER, .name = "TK_ST_04_MIDBOSS_SHOULDER", .proj_mode = 1,
     .debris = 2, .explosion_sound = SE_BOMB_01},
    {.spc = TK_ST_04_MIDBOSS_HIP, .name = "TK_ST_04_MIDBOSS_HIP", .proj_mode = 1, .debris = 2,
     .explosion_sound = SE_BOMB_01},
    {.spc = TK_ST_04_097, .proj_mode = 1, .explosion_sound = SE_BOMB_00},
    {.spc = TK_ST_04_098, .proj_mode = 1, .explosion_sound = SE_BOMB_00},
};

float stage4_midboss_plane() { return play_plane(); }

// Deep below the plane its hits score half.
void stage4_midboss_hit_mask_by_depth(object_main& e) {
  e.hit_flags = e.Z > stage4_midboss_plane() + 32.0f ? 2 : 1;
}

// A ring of EB_NORMAL rows x columns from (x, y), turned by `aim`, 18 fast, 3 frames apart.
void midboss_ring(object_main& e, float x, float y, float aim, int rows_n, int columns) {
  volley_plan v;
  v.x = x;
  v.y = y;
  v.ring = true;
  v.aim = aim;
  v.rows = rows_n;
  v.columns = columns;
  v.speed = 18.0f;
  v.delay_step = 3;
  v.look = 8;
  v.life = STAGE4_MIDBOSS_BULLET_LIFE;
  v.glow_and_scroll = true;
  fire_volley(e, v);
}

// ---- body ----

// Work fields of the body.
struct stage4_midboss_body_work {
  float& top_speed;  // FT1: the speed limit its steering eases toward
  int& cycles;       // FF2: fights (plane and deep) finished
  std::vector<work_value>& parts;  // plist1: hip, left shoulder, right shoulder
  explicit stage4_midboss_body_work(object_main& e)
      : top_speed(e.FT1), cycles(e.FF2), parts(e.next_parts()) {}
};

void stage4_midboss_body_set_up(object_main& e, const enemy_env& env) {
  stage4_midboss_body_work w(e);
  e.X = 8.0f;
  e.Y = 1024.0f;
  e.Z = stage4_midboss_plane() + 660.0f;
  set_up_enemy(e, env, stage4_midboss_rows);
  static constexpr int kinds[3] = {TK_ST_04_MIDBOSS_HIP, TK_ST_04_MIDBOSS_SHOULDER,
                                   TK_ST_04_MIDBOSS_SHOULDER};
  static constexpr int index[3] = {0, 0, 1};
  spawn_parts(e, kinds, index);
  w.cycles = 0;
  start_big_body(e, w.top_speed);
}

// The sign at 40 and the ring at 100 of every 120 frames.
void stage4_midboss_body_fire(object_main& e, const enemy_env& env, bool deep) {
  e.fire_counter += 1;
  const int residue = e.fire_counter % 120;
  if (residue == 40) show_shot_sign(e, 0.0f, 64.0f, 60, 10.0f);
  if (residue != 100) return;
  if (!deep && !in_view(e, e.X, e.Y, 256.0f)) return;
  float mx = 0.0f;
  float my = 0.0f;
  muzzle_point(e, 0.0f, 64.0f, mx, my);
  if (deep) carry(e, mx, my, mx, my);
  sound(e, SE_SHOT_LASER);
  midboss_ring(e, mx, my, e.ANGLE, env.R / 80 + 6 * env.H + 16, env.R / 30 + 3);
}

void stage4_midboss_body_live(object_main& e, const enemy_env& env) {
  stage4_midboss_body_work w(e);
  depth_fade_alpha(e, 0.0f, 1024.0f);
  e.rot = e.ANGLE + pi_f / 2.0f;
  if (e.MODE >= 1 && e.MODE <= 98) stage4_midboss_hit_mask_by_depth(e);
  if (e.MODE == 0) {
    e.CNT += 1;
    ease(w.top_speed, 12.0f, 0.1f);
    steer(e, 0.0f, -400.0f, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
    turn_angle_to(e, e.Y > 0.0f ? e.turn : pi_f / 2.0f, 0.03f);
    const float deep = stage4_midboss_plane() + 660.0f;
    const float near = stage4_midboss_plane() + 16.0f;
    const float zt = e.CNT < 120 ? deep : near;
    if (settle_to_depth(e, zt, deep, near, 241)) e.hit_flags = 1;
  } else if (e.MODE == 1) {
    e.CNT += 1;
    fight_sway(e, env, w.top_speed, 0.002f, env.player_x, -200.0f);
    const float zt = stage4_midboss_plane() + 16.0f;
    hold_depth(e, zt);
    stage4_midboss_body_fire(e, env, false);
    if (e.CNT >= 601) {
      start_mode(e, 2);
      e.fire_counter = -120;
    }
  } else if (e.MODE == 2) {
    e.CNT += 1;
    fight_sway(e, env, w.top_speed, 0.002f, 0.0f, -160.0f);
    const float zt = stage4_midboss_plane() + 300.0f;
    hold_depth(e, zt, true);
    stage4_midboss_body_fire(e, env, true);
    if (e.CNT >= 601) {
      start_mode(e, 1);
      e.fire_counter = -120;
      w.cycles += 1;
      if (w.cycles >= FIGHT_CYCLES) e.MODE = STAGE4_MIDBOSS_LEAVE;
    }
  } else if (e.MODE == STAGE4_MIDBOSS_LEAVE) {
    // ZV keeps its last value while it leaves.
    if (leave_downward(e, w.top_speed)) return;
  }
  e.X += e.XV;
  e.Y += e.YV;
  e.Z += e.ZV;
}

void update_stage4_midboss(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) stage4_midboss_body_set_up(e, env);
  if (e.STATE == LIVE) stage4_midboss_body_live(e, env);
  if (e.STATE == DEATH) destroy_boss(e);
}

// ---- shoulders ----

// Work fields of a shoulder.
struct stage4_midboss_shoulder_work {
  float& swing;        // FT1: its rocking about the body's facing
  float& swing_phase;  // FT2: the phase of that rocking
  float& ring_turn;    // FT3: the turn of its spiral rings, 0.1 more each ring
  int& body_mode;      // FF3: the body's MODE when the shoulder last changed its own
  explicit stage4_midboss_shoulder_work(object_main& e)
      : swing(e.FT1), swing_phase(e.FT2), ring_turn(e.FT3), body_mode(e.FF3) {}
};

void shoulder_spirals(object_main& e, const enemy_env& env, float off, float dist) {
  stage4_midboss_shoulder_work w(e);
  const int fc = e.fire_counter;
  if (fc < 1) return;
  if (fc % 300 == 1) {
    show_shot_sign(e, off, dist, 60, 10.0f);
    w.ring_turn = 0.0f;
  }
  if (fc % 300 > 60 && fc % 24 == 1) {
    show_shot_sign(e, off, dist, 20, 2.0f);
    w.ring_turn = wrap_angle(w.ring_turn + 0.1f);
    float mx = 0.0f;
    float my = 0.0f;
    carried_muzzle(e, off, dist, mx, my);
    sound(e, SE_SHOT_LASER);
    midboss_ring(e, mx, my, e.ANGLE - w.ring_turn * side_sign(e), env.R / 80 + 2 * env.H + 5,
                 env.R / 40 + 3);
  }
}

void shoulder_serpents(object_main& e, const enemy_env& env, float off, float dist) {
  stage4_midboss_shoulder_work w(e);
  const int fc = e.fire_counter;
  if (fc < 1) return;
  if (fc % 150 == 1) show_shot_sign(e, off, dist, 60, 10.0f);
  if (fc % 150 != 60) return;
  w.ring_turn += 0.1f;
  float mx = 0.0f;
  float my = 0.0f;
  muzzle_point(e, off, dist, mx, my);
  sound(e, SE_THUNDER);
  fire_serpents(e, mx, my, env.R / 30 + 2 * env.H + 4, 60, -0.08f * side_sign(e), 30.0f);
}

void update_stage4_midboss_shoulder(object_main& e, const enemy_env& env) {
  stage4_midboss_shoulder_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage4_midboss_rows);
    w.body_mode = 0;
    spawn_chain(e, TK_ST_04_097, SHOULDER_FEATHERS);
  }
  object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    depth_fade_alpha(e, 0.0f, 1024.0f);
    e.rot = e.ANGLE + pi_f / 2.0f;
    const float s = side_sign(e);
    float off = 0.0f;
    float dist = 0.0f;
    mirrored_offset(s, -11.0f, -36.0f, off, dist);
    if (body != nullptr) {
      if (e.MODE == 0) {
        if (wake_with_owner(e, body, -120)) w.body_mode = body->MODE;
      } else if (e.MODE == 1 || e.MODE == 2) {
        // Spiral rings and serpents take turns, switching whenever the body changes phase.
        const bool spirals = e.MODE == 1;
        e.CNT += 1;
        stage4_midboss_hit_mask_by_depth(e);
        e.fire_counter += 1;
        if (spirals)
          shoulder_spirals(e, env, off, dist);
        else
          shoulder_serpents(e, env, off, dist);
        if (body->MODE != w.body_mode) {
          w.body_mode = body->MODE;
          e.CNT = 0;
          e.MODE = spirals ? 2 : 1;
          e.fire_counter = spirals ? -12 : -120;
        }
      }
    }
    limb_on_joint(e, body, s, w.swing_phase, w.swing, -101.0f, 77.0f, -108.0f, -80.0f);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(120, 424.0f, 1, 0, 0, 0), 2);
}

// ---- hip ----

void update_stage4_midboss_hip(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage4_midboss_rows);
    spawn_chain(e, TK_ST_04_098, HIP_FEATHERS);
  }
  object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    if (gone_with_owner(e, body)) return;
    depth_fade_alpha(e, 0.0f, 1024.0f);
    face_as_owner(e, *body);
    place_behind_owner(e, *body, 244.0f);
    if (e.MODE == 0) {
      e.CNT += 1;
      if (body->MODE != 0) start_mode(e, 1);
    } else if (e.MODE == 1) {
      e.CNT += 1;
    }
    burst_with_owner(e, *body, 2);
  }
  if (e.STATE == DEATH) {
    if (body != nullptr && body->STATE == GRAVE) {
      e.set_object_state(GRAVE);
      return;
    }
    explode_enemy(e, make_explosion(120, 424.0f, 1, 0, 0, 0));
  }
}

// ---- feathers ----

// Work fields of a feather (the part spawner sets the fan, mount and scale).
struct feather_work {
  float& swing;        // FT1: its swing about its fan angle
  float& swing_phase;  // FT2: the phase of that swing, 0.15 apart from feather to feather
  float& fan;          // FT5: its fan angle (kept from the heading the spawner gave, which
                       // becomes the break-off direction)
  explicit feather_work(object_main& e) : swing(e.FT1), swing_phase(e.FT2), fan(e.FT5) {}
};

void update_feather(object_main& e, const enemy_env& env) {
  feather_work w(e);
  const bool hip = e.SPC == TK_ST_04_098;
  const int index = e.seg_index();
  const int half = e.seg_count() / 2;
  const int c = hip ? std::abs(index - half) : index;
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage4_midboss_rows);
    e.main_f1 = 0.0f;  // a shield: shots that hit it score nothing
    w.fan = e.turn;
    w.swing_phase = static_cast<float>(c) * 0.15f;
  }
  object_main* mount = enemy_owner(e);
  if (e.STATE == LIVE) {
    e.rot = e.ANGLE - pi_f / 2.0f;
    if (e.MODE == 0) {
      wake_with_owner(e, mount, 0);
    } else if (e.MODE == 1 || e.MODE == 99) {
      if (e.MODE == 1) e.CNT += 1;
    }
    // A light running along the fan.
    const bool lit = hip ? (e.CNT / 3) % 3 == c % 3 : (e.CNT / 2) % 5 == index % 5;
    e.blend_kind = lit ? 0 : 1;
    if (e.MODE != 99 && mount != nullptr)
      sway_plume_segment(e, *mount, hip, index, half, w.fan, w.swing_phase, w.swing);
    if (e.MODE == 99) {
      e.CNT += 1;
      drift_broken_part(e, 0.1f);
      e.alpha -= 0.02f;
      if (e.alpha < 0.1f) e.set_object_state(DEATH);
    }
    grave_with_owner(e, mount);
  }
  if (e.STATE == DEATH) {
    e.CNT += 1;
    if (e.CNT >= 7) e.set_object_state(GRAVE);
  }
}

}  // namespace

void register_stage4_midboss() {
  register_enemy_kind(TK_ST_04_MIDBOSS, update_stage4_midboss);
  register_enemy_kind(TK_ST_04_MIDBOSS_SHOULDER, update_stage4_midboss_shoulder);
  register_enemy_kind(TK_ST_04_MIDBOSS_HIP, update_stage4_midboss_hip);
  register_enemy_kind(TK_ST_04_097, update_feather);
  register_enemy_kind(TK_ST_04_098, update_feather);
}
