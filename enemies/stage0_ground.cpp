// The ground enemies of the stage-0 set: they ride the map layer that placed them, are
// drawn at its depth and fire from points carried to the play plane. A bonus target,
// three turrets, a hatch that sends crawlers, the crawler, an emplacement and the small
// turret that crawlers and emplacements carry.
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_steer.h"
#include "enemies/stage1_enemies.h"
#include "enemies/stage_enemy_common.h"
#include "objects/efx.h"

using namespace stage_enemy;

namespace {

// The number of crawlers a hatch sends before it destroys itself, checked against FF2 in
// update_hatch.
constexpr int CRAWLERS_PER_HATCH = 5;

// Table for update_ground: hp is hp_base + hp_per_r * R plus the bonus from hp_ref, row is the
// sheet row, medals go to set_drops and kill_value to gauge_value.
struct ground_row {
  int spc;
  const char* name;
  int debris;
  float size;
  int row;
  int hp_base, hp_per_r, hp_ref;
  int score;
  int medals;
  int sound;
  int kill_value;
};

const ground_row rows[] = {
    {TK_ST_00_BONUS, "TK_ST_00_BONUS", 3, 48.0f, 2, 500, 0, 500, 3000, 0, SE_BOMB_00, 1},
    {TK_ST_00_TURRET_S, "TK_ST_00_TURRET_S", 4, 48.0f, 1, 300, 1, 300, 1000, 0, SE_BOMB_00, 1},
    {TK_ST_00_TURRET_M, "TK_ST_00_TURRET_M", 6, 70.0f, 8, 1200, 2, 1200, 3000, 1, SE_BOMB_01, 2},
    {TK_ST_00_TURRET_L, "TK_ST_00_TURRET_L", 6, 100.0f, 7, 2000, 3, 1500, 10000, 1, SE_BOMB_01, 3},
};

// Linear search by spc; a kind missing from rows gets nullptr, and update_ground then does nothing
// for it.
const ground_row* row_of(int spc) {
  for (const ground_row& r : rows)
    if (r.spc == spc) return &r;
  return nullptr;
}

// Bullet lifetime in frames, for example 620 at R = 100; hard_speed adds 4 per unit of H to every
// volley speed in this file.
int bullet_life(const enemy_env& env) { return env.R * 5 + 120; }
float hard_speed(const enemy_env& env) { return static_cast<float>(env.H * 4); }

const object_chr* carrier_of(const object_main& e) { return enemy_carrier(e); }
// Without a carrier, the depth is recovered by subtracting ofs_z from Z, so follow_carrier_depth
// leaves Z unchanged in that case.
float carrier_z(const object_main& e) {
  const object_chr* c = carrier_of(e);
  return c != nullptr ? c->Z : e.Z - e.ofs_z;
}
float carrier_yv(const object_main& e) {
  const object_chr* c = carrier_of(e);
  // A missing carrier adds no scroll, but carrier_dead then sends the rider to GRAVE in the same
  // frame.
  return c != nullptr ? c->YV : 0.0f;
}
// A carrier that is gone counts as dead: its riders leave with it.
bool carrier_dead(const object_main& e) {
  const object_chr* c = carrier_of(e);
  return c == nullptr || c->STATE == DEATH;
}

void follow_carrier_depth(object_main& e) {
  // Keeps the rider at ofs_z from its carrier's depth and refreshes PROJ, which scales every
  // screen-space limit below.
  e.Z = carrier_z(e) + e.ofs_z;
  e.PROJ = proj_of(e.Z);
}

void enemy_sheet_row(object_main& e, int row) {
  // The sheet comes from the parent; without a parent the enemy has no sheet.
  e.sheet = e.parent != nullptr ? e.parent->enemy_sheet : nullptr;
  e.sheet_row = row;
}

void ground_fade(object_main& e) { depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * 2.0f); }

// ---- the turrets' guns ----

void turret_s(object_main& e, const enemy_env& env) {
  // It counts toward its volleys only after Y passes -360 scaled by PROJ, so the cycle starts late
  // for this turret.
  if (e.Y > e.PROJ * -360.0f) e.fire_counter += 1;
  const int fc = e.fire_counter;
  const int interval = fire_interval(300, env.R, 220, env.H, 120);
  if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, 0.0f, 60, 8.0f);
  if (!volley_due(fc, interval, 60)) return;
  grid_volley v;
  // The volley origin is the turret's place carried to the play plane. If that point is not within
  // 64 of the view, the whole volley is dropped, but the counter keeps running.
  carry(e, e.X, e.Y, v.x, v.y);
  if (!in_view(e, v.x, v.y, 64.0f)) return;
  sound(e, SE_SHOT_GUN);
  v.aim = angle_to(v.x, v.y, env.player_x, env.player_y);
  // At R = 60, H = 1 this gives rows 2*2 + 2 + 1 = 7, columns 2 + 2 = 4, and speed 9 + 4 + 4 = 17.
  v.rows = env.R / 30 * 2 + env.H * 2 + 1;
  v.columns = env.R / 30 + 2;
  v.spread = 0.3f;
  v.speed = static_cast<float>(env.R) * 0.15f + 4.0f + hard_speed(env);
  v.delay_step = 4;
  v.look = 6;
  v.life = bullet_life(env);
  fire_grid(e, v);
}

void turret_m(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  // The interval shrinks with R and H but never drops below 31: R = 100, H = 1 gives 180 - 110 -
  // 60 = 10, which is clamped to 31.
  const int interval = clamp_int(31, 180 - env.R * 110 / 100 - env.H * 60, 65535);
  if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, 0.0f, 30, 10.0f);
  if (!volley_due(fc, interval, 30)) return;
  grid_volley v;
  carry(e, e.X, e.Y, v.x, v.y);
  if (!in_view(e, v.x, v.y, 8.0f)) return;
  sound(e, SE_SHOT_GUN);
  v.ring = true;
  // Turned by the direction from its own (uncarried) place.
  v.aim = angle_to(e.X, e.Y, env.player_x, env.player_y);
  v.rows = env.R / 20 + env.H * 4 + 7;
  v.columns = env.R / 40 + 2;
  v.speed = static_cast<float>(env.R) * 0.15f + 6.0f + hard_speed(env);
  v.delay_step = 4;
  v.look = 6;
  v.life = bullet_life(env);
  fire_grid(e, v);
}

void turret_l(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  // A fixed 14-frame cycle, whatever R and H are.
  constexpr int interval = 14;
  if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, 0.0f, 12, 2.0f);
  if (!volley_due(fc, interval, 12)) return;
  // FT1 advances 0.2 per volley even when that volley is then dropped out of view, so the fan
  // keeps turning.
  e.FT1 = wrap_angle(e.FT1 + 0.2f);
  float x = 0.0f;
  float y = 0.0f;
  carry(e, e.X, e.Y, x, y);
  if (!in_view(e, x, y, 128.0f)) return;
  sound(e, SE_SHOT_DON);
  const int n = env.R / 20 + env.H * 2 + 3;
  // Two mirrored fans about -pi/2. Within each fan, bullets spread 0.03 rad and gain 0.5 speed per
  // index; at R = 0, H = 0, n is 3, so six bullets per volley.
  for (const float s : {-1.0f, 1.0f}) {
    for (int i = 0; i < n; ++i) {
      const float fi = static_cast<float>(i);
      bullet_launch rec;
      rec.clear();
      rec.x = x;
      rec.y = y;
      rec.angle = s * (fi * 0.03f + e.FT1) - pi_f / 2.0f;
      rec.speed = fi * 0.5f + 8.0f + static_cast<float>(env.R) * 0.15f + hard_speed(env);
      rec.look = 6;
      // A failed launch (null) is skipped; a launched bullet gets its lifetime in tail2.
      if (object_main* b = launch_enemy_bullet(e, EB_NORMAL, rec)) b->tail2 = bullet_life(env);
    }
  }
}

// ---- the ground frame: bonus target and turrets ----

void update_ground(object_main& e, const enemy_env& env) {
  const ground_row* rp = row_of(e.SPC);
  if (rp == nullptr) return;
  const ground_row& r = *rp;
  if (e.STATE == SET) {
    e.name = r.name;
    e.proj_mode = 2;
    // STATE becomes LIVE here, so the LIVE block below also runs on this same frame.
    e.STATE = LIVE;
    follow_carrier_depth(e);
    e.ANGLE = pi_f / 2.0f;
    e.rot = pi_f / 2.0f + e.ANGLE;
    e.bright = 0.8f;
    attach_zako_gauge(e);
    e.main_aux16 = r.debris;
    e.hit_r = r.size;
    e.hit_flags = 2;
    enemy_sheet_row(e, r.row);
    set_hp(e, r.hp_base + r.hp_per_r * env.R + enemy_hp_bonus(e, r.hp_ref));
    e.score_value = r.score;
    set_drops(e, 0, 0, r.medals);
    e.explosion_sound = r.sound;
    e.gauge_value = r.kill_value;
  }
  if (e.STATE == LIVE) {
    follow_carrier_depth(e);
    // The bonus target never fires; it only counts frames.
    if (e.SPC == TK_ST_00_BONUS) {
      e.CNT += 1;
    } else if (e.MODE == 0) {
      // It arms once Y passes -296 scaled, and TURRET_L resets its fan angle FT1 at that moment.
      if (e.Y > e.PROJ * -296.0f) {
        e.MODE = 1;
        e.CNT = 0;
        if (e.SPC == TK_ST_00_TURRET_L) e.FT1 = 0.0f;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      if (e.SPC == TK_ST_00_TURRET_S) turret_s(e, env);
      if (e.SPC == TK_ST_00_TURRET_M) turret_m(e, env);
      if (e.SPC == TK_ST_00_TURRET_L) turret_l(e, env);
    }
    e.YV = carrier_yv(e);
    e.Y += e.YV;
    // Past 488 scaled, or when its carrier is gone, it leaves as GRAVE, skipping the DEATH block
    // and its explosion.
    if (e.Y > e.PROJ * 488.0f || carrier_dead(e)) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) {
    e.anim_frame = 1;
    // The wreck's Z is pushed 0.5 past its live offset from the carrier before the projection is
    // refreshed.
    e.Z = carrier_z(e) + e.ofs_z + 0.5f;
    e.PROJ = proj_of(e.Z);
    e.color_r = e.color_g = e.color_b = 1.0f;
    explode_enemy(e, make_explosion(20, e.PROJ * 488.0f, 1, 1, 0, 1));
  }
}

// ---- TK_ST_00_014: the hatch ----

void update_hatch(object_main& e, const enemy_env&) {
  if (e.STATE == SET) {
    e.STATE = LIVE;
    e.proj_mode = 2;
    e.hit_flags = 0;
    e.sheet_row = -1;
    // aux13 of 255 counts as 0. The low four bits pick one of 16 directions in pi/8 steps, odd
    // ones taking the next even step less 0.463 (dir 1 gives pi/4 - 0.463). The next four bits
    // (FF1) set the opening Y to FF1 * 64 - 360, scaled.
    const int param = e.aux13 == 255 ? 0 : e.aux13;
    const int dir = param % 16;
    e.ANGLE = (dir % 2 == 1) ? static_cast<float>(dir + 1) * pi_f / 8.0f - 0.463f
                             : static_cast<float>(dir) * pi_f / 8.0f;
    e.rot = pi_f / 2.0f + e.ANGLE;
    e.FF1 = (param / 16) % 16;
    // ofs_z lies between -1 and about -1.0127 depending on ID, so overlapping hatches get distinct
    // depths.
    e.ofs_z = -static_cast<float>(e.ID % 128) * 0.0001f - 1.0f;
    e.Z = carrier_z(e) + e.ofs_z;
    e.PROJ = proj_of(e.Z);
    e.hit_r = 24.0f * e.PROJ;
    // Very high hp with hit_flags 0 and no score or drops.
    set_hp(e, 100000);
    e.score_value = 0;
    set_drops(e, 0, 0);
    e.explosion_sound = SE_BOMB_00;
  }
  if (e.STATE == LIVE) {
    e.PROJ = proj_of(e.Z);
    if (e.MODE == 0) {
      e.CNT += 1;
      // It goes straight from mode 0 to mode 2 once its opening Y is passed.
      if (e.Y > static_cast<float>(e.FF1 * 64 - 360) * e.PROJ) {
        e.CNT = 0;
        e.MODE = 2;
      }
    } else if (e.MODE == 2) {
      e.CNT += 1;
      // A crawler is sent on CNT 1, 61, 121 and so on. FF2 counts tries even when the spawn
      // returns nullptr, so the fifth try (CNT 241) ends the hatch either way.
      if (e.CNT % 60 == 1) {
        spawn_enemy_part(e, &e, TK_ST_00_015, 0);
        e.FF2 += 1;
      }
      if (e.FF2 >= CRAWLERS_PER_HATCH) e.set_object_state(DEATH);
    }
    // This is rechecked because the spawn count may have just moved it to DEATH.
    if (e.STATE == LIVE) {
      e.YV = carrier_yv(e);
      e.Y += e.YV;
      if (e.Y > e.PROJ * 488.0f || carrier_dead(e)) e.set_object_state(GRAVE);
    }
  }
  if (e.STATE == DEATH) {
    // Here DEATH only counts seven frames to GRAVE; no explosion is made.
    e.CNT += 1;
    if (e.CNT >= 7) e.set_object_state(GRAVE);
  }
}

// ---- turret watch of crawlers and emplacements ----

object_main* turret_of(object_main& e) {
  // The carrier's first next_parts entry; an empty list means no turret.
  return e.next_parts().empty() ? nullptr : e.next_parts()[0].main();
}

// Makes the small turret; without one (full pool) the carrier counts as bare at once.
void mount_turret(object_main& e) {
  // The slot is made first as null, so the list has its entry even if the spawn fails.
  e.next_parts().assign(1, work_value(nullptr));
  object_main* t = spawn_enemy_part(e, &e, TK_ST_00_016, 0);
  e.FF3 = 0;
  if (t != nullptr) {
    e.next_parts()[0] = work_value(static_cast<object_chr*>(t));
  } else {
    // FF3 = 1 marks the carrier as bare, and its hit_flags go to 2.
    e.FF3 = 1;
    e.hit_flags = 2;
  }
}

void watch_turret(object_main& e) {
  // Once FF3 is 1, the check is skipped for good.
  if (e.FF3 != 0) return;
  const object_main* t = turret_of(e);
  if (is_dead_or_gone(t)) {
    e.FF3 = 1;
    e.hit_flags = 2;
  }
}

void carried_wreck(object_main& e, int fall_frames) {
  // The 0.8 push applies only on the frame where MODE is 1 and CNT is 1. fall_frames is 20 for the
  // crawler and 60 for the emplacement.
  if (e.MODE == 1 && e.CNT == 1) e.Z += 0.8f;
  e.anim_frame = 1;
  e.PROJ = proj_of(e.Z);
  e.color_r = e.color_g = e.color_b = 1.0f;
  explode_enemy(e, make_explosion(fall_frames, e.PROJ * 424.0f, 1, 1, 0, 1));
}

// ---- TK_ST_00_015: the crawler ----

void update_crawler(object_main& e, const enemy_env&) {
  if (e.STATE == SET) {
    e.STATE = LIVE;
    e.proj_mode = 2;
    e.PROJ = proj_of(e.Z);
    e.hit_r = 32.0f * e.PROJ;
    enemy_sheet_row(e, 3);
    // ofs_x and ofs_y carry the path; X and Y are that path plus a 3-unit jitter.
    e.ofs_x = e.X;
    e.ofs_y = e.Y;
    e.gauge_value = 1;
    attach_zako_gauge(e);
    e.SPEED = 5.0f;
    e.hit_flags = 0;
    mount_turret(e);
    e.FT1 = 0.0f;
  }
  if (e.STATE == LIVE) {
    e.rot = pi_f / 2.0f + e.ANGLE;
    ground_fade(e);
    watch_turret(e);
    // Mode 0 lasts one frame, so a carried small turret sees the crawler in MODE 1 at once.
    if (e.MODE == 0) e.MODE = 1;
    if (e.MODE == 1) e.CNT += 1;
    e.PROJ = proj_of(e.Z);
    e.XV = fcos(e.ANGLE) * e.SPEED;
    e.YV = fsin(e.ANGLE) * e.SPEED;
    e.ofs_x += e.XV;
    // The path moves along ANGLE at speed 5, plus the carrier's scroll in Y.
    e.ofs_y += e.YV + carrier_yv(e);
    // Every third frame, the jitter picks one of eight directions in pi/4 steps.
    if (e.CNT % 3 == 0) e.FT1 = static_cast<float>(rnd::rand() % 8) * pi_f / 4.0f;
    e.X = e.ofs_x + 3.0f * fcos(e.FT1);
    e.Y = e.ofs_y + 3.0f * fsin(e.FT1);
    // The bounds are 1088 by 872 scaled by PROJ; leaving them or losing the carrier ends the
    // crawler as GRAVE.
    if (fabs_f(e.X) > e.PROJ * 1088.0f || fabs_f(e.Y) > e.PROJ * 872.0f || carrier_dead(e))
      e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) carried_wreck(e, 20);
}

// ---- TK_ST_00_017: the emplacement ----

void update_emplacement(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    e.STATE = LIVE;
    e.proj_mode = 2;
    e.hit_r = 48.0f;
    e.hit_flags = 2;
    enemy_sheet_row(e, 3);
    follow_carrier_depth(e);
    e.ANGLE = pi_f / 2.0f;
    e.rot = pi_f;
    // At R = 100, hp is 700 plus the bonus from the 500 reference.
    set_hp(e, 500 + 2 * env.R + enemy_hp_bonus(e, 500));
    e.score_value = 5000;
    set_drops(e, 1, 1);
    e.explosion_sound = SE_BOMB_00;
    mount_turret(e);
    e.gauge_value = 1;
    attach_zako_gauge(e);
  }
  if (e.STATE == LIVE) {
    follow_carrier_depth(e);
    e.rot = pi_f / 2.0f + e.ANGLE;
    ground_fade(e);
    watch_turret(e);
    if (e.MODE == 0) {
      // MODE 1 starts once Y passes -328 scaled; its small turret waits for this before it wakes.
      if (e.Y > e.PROJ * -328.0f) {
        e.CNT = 0;
        e.MODE = 1;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
    }
    e.YV = carrier_yv(e);
    e.Y += e.YV;
    if (e.Y > e.PROJ * 488.0f || carrier_dead(e)) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) carried_wreck(e, 60);
}

// ---- TK_ST_00_016: the small turret ----

void update_small_turret(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    e.STATE = LIVE;
    e.proj_mode = 2;
    e.gauge_value = 1;
    attach_zako_gauge(e);
    e.SPEED = 0.0f;
    e.hit_flags = 0;
  }
  if (e.STATE == LIVE) {
    object_main* owner = enemy_owner(e);
    e.rot = pi_f / 2.0f + e.ANGLE;
    ground_fade(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      // It needs at least 61 frames and an owner in MODE 1 or above. fire_counter starts at -20,
      // so the first 20 counted frames bring it only to 0.
      if (e.CNT >= 61 && owner != nullptr && owner->MODE >= 1) {
        e.MODE = 1;
        e.CNT = 0;
        e.FF2 = 0;
        e.SPEED = 4.0f;
        e.hit_flags = 2;
        e.fire_counter = -20;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      e.fire_counter += 1;
      const int fc = e.fire_counter;
      // Three frames shorter per 10 of R: R = 100 gives 90.
      const int interval = 120 - (env.R / 10) * 3;
      const float d = e.PROJ * 48.0f;
      const int residue = fc % interval;
      // Aiming stops for residues 50 to 92, so the aim holds through the sign and the shots.
      // Elsewhere it turns at most 0.03 toward the player from its carried point.
      if (!(residue >= 50 && residue <= 92)) {
        float cx = 0.0f;
        float cy = 0.0f;
        carry(e, e.X, e.Y, cx, cy);
        e.ANGLE = turn_toward_point(e.ANGLE, cx, cy, env.player_x, env.player_y, 0.03f);
      }
      if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, d, 60, 4.0f);
      // Shots need a residue of 61 to 91 and fc % 20 == 1: with interval 120, the first cycle
      // fires at fc 61 and 81, but not at 101.
      if (fc >= 1 && residue > 60 && residue < 92 && fc % 20 == 1) {
        float cx = 0.0f;
        float cy = 0.0f;
        carry(e, e.X, e.Y, cx, cy);
        if (in_view(e, cx, cy, 64.0f)) {
          grid_volley v;
          float mx = 0.0f;
          float my = 0.0f;
          // The muzzle is offset (0, d) from the turret, with d = 48 scaled, and then carried to
          // the play plane.
          muzzle_point(e, 0.0f, d, mx, my);
          carry(e, mx, my, v.x, v.y);
          sound(e, SE_SHOT_GUN);
          v.aim = e.ANGLE;
          v.rows = env.R / 65 * 2 + env.H * 2 + 1;
          v.columns = env.R / 40 + 1;
          v.spread = 0.4f;
          v.speed = static_cast<float>(env.R) * 0.15f + 5.0f + hard_speed(env);
          v.delay_step = env.R / 30 + 2;
          v.look = 4;
          v.life = bullet_life(env);
          fire_grid(e, v);
        }
      }
    }
    e.PROJ = proj_of(e.Z);
    if (owner != nullptr) {
      // It sits 16 along its own aim and 25 opposite its owner's facing, both scaled, so it rides
      // the carrier while turning freely.
      e.X = owner->X + (16.0f * fcos(e.ANGLE) + 25.0f * fcos(owner->ANGLE + pi_f)) * e.PROJ;
      e.Y = owner->Y + (16.0f * fsin(e.ANGLE) + 25.0f * fsin(owner->ANGLE + pi_f)) * e.PROJ;
      e.Z = owner->Z + e.ofs_z;
    }
    // A dead or missing owner removes it as GRAVE, skipping the explosion and the revenge bullets.
    if (is_dead_or_gone(owner)) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) {
    e.PROJ = proj_of(e.Z);
    e.color_r = e.color_g = e.color_b = 1.0f;
    explode_enemy(e, make_explosion(20, e.PROJ * 424.0f, 1, 0, 0, 0));
    // Unlike the crawler and emplacement wrecks, its own death also fires revenge bullets.
    fire_revenge_bullets(e, 0);
  }
}

}  // namespace

void register_stage0_ground() {
  // Every row of the ground table shares update_ground; the hatch, crawler, emplacement and small
  // turret each get their own updater.
  for (const ground_row& r : rows) register_enemy_kind(r.spc, update_ground);
  register_enemy_kind(TK_ST_00_014, update_hatch);
  register_enemy_kind(TK_ST_00_015, update_crawler);
  register_enemy_kind(TK_ST_00_017, update_emplacement);
  register_enemy_kind(TK_ST_00_016, update_small_turret);
}
