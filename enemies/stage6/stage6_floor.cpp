// Stage-6 fixtures of the floor and walls: the floor turret that fires aimed fans, the hatch
// turret that opens, fires one burst and closes, and the shutter: a sliding wall slab drawn
// as eleven slices in depth that shoves the player's craft out, hurts one caught inside and
// swallows the player's shots (lasers are cut short instead).
#include <algorithm>

#include "core/math.h"
#include "core/object_classes.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage6/stage6_enemies.h"
#include "objects/efx.h"
#include "objects/player.h"
#include "objects/weapon.h"

using namespace enemy_kit;

namespace {

// The shutter's slab is a 512 by 128 box (twice these half sizes), used by in_box and the debris
// spread.
constexpr int SHUTTER_SLICES = 11;
constexpr float SHUTTER_HALF_W = 256.0f;
constexpr float SHUTTER_HALF_H = 64.0f;
// HATCH_OPEN is the last hatch cell; the hatch steps through cells 0 to 7.
constexpr int HATCH_OPEN = 7;
constexpr int HATCH_WRECK = 8;

const enemy_row stage6_floor_rows[] = {
    {.spc = TK_ST_06_FLOOR_TURRET_S, .name = "TK_ST_06_FLOOR_TURRET_S", .proj_mode = 2,
     .size = 48.0f, .hit_flags = 2, .debris = 1, .sheet = sheet_from::stage, .sheet_row = 9,
     .hp = 200, .hp_per_r = 5, .hp_ref = 200, .score = 1000, .hearts = 3, .coins = 3,
     .explosion_sound = SE_BOMB_00, .kill_value = 2, .push = 0.0f, .gauge = gauge_from::zako},
    {.spc = TK_ST_06_FLOOR_TURRET_H, .name = "TK_ST_06_FLOOR_TURRET_H", .proj_mode = 2,
     .size = 30.0f, .hit_flags = 0, .debris = 1, .sheet = sheet_from::stage, .sheet_row = 11,
     .hp = 50, .hp_per_r = 4, .hp_ref = 50, .score = 3000, .hearts = 1, .coins = 1,
     .explosion_sound = SE_BOMB_00, .kill_value = 1, .push = 0.0f, .gauge = gauge_from::zako},
    // Drawn from the stage's second sheet (set by the behaviour).
    {.spc = TK_ST_06_SHUTTER_01, .name = "TK_ST_06_SHUTTER_01", .proj_mode = 1, .size = 96.0f,
     .hit_flags = 4, .debris = 2, .sheet = sheet_from::none, .sheet_row = 0, .hp = 100000,
     .score = 0, .hearts = 0, .explosion_sound = SE_BOMB_00, .kill_value = 0, .push = 2.0f},
};

// Alpha fades from depth 0 to factor times the ground depth: turrets use 3, shutters 2.
void stage6_floor_fade_ground(object_main& e, float factor) {
  depth_fade_alpha(e, 0.0f, factor * enemy_ground_depth(e));
}

// ---- turrets ----

// Set-up both turrets share: depth from the map layer, facing down, dimmed.
void turret_set_up(object_main& e, const enemy_env& env, float rot) {
  // Depth comes from the carrier before set_up_enemy, so the row is applied at the right depth.
  // The floor turret passes rot 0, the hatch pi.
  follow_carrier_depth(e);
  e.ANGLE = pi_f / 2.0f;
  e.rot = rot;
  set_up_enemy(e, env, stage6_floor_rows);
  e.main_f1 = 1.0f;
  e.bright = 0.8f;
}

void floor_turret_fire(object_main& e, const enemy_env& env) {
  // The counter only advances once Y is below PROJ × -360, so shots are timed from when the turret
  // comes into view.
  if (e.Y > e.PROJ * -360.0f) e.fire_counter += 1;
  const int fc = e.fire_counter;
  // R 50 gives 300 - 2·30 = 240 frames between volleys, e.g. with ways at R 60, H 1 = 4 + 2 + 3 =
  // 9.
  const int interval = floor_turret_interval(env.R);
  if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, 0.0f, 60, 8.0f);
  if (!volley_due(fc, interval, 60)) return;
  volley_plan v;
  // If no firing place can be found, the volley is skipped entirely (no aim, no sound).
  if (!volley_from_carried_place(e, v, 64.0f, SE_SHOT_DOSIN)) return;
  v.aim = angle_to(v.x, v.y, env.player_x, env.player_y);
  v.rows = floor_turret_ways(env.R, env.H);
  v.columns = env.R / 30 + 2;
  v.spread = 0.3f;
  v.speed = static_cast<float>(env.R) * 0.03f + 16.0f;
  v.delay_step = 4;
  v.look = 6;
  fire_volley(e, v);
}

void update_floor_turret(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) turret_set_up(e, env, 0.0f);
  if (e.STATE == LIVE) {
    follow_carrier_depth(e);
    stage6_floor_fade_ground(e, 3.0f);
    // The turret wakes once Y is below PROJ × -296, a little further down than where its counter
    // starts.
    if (e.MODE == 0 && e.Y > e.PROJ * -296.0f) start_mode(e, 1);
    if (e.MODE == 1) {
      e.CNT += 1;
      floor_turret_fire(e, env);
    }
    ride_carrier_down(e);
  }
  if (e.STATE == DEATH) carried_turret_wreck(e, 1, 1);
}

// The hatch's cell steps every 5 frames; true when the step would pass the end.
bool hatch_step(object_main& e, int dir) {
  e.anim_tick += 1;
  if (e.anim_tick < 5) return false;
  e.anim_tick = 0;
  const int next = e.anim_frame + dir;
  if (next > HATCH_OPEN || next < 0) return true;
  e.anim_frame = next;
  return false;
}

void stage6_floor_hatch_fire(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  // fire_counter is zeroed when mode 3 ends, and mode 3 lasts 31 frames, so each opening shows the
  // sign at count 1 and fires once at count 28. The count never reaches 3600.
  if (fc % 3600 == 1) show_shot_sign(e, 0.0f, 0.0f, 28, 8.0f);
  if (fc % 3600 != 28) return;
  volley_plan v;
  if (!volley_from_carried_place(e, v, 64.0f, SE_SHOT_DON)) return;
  v.aim = angle_to(v.x, v.y, env.player_x, env.player_y);
  v.columns = env.R / 30 + 2;
  v.speed = static_cast<float>(env.R) * 0.05f + 14.0f;
  v.delay_step = 4;
  v.look = 6;
  fire_volley(e, v);
}

void update_hatch_turret(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) turret_set_up(e, env, pi_f);
  if (e.STATE == LIVE) {
    follow_carrier_depth(e);
    stage6_floor_fade_ground(e, 3.0f);
    // The first wait is preset from aux13: aux13 5 gives CNT -44, a 75-frame wait to 31; aux13 0
    // gives -64, a 95-frame wait.
    if (e.MODE == 0 && e.Y > e.PROJ * -360.0f) {
      e.CNT = hatch_first_wait_start(e.aux13);
      e.MODE = 1;
    }
    if (e.MODE == 1) {
      e.CNT += 1;
      if (e.CNT >= 31) start_mode(e, 2);
    }
    // Mode 2 opens. The hatch becomes hittable from cell 2 on, and is pinned at cell 7 once the
    // step reports the end.
    if (e.MODE == 2) {
      if (e.anim_frame >= 2) e.hit_flags = 2;
      if (hatch_step(e, 1)) {
        e.anim_frame = HATCH_OPEN;
        start_mode(e, 3);
        e.hit_flags = 2;
      }
    }
    if (e.MODE == 3) {
      e.CNT += 1;
      stage6_floor_hatch_fire(e, env);
      if (e.CNT >= 31) {
        e.CNT = 0;
        e.fire_counter = 0;
        e.MODE = 4;
      }
    }
    // Mode 4 closes the hatch, which is unhittable again below cell 2. At cell 0 it returns to
    // mode 1 for another wait to CNT 31.
    if (e.MODE == 4) {
      if (e.anim_frame < 2) e.hit_flags = 0;
      if (hatch_step(e, -1)) {
        e.anim_frame = 0;
        start_mode(e, 1);
      }
    }
    ride_carrier_down(e);
  }
  if (e.STATE == DEATH) {
    const object_chr* stage = enemy_stage(e);
    // If the stage object is in MODE 99, the hatch is removed without a wreck.
    if (stage != nullptr && stage->MODE == 99) {
      e.set_object_state(GRAVE);
    } else {
      carried_turret_wreck(e, HATCH_WRECK, 0);
    }
  }
}

// ---- shutter ----

// Work fields of the shutter (slab and slices).
struct shutter_work {
  int& variant;        // FF1: 1 for the slab whose fall ends the shutter section
  int& slices;         // FF9: slices the slab makes (11)
  int& level;          // FF8 (seg_index): 0 the slab, 1 a slice
  float& ground;       // FT9: the stage's ground depth when the slab was set up
  float& slide_to;     // FT1: the X it slides to (+-256)
  float& depth_back;   // ofs_z: how far in front of the ground a slice lies
  explicit shutter_work(object_main& e)
      : variant(e.FF1), slices(e.FF9), level(e.seg_index()), ground(e.FT9), slide_to(e.FT1),
        depth_back(e.ofs_z) {}
};

// Slab and slices share this set-up; slices stop after taking the variant. The slab moves 64 away
// from the centre, then is kept from passing its slide target. For example, X 100 becomes 164 and
// stays there, while X 300 becomes 364 and is clamped to 256.
void shutter_set_up(object_main& e, const enemy_env& env) {
  shutter_work w(e);
  set_up_enemy(e, env, stage6_floor_rows);
  e.sheet = enemy_stage_sheet(e, 1);
  e.main_f1 = 0.0f;
  w.variant = e.aux13 == 1 ? 1 : 0;
  if (w.level != 0) return;
  w.slices = SHUTTER_SLICES;
  w.ground = enemy_ground_depth(e);
  e.X += 64.0f * sign_f(e.X);
  w.slide_to = shutter_slide_target(e.X);
  e.X = w.slide_to > 0.0f ? std::min(e.X, SHUTTER_HALF_W) : std::max(e.X, -SHUTTER_HALF_W);
  e.Y = -1000.0f;
  // A per-ID offset of 0 to 0.15 keeps overlapping slabs from sharing one depth.
  e.Z = play_plane() + 1.0f + static_cast<float>(e.ID % 16) * 0.01f;
  // The slab makes eleven slices, indices 0 to 10.
  for (int k = 0; k < SHUTTER_SLICES; ++k) spawn_enemy_part(e, &e, TK_ST_06_SHUTTER_01, k);
}

// The box is widened by r on every side; r 8 means |dx| < 264 and |dy| < 72.
bool in_box(float x, float y, float fx, float fy, float r) {
  return fabs_f(x - fx) < SHUTTER_HALF_W + r && fabs_f(y - fy) < SHUTTER_HALF_H + r;
}

void spark_ring(object_main& e, const object_main& f) {
  game_main& play = *e.parent;
  // 32 sparks, evenly spaced from a random starting angle, move at speeds from 4 to 19.9. Each
  // gets an FT1 from 0.93 to 0.9699. A spark whose creation fails is skipped.
  const float start = static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f;
  for (int j = 0; j < 32; ++j) {
    object_main* s = play.create_main(EFX, EFX_SPARK);
    if (s == nullptr) continue;
    s->ANGLE = start + two_pi_f * static_cast<float>(j) / 32.0f;
    s->SPEED = static_cast<float>(rnd::rand() % 160) * 0.1f + 4.0f;
    s->XV = fcos(s->ANGLE) * s->SPEED;
    s->YV = fsin(s->ANGLE) * s->SPEED;
    s->SCALE = 1.0f;
    s->X = f.X;
    s->Y = f.Y;
    s->Z = f.Z - 0.3f;
    s->anim_frame = rnd::rand() % 4;
    s->FT1 = static_cast<float>(rnd::rand() % 400) * 0.0001f + 0.93f;
  }
}

// The player's craft and the allied fighters are shoved out of the slab.
void shove_characters(object_main& e) {
  game_main& play = *e.parent;
  const float scroll = stage_yv(e);
  for (object_main& f : play.friend_pool) {
    if (f.STATE != LIVE || f.hit_flags == 0) continue;
    // Only live, hittable friends of SPC 17 to 22 or FR_ANOP_02 are shoved.
    const bool ship = f.SPC >= 17 && f.SPC <= 22;
    if (!ship && f.SPC != FR_ANOP_02) continue;
    const float fr = f.hit_r;
    if (!in_box(e.X, e.Y, f.X, f.Y, fr)) continue;
    // The push vector lives on the craft in aux4 and aux5, and shutter_push rewrites only the
    // touched axes. A near-zero push means first contact, which is when the spark ring shows.
    float px = f.aux4.as_float();
    float py = f.aux5.as_float();
    if (fabs_f(px) + fabs_f(py) < 0.1f) spark_ring(e, f);
    shutter_push(e.X, e.Y, f.X, f.Y, px, py);
    f.aux4 = work_value(px);
    f.aux5 = work_value(py);
    // The craft is stepped back by its own velocity and carried down with the scroll.
    f.X -= f.XV;
    f.Y = f.Y - f.YV + scroll;
    // If the push would still leave it inside the box, an allied fighter is moved a further scroll
    // plus 8 down, and a ship takes damage instead.
    if (in_box(e.X, e.Y, f.X + px, f.Y + py, fr)) {
      if (f.SPC == FR_ANOP_02) {
        f.Y += scroll + 8.0f;
      } else {
        f.damage_player(0, 1);
      }
    }
  }
}

bool is_laser_head(int spc) { return spc == FB_LASER || spc == FB_NOK_LASER_PARENT || spc == FB_TUKUYU_POWER; }
bool is_laser_segment(int spc) {
  return spc == FB_NOK_LASER_CHILD || spc == FB_TUKUYU_POW_2 || spc == FB_LASER_CHILD;
}

void cut_laser(object_main& head) {
  // FT1 shrinks by 1.1 × SPEED for each touching frame, e.g. 35.2 at speed 32, and is kept within
  // 0 to 960.
  head.FT1 = clamp_f(0.0f, head.FT1 - 1.1f * head.SPEED, 960.0f);
}

// Shots that touch the slab damage it; lasers are cut, the rest stop on it.
void swallow_shots(object_main& e) {
  game_main& play = *e.parent;
  for (object_main& s : play.bullet_friend_pool) {
    if (s.STATE != LIVE || s.hit_flags == 0) continue;
    float sx = s.X;
    float sy = s.Y;
    // Shots drawn with projection are tested at their projected screen position.
    if (s.proj_mode == 1 || s.proj_mode == 2) project_to_screen(s, s.X, sx, sy, s.Y, s.Z);
    if (!in_box(e.X, e.Y, sx, sy, s.hit_r)) continue;
    e.damage_enemy(&s);
    if (is_laser_head(s.SPC)) {
      cut_laser(s);
    } else if (is_laser_segment(s.SPC)) {
      // A segment cuts its head through link, so a head can be cut once per touching segment in
      // one frame.
      if (object_main* head = s.link.main()) cut_laser(*head);
    } else {
      // Other shots are marked with FF1 1 and blend_kind 1, stepped one frame on, then put to
      // DEATH.
      s.FF1 = 1;
      s.blend_kind = 1;
      s.X += s.XV;
      s.Y += s.YV;
      s.set_object_state(DEATH);
    }
  }
}

void shutter_live(object_main& e) {
  shutter_work w(e);
  stage6_floor_fade_ground(e, 2.0f);
  if (e.MODE == 0) {
    e.CNT += 1;
    // The variant slab starts sliding higher up, at -616 rather than -360.
    if (e.Y > (w.variant != 0 ? -616.0f : -360.0f)) start_mode(e, 1);
  }
  if (e.MODE == 1) {
    e.CNT += 1;
    if (w.level == 0) {
      // The variant slab slides at up to 8 a frame, the others at 3, stopping at slide_to.
      const float v = w.variant != 0 ? 8.0f : 3.0f;
      e.X += clamp_f(-v, w.slide_to - e.X, v);
    }
  }
  // Slices copy the slab's X and Y. Each lies depth_back in front of the ground depth recorded at
  // set-up, which stacks them into the wall. Slices end when the slab ends and die when it dies.
  if (w.level != 0) {
    object_main* slab = enemy_owner(e);
    if (slab == nullptr || slab->STATE == GRAVE || slab->STATE == EMPTY) {
      e.set_object_state(GRAVE);
      return;
    }
    copy_owner_flash(e);
    e.X = slab->X;
    e.Y = slab->Y;
    e.Z = play_plane() + w.ground - w.depth_back;
    if (slab->STATE == DEATH) e.set_object_state(DEATH);
    return;
  }
  // Only the slab scrolls, goes at Y 1384, shoves crafts and takes shots.
  e.Y += stage_yv(e);
  if (e.Y > 1384.0f) {
    e.set_object_state(GRAVE);
    return;
  }
  shove_characters(e);
  swallow_shots(e);
}

void shutter_death(object_main& e) {
  shutter_work w(e);
  game_main& play = *e.parent;
  // The variant slab's death clears the stage's FF3 if it is 1 and sets FF6 if it is 0, on every
  // frame of its death.
  if (w.level == 0 && w.variant != 0) {
    if (object_scene* stage = enemy_stage(e)) {
      if (stage->FF3 == 1) stage->FF3 = 0;
      if (stage->FF6 == 0) stage->FF6 = 1;
    }
  }
  if (e.MODE == 0) {
    e.CNT += 1;
    if (e.CNT % 8 == 1) {
      // The discarded draws still advance the shared generator, so removing them would change
      // every later random value.
      rnd::rand();  // a ring angle the pieces do not use
      for (int i = 0; i < 8; ++i) {
        // Shell pieces have q from 9.6 to 47.6, hence speed 3.3 to 4.49. Their depth speed runs
        // from -1.0 to -5.95, and their scale from 0.5 to 1.4.
        const float q = static_cast<float>(rnd::rand() % 96) * 0.4f + 9.6f;
        const float x = e.X - SHUTTER_HALF_W + static_cast<float>(rnd::rand() % 512);
        const float y = e.Y - SHUTTER_HALF_H + static_cast<float>(rnd::rand() % 128);
        const float zv = static_cast<float>(-20 - rnd::rand() % 100) * 0.05f;
        const float sc = clamp_f(0.0f, static_cast<float>(rnd::rand() % 10) * 0.1f, 1.0f) + 0.5f;
        object_main* p = play.create_main(EFX, EFX_EXP_SHELL);
        if (p == nullptr) continue;
        p->proj_mode = 1;
        p->X = x;
        p->Y = y;
        p->Z = e.Z - 1.5f;
        p->ZV = zv;
        p->SCALE = sc;
        p->ANGLE = angle_to(e.X, e.Y, x, y);
        p->SPEED = q / 32.0f + 3.0f;
        p->blend_kind = 0;
        p->link0 = e.link0;
        p->target = e.target;
        p->main_aux16 = e.main_aux16;
      }
      rnd::rand();  // likewise unused
      for (int i = 0; i < 8; ++i) {
        // Fire pieces have scale from 0.5 to about 2.48, and q from 28.8 to 218.8 divided by 16
        // and by scale, so larger pieces move slower.
        const float q = static_cast<float>(rnd::rand() % 96) * 2.0f + 28.8f;
        const float x = e.X - SHUTTER_HALF_W + static_cast<float>(rnd::rand() % 512);
        const float y = e.Y - SHUTTER_HALF_H + static_cast<float>(rnd::rand() % 128);
        const float sc = clamp_f(0.0f, static_cast<float>(rnd::rand() % 96) / 48.0f, 3.0f) + 0.5f;
        // Three draws in five give plain pieces, 0.3 deeper with blend_kind 0.
        const bool plain = rnd::rand() % 5 >= 2;
        object_main* p = play.create_main(EFX, EFX_EXP_FIRE);
        if (p == nullptr) continue;
        p->proj_mode = 1;
        p->X = x;
        p->Y = y;
        p->Z = e.Z - 1.0f + (plain ? 0.3f : 0.0f);
        p->SCALE = sc;
        p->ANGLE = angle_to(e.X, e.Y, x, y);
        p->SPEED = q / 16.0f / sc;
        p->blend_kind = plain ? 0 : 1;
      }
    }
  }
  e.Y += stage_yv(e);
  // Alpha drops by 0.1 a frame, and the shutter goes to GRAVE once it is below 0.1.
  e.alpha -= 0.1f;
  if (e.alpha < 0.1f) e.set_object_state(GRAVE);
}

void update_shutter(object_main& e, const enemy_env& env) {
  // Without a game object nothing runs, since the shove, spark and debris code all use the game's
  // pools.
  if (e.parent == nullptr) return;
  if (e.STATE == SET) shutter_set_up(e, env);
  if (e.STATE == LIVE) shutter_live(e);
  if (e.STATE == DEATH) shutter_death(e);
}

}  // namespace

// R 50 gives 300 - 2·30 = 240 frames.
int floor_turret_interval(int R) { return 300 - (R / 20) * 30; }
// R 60, H 1 gives 2·2 + 2 + 3 = 9 ways.
int floor_turret_ways(int R, int H) { return (R / 30) * 2 + H * 2 + 3; }
// param 5 gives 5·4 - 64 = -44; param 0 gives -64.
int hatch_first_wait_start(int param) { return (param % 16) * 4 - 64; }

float shutter_slide_target(float x) { return x > 0.0f ? SHUTTER_HALF_W : -SHUTTER_HALF_W; }

// With the slab at (0, 0): a craft at (100, 70) is inside the width only, so py becomes 10 and px
// is left alone. A craft at (260, 70) is off a corner, so both become 10.
void shutter_push(float x, float y, float fx, float fy, float& px, float& py) {
  const bool across = fabs_f(x - fx) < SHUTTER_HALF_W;
  const bool along = fabs_f(y - fy) < SHUTTER_HALF_H;
  if (across) py = 10.0f * sign_f(fy - y);
  if (along) px = 10.0f * sign_f(fx - x);
  if (!across && !along) {
    py = 10.0f * sign_f(fy - y);
    px = 10.0f * sign_f(fx - x);
  }
}

// Each of the three kinds gets its own update.
void register_stage6_floor() {
  register_enemy_kind(TK_ST_06_FLOOR_TURRET_S, update_floor_turret);
  register_enemy_kind(TK_ST_06_FLOOR_TURRET_H, update_hatch_turret);
  register_enemy_kind(TK_ST_06_SHUTTER_01, update_shutter);
}
