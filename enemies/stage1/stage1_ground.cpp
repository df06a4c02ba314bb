// The ground enemies of stage 1: they ride the map layer that placed them, are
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
#include "enemies/enemy_kit.h"
#include "enemies/stage1/stage1_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

// The hatch stops sending at this count and goes to DEATH. It sends one crawler each time CNT % 60
// == 1 (CNT 1, 61, 121, 181, 241), so the fifth comes at CNT 241.
constexpr int CRAWLERS_PER_HATCH = 5;

// The bonus target and the three turrets share one behaviour.
const enemy_row stage1_ground_rows[] = {
    {.spc = TK_ST_00_BONUS, .name = "TK_ST_00_BONUS", .proj_mode = 2, .size = 48.0f,
     .hit_flags = 2, .debris = 3, .sheet = sheet_from::enemy, .sheet_row = 2, .hp = 500,
     .hp_ref = 500, .score = 3000, .hearts = 0, .explosion_sound = SE_BOMB_00, .kill_value = 1,
     .gauge = gauge_from::zako},
    {.spc = TK_ST_00_TURRET_S, .name = "TK_ST_00_TURRET_S", .proj_mode = 2, .size = 48.0f,
     .hit_flags = 2, .debris = 4, .sheet = sheet_from::enemy, .sheet_row = 1, .hp = 300,
     .hp_per_r = 1, .hp_ref = 300, .score = 1000, .hearts = 0, .explosion_sound = SE_BOMB_00,
     .kill_value = 1, .gauge = gauge_from::zako},
    {.spc = TK_ST_00_TURRET_M, .name = "TK_ST_00_TURRET_M", .proj_mode = 2, .size = 70.0f,
     .hit_flags = 2, .debris = 6, .sheet = sheet_from::enemy, .sheet_row = 8, .hp = 1200,
     .hp_per_r = 2, .hp_ref = 1200, .score = 3000, .hearts = 0, .medals = 1,
     .explosion_sound = SE_BOMB_01, .kill_value = 2, .gauge = gauge_from::zako},
    {.spc = TK_ST_00_TURRET_L, .name = "TK_ST_00_TURRET_L", .proj_mode = 2, .size = 100.0f,
     .hit_flags = 2, .debris = 6, .sheet = sheet_from::enemy, .sheet_row = 7, .hp = 2000,
     .hp_per_r = 3, .hp_ref = 1500, .score = 10000, .hearts = 0, .medals = 1,
     .explosion_sound = SE_BOMB_01, .kill_value = 3, .gauge = gauge_from::zako},
    {.spc = TK_ST_00_014, .proj_mode = 2, .size = 24.0f, .size_at_depth = true, .hit_flags = 0,
     .hp = 100000, .score = 0, .hearts = 0, .explosion_sound = SE_BOMB_00},
    {.spc = TK_ST_00_015, .proj_mode = 2, .size = 32.0f, .size_at_depth = true, .hit_flags = 0,
     .sheet = sheet_from::enemy, .sheet_row = 3, .kill_value = 1, .gauge = gauge_from::zako},
    // Its gauge comes after its turret (see update_emplacement).
    {.spc = TK_ST_00_017, .proj_mode = 2, .size = 48.0f, .hit_flags = 2,
     .sheet = sheet_from::enemy, .sheet_row = 3, .hp = 500, .hp_per_r = 2, .hp_ref = 500,
     .score = 5000, .hearts = 1, .coins = 1, .explosion_sound = SE_BOMB_00, .kill_value = 1},
    {.spc = TK_ST_00_016, .proj_mode = 2, .hit_flags = 0, .kill_value = 1,
     .gauge = gauge_from::zako},
};

// ---- the turrets' guns ----

// Work fields of the large turret.
struct stage1_ground_turret_l_work {
  // It is reset to 0 when the large turret leaves MODE 0, so each turret starts its fans from the
  // same line.
  float& sweep;  // FT1: the turn of its two mirrored fans, 0.2 more each volley
  explicit stage1_ground_turret_l_work(object_main& e) : sweep(e.FT1) {}
};

// Fires a fan of rows by columns aimed at the player. It returns early when no volley is due or
// when volley_from_carried_place gives false, so sound and bullets come only together.
void turret_s(object_main& e, const enemy_env& env) {
  // The counter runs only once its y is past -360 scaled by PROJ, so a turret still above that
  // line builds up no time toward its first volley.
  if (e.Y > e.PROJ * -360.0f) e.fire_counter += 1;
  const int interval = fire_interval(300, env.R, 220, env.H, 120);
  if (!signed_volley_due(e, interval, 0.0f, 60, 8.0f)) return;
  volley_plan v;
  if (!volley_from_carried_place(e, v, 64.0f, SE_SHOT_GUN)) return;
  // Aims from the carried muzzle point (v.x, v.y), not from its own place as turret_m does.
  v.aim = angle_to(v.x, v.y, env.player_x, env.player_y);
  // Integer division makes the counts step: R=60, H=1 gives 60/30*2+2+1 = 7 rows and 60/30+2 = 4
  // columns; R=59 gives 5 rows and 3 columns.
  v.rows = env.R / 30 * 2 + env.H * 2 + 1;
  v.columns = env.R / 30 + 2;
  v.spread = 0.3f;
  v.speed = static_cast<float>(env.R) * 0.15f + 4.0f + hard_speed(env);
  v.delay_step = 4;
  v.look = 6;
  v.life = bullet_life(env);
  fire_volley(e, v);
}

void turret_m(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  // clamp_int takes low, value, high as clamp_f does below, so the interval never drops under 31:
  // R=100, H=1 gives 180-110-60 = 10, raised to 31; R=0, H=0 gives 180.
  const int interval = clamp_int(31, 180 - env.R * 110 / 100 - env.H * 60, 65535);
  if (!signed_volley_due(e, interval, 0.0f, 30, 10.0f)) return;
  volley_plan v;
  if (!volley_from_carried_place(e, v, 8.0f, SE_SHOT_GUN)) return;
  // A ring, so there is no spread. v.aim only turns the ring.
  v.ring = true;
  // Turned by the direction from its own (uncarried) place.
  v.aim = angle_to(e.X, e.Y, env.player_x, env.player_y);
  // R=40, H=0 gives 40/20+0+7 = 9 rows.
  v.rows = env.R / 20 + env.H * 4 + 7;
  v.columns = env.R / 40 + 2;
  v.speed = static_cast<float>(env.R) * 0.15f + 6.0f + hard_speed(env);
  v.delay_step = 4;
  v.look = 6;
  v.life = bullet_life(env);
  fire_volley(e, v);
}

// Every 14 frames it fires two mirrored fans of n shots. Each fan is set about -pi/2 by
// s*(i*0.03+sweep), and each later shot is 0.5 faster, so a fan stretches out along its line.
void turret_l(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  constexpr int interval = 14;
  if (!signed_volley_due(e, interval, 0.0f, 12, 2.0f)) return;
  stage1_ground_turret_l_work w(e);
  // The sweep moves on before the view check, so it keeps turning even on volleys skipped off
  // view.
  w.sweep = wrap_angle(w.sweep + 0.2f);
  float x = 0.0f;
  float y = 0.0f;
  carry(e, e.X, e.Y, x, y);
  if (!in_view(e, x, y, 128.0f)) return;
  sound(e, SE_SHOT_DON);
  // R=40, H=1 gives 2+2+3 = 7 shots a side, 14 in all.
  const int n = env.R / 20 + env.H * 2 + 3;
  for (const float s : {-1.0f, 1.0f}) {
    for (int i = 0; i < n; ++i) {
      const float fi = static_cast<float>(i);
      const float angle = s * (fi * 0.03f + w.sweep) - pi_f / 2.0f;
      const float speed = fi * 0.5f + 8.0f + static_cast<float>(env.R) * 0.15f + hard_speed(env);
      // fire_one can return null; the bullet's life is set only when a bullet was made.
      if (object_main* b = fire_one(e, EB_NORMAL, x, y, angle, speed, 0, 6))
        b->tail2 = bullet_life(env);
    }
  }
}

// ---- the ground frame: bonus target and turrets ----

void update_ground(object_main& e, const enemy_env& env) {
  // Angle, rot and brightness are set before set_up_enemy reads the row.
  if (e.STATE == SET) {
    follow_carrier_depth(e);
    e.ANGLE = pi_f / 2.0f;
    e.rot = pi_f / 2.0f + e.ANGLE;
    e.bright = 0.8f;
    set_up_enemy(e, env, stage1_ground_rows);
  }
  if (e.STATE == LIVE) {
    follow_carrier_depth(e);
    // The bonus target only counts frames: it never leaves MODE 0 and never fires.
    if (e.SPC == TK_ST_00_BONUS) {
      e.CNT += 1;
    } else if (e.MODE == 0) {
      // The turrets wake once their y passes -296 scaled by PROJ, and from then on they fire each
      // frame through their gun.
      if (e.Y > e.PROJ * -296.0f) {
        e.MODE = 1;
        e.CNT = 0;
        if (e.SPC == TK_ST_00_TURRET_L) stage1_ground_turret_l_work(e).sweep = 0.0f;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      if (e.SPC == TK_ST_00_TURRET_S) turret_s(e, env);
      if (e.SPC == TK_ST_00_TURRET_M) turret_m(e, env);
      if (e.SPC == TK_ST_00_TURRET_L) turret_l(e, env);
    }
    // It moves with its map layer in every mode, including the waiting one.
    ride_carrier_down(e);
  }
  if (e.STATE == DEATH) carried_turret_wreck(e, 1, 1);
}

// ---- TK_ST_00_014: the hatch ----

// Work fields of the hatch.
struct stage1_ground_hatch_work {
  int& open_row;  // FF1: it opens when it is this many map rows (64) below the view's top
  int& sent;      // FF2: crawlers sent so far
  explicit stage1_ground_hatch_work(object_main& e) : open_row(e.FF1), sent(e.FF2) {}
};

void update_stage1_ground_hatch(object_main& e, const enemy_env& env) {
  stage1_ground_hatch_work w(e);
  if (e.STATE == SET) {
    e.sheet_row = -1;
    // aux13 packs two fields, and 255 counts as 0. The low 4 bits pick a direction: even dir gives
    // dir*pi/8, odd dir gives (dir+1)*pi/8 - 0.463. For example 35 gives dir 3, so ANGLE = pi/2 -
    // 0.463 ≈ 1.108, and open_row 2, so it opens when Y > (128-360)*PROJ = -232*PROJ.
    const int param = e.aux13 == 255 ? 0 : e.aux13;
    const int dir = param % 16;
    e.ANGLE = (dir % 2 == 1) ? static_cast<float>(dir + 1) * pi_f / 8.0f - 0.463f
                             : static_cast<float>(dir) * pi_f / 8.0f;
    e.rot = pi_f / 2.0f + e.ANGLE;
    w.open_row = (param / 16) % 16;
    // Each hatch sits 1 in front of its carrier, with a further step of ID % 128 * 0.0001, so
    // hatches of different IDs do not share a depth.
    e.ofs_z = -static_cast<float>(e.ID % 128) * 0.0001f - 1.0f;
    e.Z = carrier_z(e) + e.ofs_z;
    e.PROJ = proj_of(e.Z);
    set_up_enemy(e, env, stage1_ground_rows);
  }
  if (e.STATE == LIVE) {
    e.PROJ = proj_of(e.Z);
    if (e.MODE == 0) {
      e.CNT += 1;
      // It goes straight to MODE 2; there is no MODE 1 for the hatch.
      if (e.Y > static_cast<float>(w.open_row * 64 - 360) * e.PROJ) start_mode(e, 2);
    } else if (e.MODE == 2) {
      e.CNT += 1;
      if (e.CNT % 60 == 1) {
        spawn_enemy_part(e, &e, TK_ST_00_015, 0);
        w.sent += 1;
      }
      if (w.sent >= CRAWLERS_PER_HATCH) e.set_object_state(DEATH);
    }
    // Checked again because the count above may have just set DEATH; a dying hatch is not moved.
    if (e.STATE == LIVE) ride_carrier_down(e);
  }
  if (e.STATE == DEATH) vanish_after(e, 7);
}

// ---- turret watch of crawlers and emplacements ----

// Work fields of a carrier of the small turret (crawler and emplacement).
struct turret_carrier_work {
  int& bare;                          // FF3: 1 once its turret is gone (then it takes hits)
  std::vector<work_value>& turret;    // plist1[0]: its small turret
  explicit turret_carrier_work(object_main& e) : bare(e.FF3), turret(e.next_parts()) {}
  // Null when the list is empty or when it holds the null placeholder.
  object_main* turret_object() const { return turret.empty() ? nullptr : turret[0].main(); }
};

// Makes the small turret; without one (full pool) the carrier counts as bare at once.
void mount_turret(object_main& e) {
  turret_carrier_work w(e);
  // A single null slot first, so turret[0] exists even when the spawn fails.
  w.turret.assign(1, work_value(nullptr));
  object_main* t = spawn_enemy_part(e, &e, TK_ST_00_016, 0);
  w.bare = 0;
  if (t != nullptr) {
    w.turret[0] = work_value(static_cast<object_chr*>(t));
  } else {
    w.bare = 1;
    // A crawler's row gives hit_flags 0, so a crawler takes hits only once this or watch_turret
    // sets 2.
    e.hit_flags = 2;
  }
}

void watch_turret(object_main& e) {
  turret_carrier_work w(e);
  // Once bare it stays bare; the turret is not looked up again.
  if (w.bare != 0) return;
  if (is_dead_or_gone(w.turret_object())) {
    w.bare = 1;
    e.hit_flags = 2;
  }
}

void carried_wreck(object_main& e, int fall_frames) {
  // Only when MODE is 1 and CNT is 1 is the wreck pushed 0.8 deeper. The rest runs on every death
  // frame, and the explosion is scaled by the depth's PROJ.
  if (e.MODE == 1 && e.CNT == 1) e.Z += 0.8f;
  e.anim_frame = 1;
  e.PROJ = proj_of(e.Z);
  e.color_r = e.color_g = e.color_b = 1.0f;
  explode_enemy(e, make_explosion(fall_frames, e.PROJ * 424.0f, 1, 1, 0, 1));
}

// ---- TK_ST_00_015: the crawler ----

// Work fields of the crawler (besides those of a turret carrier).
struct crawler_work {
  // One of eight directions, k*pi/4 for k in 0..7, giving a 3-unit shake about the path.
  float& jitter;  // FT1: the direction of its shake, drawn every third frame
  explicit crawler_work(object_main& e) : jitter(e.FT1) {}
};

// ofs_x and ofs_y hold its unshaken path, which moves at SPEED 5 along ANGLE plus the carrier's y
// speed. X and Y are that path plus the shake.
void update_crawler(object_main& e, const enemy_env& env) {
  crawler_work w(e);
  if (e.STATE == SET) {
    e.PROJ = proj_of(e.Z);
    e.ofs_x = e.X;
    e.ofs_y = e.Y;
    set_up_enemy(e, env, stage1_ground_rows);
    e.SPEED = 5.0f;
    mount_turret(e);
    w.jitter = 0.0f;
  }
  if (e.STATE == LIVE) {
    e.rot = pi_f / 2.0f + e.ANGLE;
    fade_by_depth(e);
    watch_turret(e);
    // MODE 1 from the first live frame: its small turret waits only its own 61 frames before it
    // wakes.
    if (e.MODE == 0) e.MODE = 1;
    if (e.MODE == 1) e.CNT += 1;
    e.PROJ = proj_of(e.Z);
    e.XV = fcos(e.ANGLE) * e.SPEED;
    e.YV = fsin(e.ANGLE) * e.SPEED;
    e.ofs_x += e.XV;
    e.ofs_y += e.YV + carrier_yv(e);
    if (e.CNT % 3 == 0) w.jitter = static_cast<float>(rnd::rand() % 8) * pi_f / 4.0f;
    e.X = e.ofs_x + 3.0f * fcos(w.jitter);
    e.Y = e.ofs_y + 3.0f * fsin(w.jitter);
    // It leaves when past 1088*PROJ in x or 872*PROJ in y, or when its carrier is dead.
    if (fabs_f(e.X) > e.PROJ * 1088.0f || fabs_f(e.Y) > e.PROJ * 872.0f || carrier_dead(e))
      e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) carried_wreck(e, 20);
}

// ---- TK_ST_00_017: the emplacement ----

void update_emplacement(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    follow_carrier_depth(e);
    e.ANGLE = pi_f / 2.0f;
    e.rot = pi_f;
    set_up_enemy(e, env, stage1_ground_rows);
    mount_turret(e);
    attach_zako_gauge(e);
  }
  if (e.STATE == LIVE) {
    follow_carrier_depth(e);
    e.rot = pi_f / 2.0f + e.ANGLE;
    fade_by_depth(e);
    watch_turret(e);
    if (e.MODE == 0) {
      // Its small turret cannot wake until this MODE 1 starts, at a y past -328 scaled by PROJ.
      if (e.Y > e.PROJ * -328.0f) start_mode(e, 1);
    } else if (e.MODE == 1) {
      e.CNT += 1;
    }
    ride_carrier_down(e);
  }
  if (e.STATE == DEATH) carried_wreck(e, 60);
}

// ---- TK_ST_00_016: the small turret ----

// Work fields of the small turret.
struct small_turret_work {
  int& woken;  // FF2: cleared when it wakes (nothing reads it)
  explicit small_turret_work(object_main& e) : woken(e.FF2) {}
};

// It waits in MODE 0 for at least 61 frames and until its owner is in MODE 1 or later. It then
// becomes hittable, and fire_counter -20 holds back the first cycle by 20 frames.
void update_small_turret(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage1_ground_rows);
    e.SPEED = 0.0f;
  }
  if (e.STATE == LIVE) {
    object_main* owner = enemy_owner(e);
    e.rot = pi_f / 2.0f + e.ANGLE;
    fade_by_depth(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      if (e.CNT >= 61 && owner != nullptr && owner->MODE >= 1) {
        e.MODE = 1;
        e.CNT = 0;
        small_turret_work(e).woken = 0;
        e.SPEED = 4.0f;
        e.hit_flags = 2;
        e.fire_counter = -20;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      e.fire_counter += 1;
      const int fc = e.fire_counter;
      // R=50 gives 120 - 5*3 = 105 frames a cycle.
      const int interval = 120 - (env.R / 10) * 3;
      const float d = e.PROJ * 48.0f;
      const int residue = fc % interval;
      // While the residue is 50..92 its aim is held, so the sign and the shots keep one line. At
      // other times it turns 0.03 a frame toward the player from its carried place.
      if (!(residue >= 50 && residue <= 92)) {
        float cx = 0.0f;
        float cy = 0.0f;
        carry(e, e.X, e.Y, cx, cy);
        e.ANGLE = turn_toward_point(e.ANGLE, cx, cy, env.player_x, env.player_y, 0.03f);
      }
      if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, d, 60, 4.0f);
      // Residues 61..91 span 31 frames, and fc % 20 == 1 falls in them once or twice, so each
      // cycle gives one or two volleys.
      if (fc >= 1 && residue > 60 && residue < 92 && fc % 20 == 1) {
        float cx = 0.0f;
        float cy = 0.0f;
        carry(e, e.X, e.Y, cx, cy);
        if (in_view(e, cx, cy, 64.0f)) {
          volley_plan v;
          carried_muzzle(e, 0.0f, d, v.x, v.y);
          sound(e, SE_SHOT_GUN);
          v.aim = e.ANGLE;
          v.rows = env.R / 65 * 2 + env.H * 2 + 1;
          v.columns = env.R / 40 + 1;
          v.spread = 0.4f;
          v.speed = static_cast<float>(env.R) * 0.15f + 5.0f + hard_speed(env);
          v.delay_step = env.R / 30 + 2;
          v.look = 4;
          v.life = bullet_life(env);
          fire_volley(e, v);
        }
      }
    }
    e.PROJ = proj_of(e.Z);
    if (owner != nullptr) {
      // It sits 16*PROJ out along its own ANGLE, from a point 25*PROJ behind the owner along
      // owner->ANGLE+pi.
      e.X = owner->X + (16.0f * fcos(e.ANGLE) + 25.0f * fcos(owner->ANGLE + pi_f)) * e.PROJ;
      e.Y = owner->Y + (16.0f * fsin(e.ANGLE) + 25.0f * fsin(owner->ANGLE + pi_f)) * e.PROJ;
      e.Z = owner->Z + e.ofs_z;
    }
    // Checked after the placing, so on its last live frame it still moves with the owner.
    if (is_dead_or_gone(owner)) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) {
    e.PROJ = proj_of(e.Z);
    e.color_r = e.color_g = e.color_b = 1.0f;
    explode_and_fire_back(e, make_explosion(20, e.PROJ * 424.0f, 1, 0, 0, 0), 0);
  }
}

}  // namespace

void register_stage1_ground() {
  // The bonus target and all three turrets run update_ground, which tells them apart by SPC.
  register_enemy_kind(TK_ST_00_BONUS, update_ground);
  register_enemy_kind(TK_ST_00_TURRET_S, update_ground);
  register_enemy_kind(TK_ST_00_TURRET_M, update_ground);
  register_enemy_kind(TK_ST_00_TURRET_L, update_ground);
  register_enemy_kind(TK_ST_00_014, update_stage1_ground_hatch);
  register_enemy_kind(TK_ST_00_015, update_crawler);
  register_enemy_kind(TK_ST_00_017, update_emplacement);
  register_enemy_kind(TK_ST_00_016, update_small_turret);
}
