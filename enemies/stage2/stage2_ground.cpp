// The stage-2 ground kinds: the tower (a chain of stacked blocks ending in an overhang), and
// the carrier that rises from the ground, hovers while its two pods fire turning rings and
// flies off the bottom.
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_kit.h"
#include "enemies/stage2/stage2_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int COMMON_SHEET = 0;  // the stage's common enemy sheet

const enemy_row stage2_ground_rows[] = {
    // Every block; the foot's hit flags and scale are its own (below).
    {.spc = TK_ST_02_039, .name = "TK_ST_02_039", .proj_mode = 1, .hp = 1000000, .shadow = true},
    {.spc = TK_ST_02_040, .name = "TK_ST_02_040", .proj_mode = 1, .size = 110.0f, .hit_flags = 0,
     .debris = 5, .hp = 1000, .hp_ref = 1200, .score = 10000, .hearts = 4, .coins = 4,
     .medals = 1, .explosion_sound = SE_BOMB_02, .kill_value = 5, .push = 1.0f},
    {.spc = TK_ST_02_041, .name = "TK_ST_02_041", .proj_mode = 1, .debris = 5,
     .explosion_sound = SE_BOMB_01, .kill_value = 1, .gauge = gauge_from::zako, .shadow = true},
};

float ground_depth(const object_main& e) { return enemy_ground_depth(e); }

// ---- tower TK_ST_02_039 ----

// Work fields of every block of a tower (the chain's own names).
struct tower_work {
  int& block;    // seg_index (FF8): 0 the foot (placed by the map), 1, 2, ... above it
  int& top;      // seg_split (FF6): T = h + 3, the column's top block
  int& end;      // seg_count (FF7): E = h + 7, the last block of the overhang
  explicit tower_work(object_main& e) : block(e.seg_index()), top(seg_split(e)), end(e.seg_count()) {}
};
// Besides: aux13 the placement parameter (foot), ofs_z the depth offset from the block
// below, link the block below (the foot's: its map layer).

// Enemies that a tower block shoves out of its way.
bool pushed_by_tower(int spc) {
  switch (spc) {
    case 5: case 6: case 8: case 9: case TK_ST_02_040: case TK_ST_02_041: return true;
    default: return false;
  }
}

void tower_push(object_main& block) {
  game_main* play = block.parent;
  if (play == nullptr || !play->enemy_pool.built()) return;
  for (object_main& o : play->enemy_pool) {
    if (o.STATE != LIVE || &o == &block || !pushed_by_tower(o.SPC)) continue;
    if (circles_touch_depth(o.X, o.Y, o.Z, o.hit_r, block.X, block.Y, block.Z, block.hit_r * 1.5f,
                            48.0f) == 0)
      continue;
    const float g = angle_to(block.X, block.Y, o.X, o.Y);
    const float step = o.push_step + 4.0f;
    o.X += fcos(g) * step;
    o.Y += fsin(g) * step;
  }
}

void tower_set_up(object_main& e, const enemy_env& env) {
  tower_work w(e);
  const bool foot = w.block == 0;
  if (foot) {
    e.SCALE = 1.25f;
    e.hit_flags = 0;
  } else {
    e.hit_flags = 4;  // a body-contact partner that shots and bombs pass
  }
  e.hit_r = 192.0f * e.SCALE;
  e.sheet = enemy_stage_sheet(e, COMMON_SHEET);
  set_up_enemy(e, env, stage2_ground_rows);
  if (!foot) return;
  e.sheet_row = 5;
  e.anim_frame = 0;
  e.Z = screen_depth + ground_depth(e) - 1.0f;
  const int param = e.aux13 == 255 ? 4 : e.aux13;
  const int d = param & 15;
  const int h = (param >> 4) & 15;
  if (d % 2 == 1) {
    const int g = (d + 1) / 2;
    e.ANGLE = static_cast<float>(g) * pi_f / 4.0f + 1.107f;
  } else {
    e.ANGLE = two_pi_f * static_cast<float>(d) / 16.0f;
  }
  w.top = h + 3;
  w.end = h + 7;
  w.block = 0;
  spawn_enemy_part(e, &e, TK_ST_02_039, 0);
}

void tower_live(object_main& e) {
  tower_work w(e);
  e.CNT += 1;
  e.rot = e.ANGLE + pi_f / 2.0f;
  fade_by_depth(e);
  const object_main* below = enemy_owner(e);
  const bool foot = w.block == 0;
  if (foot) {
    // The foot rides the ground.
    e.PROJ = proj_of(e.Z);
    e.Y += stage_yv(e);
    if (e.Y > e.PROJ * 976.0f) {
      e.set_object_state(GRAVE);
      return;
    }
  } else if (below != nullptr) {
    if (w.block == w.top + 1) {
      e.X = below->X + 80.0f * fcos(e.ANGLE + pi_f / 4.0f);
      e.Y = below->Y + 80.0f * fsin(e.ANGLE + pi_f / 4.0f);
    } else {
      e.X = below->X;
      e.Y = below->Y;
    }
    e.Z = below->Z + e.ofs_z;
  }
  if (!foot && (below == nullptr || below->STATE == GRAVE || below->STATE == EMPTY)) {
    e.set_object_state(GRAVE);
    return;
  }
  tower_push(e);
  const object_chr* carrier = enemy_carrier(e);
  if (carrier != nullptr && carrier->STATE == DEATH) e.set_object_state(GRAVE);
}

void update_tower(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) tower_set_up(e, env);
  if (e.STATE == LIVE) tower_live(e);
  if (e.STATE == DEATH) e.set_object_state(GRAVE);  // blocks have no explosion
}

// ---- carrier TK_ST_02_040 ----

// Work fields of the carrier.
struct stage2_ground_carrier_work {
  float& top_speed;  // FT1: the speed cap its steering eases toward
  explicit stage2_ground_carrier_work(object_main& e) : top_speed(e.FT1) {}
};
// Besides: ofs_x, ofs_y the start point on the play plane, ofs_z its depth offset (serial
// mod 128 x 0.001), turn the heading the steering turns (ANGLE is only the facing), GROUP
// the group id its pods share.

constexpr int CARRIER_RISE = 0, CARRIER_HOVER = 1, CARRIER_LEAVE = 2;

void stage2_ground_carrier_set_up(object_main& e, const enemy_env& env) {
  stage2_ground_carrier_work w(e);
  e.sheet = enemy_stage_sheet(e, COMMON_SHEET);
  e.sheet_row = 7;
  e.anim_frame = 0;
  e.ofs_z = static_cast<float>(e.ID % 128) * 0.001f;
  const float p = proj_of(carrier_z(e));
  if (p != 0.0f) {
    e.X = e.X / p;
    e.Y = e.Y / p - 512.0f;
  }
  e.ofs_x = e.X;
  e.ofs_y = e.Y;
  e.Y = -1000.0f;
  e.Z = screen_depth + ground_depth(e) - 64.0f + e.ofs_z;
  e.ANGLE = pi_f / 2.0f;
  e.rot = e.ANGLE + pi_f / 2.0f;
  set_up_enemy(e, env, stage2_ground_rows);
  spawn_enemy_part(e, &e, TK_ST_02_041, 0);
  spawn_enemy_part(e, &e, TK_ST_02_041, 1);
  attach_zako_gauge(e);
  e.register_shadow();
  set_off_for_start(e, w.top_speed, 8.0f);
}

void stage2_ground_carrier_live(object_main& e, const enemy_env& env) {
  stage2_ground_carrier_work w(e);
  fade_by_depth(e);
  const float tx = station_x(e);
  if (e.MODE == CARRIER_RISE) {
    e.CNT += 1;
    ease(w.top_speed, 16.0f, 0.1f);
    const float ty = e.CNT < 120 ? 320.0f : -320.0f;
    steer(e, tx, ty, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
    const float t = screen_depth + 16.0f + e.ofs_z;
    if (e.CNT >= 121) {
      e.ZV = clamp_f(-8.0f, e.ZV + clamp_f(-0.5f, t - e.Z, 0.5f), 8.0f);
      if (t > e.Z) e.ZV = 0.0f;
      if (fabs_f(t - e.Z) < 64.0f) e.ZV *= 0.9f;
    }
    e.Z += e.ZV;
    if (e.CNT >= 121 && fabs_f(t - e.Z) < 8.0f) {
      start_mode(e, CARRIER_HOVER);
      e.ZV = 0.0f;
      e.Z = t;
      e.hit_flags = 1;
    }
  } else if (e.MODE == CARRIER_HOVER) {
    e.CNT += 1;
    ease(w.top_speed, 4.0f, 0.1f);
    const float ty = static_cast<float>(((e.CNT / 100) % 2) * 32 - 256);
    steer(e, tx, ty, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
    if (e.CNT > (env.R / 10) * 60 + 360) start_mode(e, CARRIER_LEAVE);
  } else if (e.MODE == CARRIER_LEAVE) {
    head_off_downward(e, w.top_speed, tx);
    if (grave_beyond_reach(e)) return;
  }
  fly_apart(e);
}

void update_stage2_ground_carrier(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) stage2_ground_carrier_set_up(e, env);
  if (e.STATE == LIVE) stage2_ground_carrier_live(e, env);
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(20, 0.0f, 1, 0, 0, 4), 1);
}

// ---- pod TK_ST_02_041 ----

// Work fields of a pod.
struct stage2_ground_pod_work {
  float& ring_turn;  // FT1: how far its rings have turned (+ 0.3 a volley, mirrored by s)
  float& spin;       // FT4: its spin rate once broken off (start_break_off)
  explicit stage2_ground_pod_work(object_main& e) : ring_turn(e.FT1), spin(e.FT4) {}
};
// Besides: flip_x its side (index mod 2; side_sign is s), turn the break-off direction,
// link the carrier.

constexpr int POD_BROKEN = 99;

void pod_fire(object_main& e, const enemy_env& env) {
  stage2_ground_pod_work w(e);
  const int a = 24 - (env.R * 16) / 100 - env.H * 4;
  const int q = a + 2;
  const int fc = e.fire_counter;
  const float s = side_sign(e);
  float off = 0.0f;
  float dist = 0.0f;
  mirrored_offset(s, -22.0f, 17.0f, off, dist);
  if (shot_sign_due(fc, q)) show_shot_sign(e, off, dist, a, 3.0f);
  if (fc % q == a) {
    w.ring_turn = wrap_angle(w.ring_turn + 0.3f);
    if (in_view(e, e.X, e.Y, 256.0f)) {
      sound(e, SE_SHOT_DON);
      volley_plan v;
      muzzle_point(e, off, dist, v.x, v.y);
      v.ring = true;
      v.aim = e.ANGLE + w.ring_turn * s;
      v.rows = env.R / 20 + env.H * 2 + 3;
      v.columns = env.R / 20 + 2;
      v.speed = 6.0f + static_cast<float>(env.R) * 0.15f + static_cast<float>(env.H * 4);
      v.speed_step = 1.0f;
      v.look = 1;
      fire_volley(e, v);
    }
  }
}

void update_stage2_ground_pod(object_main& e, const enemy_env& env) {
  object_main* carrier = enemy_owner(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage2_ground_rows);
    stage2_ground_pod_work(e).ring_turn = 0.0f;
  }
  if (e.STATE == LIVE) {
    fade_by_depth(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    if (e.MODE == 0) {
      wake_with_owner(e, carrier, 0);
    } else if (e.MODE == 1) {
      e.CNT += 1;
      e.fire_counter += 1;
      pod_fire(e, env);
    }
    if (e.MODE != POD_BROKEN && carrier != nullptr) {
      e.ANGLE = carrier->ANGLE;
      mirrored_point(carrier->X, carrier->Y, carrier->ANGLE, side_sign(e), -141.0f, -8.0f, e.X,
                     e.Y);
      e.Z = carrier->Z + e.ofs_z;
      if (carrier->STATE == DEATH) {
        start_break_off(e, *carrier, 8.0f);
        e.ZV = -2.0f;
      }
    }
    if (e.MODE == POD_BROKEN) drift_off(e, 0.1f, 31);
    grave_with_owner(e, carrier);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(20, 424.0f, 1, 0, 0, 0), 0);
}

}  // namespace

void register_stage2_ground() {
  register_enemy_kind(TK_ST_02_039, update_tower);
  register_enemy_kind(TK_ST_02_040, update_stage2_ground_carrier);
  register_enemy_kind(TK_ST_02_041, update_stage2_ground_pod);
}
