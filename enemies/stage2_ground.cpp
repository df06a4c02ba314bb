// The stage-2 ground kinds: the tower (a chain of stacked blocks ending in an overhang), and
// the carrier that rises from the ground, hovers while its two pods fire turning rings and
// flies off the bottom.
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_steer.h"
#include "enemies/stage1_enemies.h"
#include "enemies/stage2_enemies.h"
#include "enemies/stage_enemy_common.h"
#include "objects/efx.h"

using namespace stage_enemy;

namespace {

constexpr int COMMON_SHEET = 0;  // the stage's common enemy sheet
constexpr int BLOCK_HP = 1000000;

float ground_depth(const object_main& e) { return enemy_ground_depth(e); }
void fade_by_depth(object_main& e) { depth_fade_alpha(e, 0.0f, ground_depth(e) * 2.0f); }

float stage_yv(const object_main& e) {
  const object_chr* s = e.target.get();
  return s != nullptr ? s->YV : 0.0f;
}

// ---- tower TK_ST_02_039 ----
//
// Work fields:
//   seg_index (FF8)  block index: 0 the foot, 1, 2, ... the blocks above it
//   seg_split (FF6)  T, the column top index (h + 3)
//   seg_count (FF7)  E, the chain end index (h + 7)
//   aux13            the placement parameter (foot only)
//   ofs_z            the depth offset from the block below
//   link (owner)     the block below (the foot: its map layer)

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

void tower_set_up(object_main& e) {
  const bool foot = e.seg_index() == 0;
  e.name = "TK_ST_02_039";
  e.proj_mode = 1;
  e.STATE = LIVE;
  if (foot) {
    e.SCALE = 1.25f;
    e.hit_flags = 0;
  } else {
    e.hit_flags = 4;
  }
  e.hit_r = 192.0f * e.SCALE;
  e.sheet = enemy_stage_sheet(e, COMMON_SHEET);
  set_hp(e, BLOCK_HP);
  e.register_shadow();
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
  seg_split(e) = h + 3;
  e.seg_count() = h + 7;
  e.seg_index() = 0;
  spawn_enemy_part(e, &e, TK_ST_02_039, 0);
}

void tower_live(object_main& e) {
  e.CNT += 1;
  e.rot = e.ANGLE + pi_f / 2.0f;
  fade_by_depth(e);
  const object_main* below = enemy_owner(e);
  const bool foot = e.seg_index() == 0;
  if (foot) {
    // The foot rides the ground.
    e.PROJ = proj_of(e.Z);
    e.Y += stage_yv(e);
    if (e.Y > e.PROJ * 976.0f) {
      e.set_object_state(GRAVE);
      return;
    }
  } else if (below != nullptr) {
    if (e.seg_index() == seg_split(e) + 1) {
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

void update_tower(object_main& e, const enemy_env&) {
  if (e.STATE == SET) tower_set_up(e);
  if (e.STATE == LIVE) tower_live(e);
  if (e.STATE == DEATH) e.set_object_state(GRAVE);  // blocks have no explosion
}

// ---- carrier TK_ST_02_040 ----
//
// Work fields:
//   ofs_x, ofs_y  the start point (the entry point on the play plane)
//   ofs_z         the depth offset (serial mod 128 x 0.001)
//   FT1           the speed cap handed to the steering
//   turn          the heading that the steering turns (ANGLE is only the facing)
//   push_step     push strength; GROUP the group id its pods share

constexpr int CARRIER_RISE = 0, CARRIER_HOVER = 1, CARRIER_LEAVE = 2;

void carrier_set_up(object_main& e) {
  e.name = "TK_ST_02_040";
  e.main_aux16 = 5;
  e.proj_mode = 1;
  e.STATE = LIVE;
  e.hit_r = 110.0f;
  e.hit_flags = 0;
  e.sheet = enemy_stage_sheet(e, COMMON_SHEET);
  e.sheet_row = 7;
  e.anim_frame = 0;
  e.ofs_z = static_cast<float>(e.ID % 128) * 0.001f;
  const object_chr* carrier = enemy_carrier(e);
  const float p = proj_of(carrier != nullptr ? carrier->Z : e.Z);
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
  set_hp(e, enemy_hp_bonus(e, 1200) + 1000);
  e.score_value = 10000;
  set_drops(e, 4, 4, 1);
  e.explosion_sound = SE_BOMB_02;
  e.push_step = 1.0f;
  e.gauge_value = 5;
  spawn_enemy_part(e, &e, TK_ST_02_041, 0);
  spawn_enemy_part(e, &e, TK_ST_02_041, 1);
  attach_zako_gauge(e);
  e.register_shadow();
  e.ZV = 0.0f;
  e.FT1 = 8.0f;
  e.SPEED = 8.0f;
  e.turn = angle_to(e.X, e.Y, e.ofs_x, e.ofs_y);
}

void carrier_live(object_main& e, const enemy_env& env) {
  fade_by_depth(e);
  const float tx = e.ofs_x + 8.0f * sign_f(-e.ofs_x);
  if (e.MODE == CARRIER_RISE) {
    e.CNT += 1;
    ease(e.FT1, 16.0f, 0.1f);
    const float ty = e.CNT < 120 ? 320.0f : -320.0f;
    steer(e, tx, ty, 0.1f, 2.0f, e.FT1, 0.5f, 0.3f, 128.0f, 0.9f);
    const float t = screen_depth + 16.0f + e.ofs_z;
    if (e.CNT >= 121) {
      e.ZV = clamp_f(-8.0f, e.ZV + clamp_f(-0.5f, t - e.Z, 0.5f), 8.0f);
      if (t > e.Z) e.ZV = 0.0f;
      if (fabs_f(t - e.Z) < 64.0f) e.ZV *= 0.9f;
    }
    e.Z += e.ZV;
    if (e.CNT >= 121 && fabs_f(t - e.Z) < 8.0f) {
      e.CNT = 0;
      e.MODE = CARRIER_HOVER;
      e.ZV = 0.0f;
      e.Z = t;
      e.hit_flags = 1;
    }
  } else if (e.MODE == CARRIER_HOVER) {
    e.CNT += 1;
    ease(e.FT1, 4.0f, 0.1f);
    const float ty = static_cast<float>(((e.CNT / 100) % 2) * 32 - 256);
    steer(e, tx, ty, 0.1f, 2.0f, e.FT1, 0.5f, 0.3f, 128.0f, 0.9f);
    if (e.CNT > (env.R / 10) * 60 + 360) {
      e.CNT = 0;
      e.MODE = CARRIER_LEAVE;
    }
  } else if (e.MODE == CARRIER_LEAVE) {
    e.CNT += 1;
    e.ANGLE = turn_toward_angle(e.ANGLE, pi_f / 2.0f, 0.01f);
    ease(e.FT1, 16.0f, 0.1f);
    steer(e, tx, 2560.0f, 0.1f, 2.0f, e.FT1, 0.5f, 0.3f);
    if (fabs_f(e.X) > 1524.0f || fabs_f(e.Y) > 1024.0f) {
      e.set_object_state(GRAVE);
      return;
    }
  }
  e.rot = e.ANGLE + pi_f / 2.0f;
  push_apart_enemies(e);
  e.X += e.XV;
  e.Y += e.YV;
}

void update_carrier(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) carrier_set_up(e);
  if (e.STATE == LIVE) carrier_live(e, env);
  if (e.STATE == DEATH) {
    explode_enemy(e, make_explosion(20, 0.0f, 1, 0, 0, 4));
    fire_revenge_bullets(e, 1);
  }
}

// ---- pod TK_ST_02_041 ----
//
// Work fields:
//   flip_x        side (index mod 2); side_sign is s
//   FT1           ring turn: + 0.3 a volley, mirrored by s
//   fire_counter  the volley counter from the carrier's hover on
//   turn, FT4     break-off direction and spin rate (MODE 99)
//   link (owner)  the carrier

constexpr int POD_BROKEN = 99;

void pod_fire(object_main& e, const enemy_env& env) {
  const int a = 24 - (env.R * 16) / 100 - env.H * 4;
  const int q = a + 2;
  const int fc = e.fire_counter;
  const float s = side_sign(e);
  float off = 0.0f;
  float dist = 0.0f;
  mirrored_offset(s, -22.0f, 17.0f, off, dist);
  if (shot_sign_due(fc, q)) show_shot_sign(e, off, dist, a, 3.0f);
  if (fc % q == a) {
    e.FT1 = wrap_angle(e.FT1 + 0.3f);
    if (in_view(e, e.X, e.Y, 256.0f)) {
      sound(e, SE_SHOT_DON);
      grid_volley v;
      muzzle_point(e, off, dist, v.x, v.y);
      v.ring = true;
      v.aim = e.ANGLE + e.FT1 * s;
      v.rows = env.R / 20 + env.H * 2 + 3;
      v.columns = env.R / 20 + 2;
      v.speed = 6.0f + static_cast<float>(env.R) * 0.15f + static_cast<float>(env.H * 4);
      v.speed_step = 1.0f;
      v.look = 1;
      fire_grid(e, v);
    }
  }
}

void update_pod(object_main& e, const enemy_env& env) {
  object_main* carrier = enemy_owner(e);
  if (e.STATE == SET) {
    e.name = "TK_ST_02_041";
    e.main_aux16 = 5;
    e.proj_mode = 1;
    e.STATE = LIVE;
    e.explosion_sound = SE_BOMB_01;
    e.gauge_value = 1;
    attach_zako_gauge(e);
    e.register_shadow();
    e.FT1 = 0.0f;
  }
  if (e.STATE == LIVE) {
    fade_by_depth(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    if (e.MODE == 0) {
      e.CNT += 1;
      if (carrier != nullptr && carrier->MODE != 0) {
        e.CNT = 0;
        e.MODE = 1;
        e.fire_counter = 0;
        e.hit_flags = 1;
      }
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
    if (e.MODE == POD_BROKEN) {
      e.CNT += 1;
      drift_broken_part(e, 0.1f);
      if (e.CNT >= 31) e.set_object_state(DEATH);
    }
    if (e.STATE == LIVE && (carrier == nullptr || carrier->STATE == GRAVE || carrier->STATE == EMPTY))
      e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) {
    explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 0));
    fire_revenge_bullets(e, 0);
  }
}

}  // namespace

void register_stage2_ground() {
  register_enemy_kind(TK_ST_02_039, update_tower);
  register_enemy_kind(TK_ST_02_040, update_carrier);
  register_enemy_kind(TK_ST_02_041, update_pod);
}
