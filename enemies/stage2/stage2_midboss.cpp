// The stage-2 mid-boss: a rocket-driven machine low over the ground, facing up the screen
// and trailing exhaust flames. Its main turret fires charged splitting shells and rings,
// its two side turrets aimed fans; only the body can be hit, and the turrets go with it.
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

constexpr float FACING = 1.5f * pi_f;  // up the screen

const enemy_row stage2_midboss_rows[] = {
    {.spc = TK_ST_02_MIDBOSS, .name = "TK_ST_02_MIDBOSS", .proj_mode = 1, .size = 128.0f,
     .hit_flags = 0, .sheet = sheet_from::boss, .sheet_row = 0, .hp = 9000, .hp_per_r = 50,
     .hp_per_h = 4000, .hp_ref = 10000, .score = 40000, .hearts = 8, .coins = 8, .medals = 4,
     .boxes = 1, .kill_value = 10, .gauge = gauge_from::boss, .shadow = true},
    {.spc = TK_ST_02_043, .name = "TK_ST_02_043", .proj_mode = 1, .hit_flags = 0},
    {.spc = TK_ST_02_044, .name = "TK_ST_02_044", .proj_mode = 1, .hit_flags = 0},
};

// ---- body TK_ST_02_MIDBOSS ----

// Work fields of the body.
struct stage2_midboss_work {
  float& top_speed;  // FT1: the speed cap its steering eases toward
  float& sway;       // FT2: sway phase, advanced by a random amount each frame
  float& lean;       // FT3: the tilt of its facing by its x speed and the sway
  explicit stage2_midboss_work(object_main& e) : top_speed(e.FT1), sway(e.FT2), lean(e.FT3) {}
};
// Besides: ofs_x, ofs_y the start point, turn the heading the steering turns, SCALE its
// PROJ at set-up (every turret and flame offset is multiplied by it).

void stage2_midboss_body_set_up(object_main& e, const enemy_env& env) {
  stage2_midboss_work w(e);
  e.PROJ = proj_of(e.Z);
  e.Y = e.PROJ * 616.0f;
  e.ofs_x = e.X;
  e.ofs_y = e.Y;
  e.ANGLE = FACING;
  e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
  e.anim_frame = 0;
  e.SCALE = e.PROJ;
  set_up_with_parts(e, env, stage2_midboss_rows, {TK_ST_02_043, TK_ST_02_044, TK_ST_02_044},
                    {0, 0, 1});
  e.ZV = 0.0f;
  w.top_speed = 8.0f;
  w.sway = 0.0f;
  w.lean = 0.0f;
  e.SPEED = 8.0f;
  e.turn = e.ANGLE;
}

// The side flames (every third frame) and the main flame (every second).
void body_flames(object_main& e) {
  game_main* play = e.parent;
  if (play == nullptr) return;
  const float vx = fcos(e.ANGLE) * e.SPEED;
  const float vy = fsin(e.ANGLE) * e.SPEED;
  if (e.CNT % 3 == 0) {
    float a = 0.0f;
    float d = 0.0f;
    vector_to_polar(a, d, -220.0f, -120.0f);
    a += pi_f / 2.0f;
    for (int k = 0; k < 4; ++k) {
      float g = k % 2 == 0 ? -1.0f : 1.0f;
      float offset = a * g;
      if (k >= 2) {
        offset += pi_f;
        g = -g;
      }
      object_main* f = play->create_main(EFX, EFX_ST_02_MIDBOSS_01);
      if (f == nullptr) continue;
      f->proj_mode = 1;
      f->ANGLE = e.ANGLE + pi_f + g * 0.2f * pi_f;
      f->SPEED = static_cast<float>(rnd::rand() % 20) * 0.5f + 8.0f;
      f->XV = vx;
      f->YV = vy;
      f->X = e.X + d * e.SCALE * fcos(e.ANGLE + offset);
      f->Y = e.Y + d * e.SCALE * fsin(e.ANGLE + offset);
      f->Z = e.Z + 10.0f;
      f->SCALE = e.SCALE * 1.5f;
    }
  }
  if (e.CNT % 2 == 0) {
    object_main* f = play->create_main(EFX, EFX_ST_02_MIDBOSS_02);
    if (f == nullptr) return;
    f->proj_mode = 1;
    f->ANGLE = e.ANGLE + pi_f;
    f->SPEED = static_cast<float>(rnd::rand() % 10) * 0.6f + 24.0f;
    f->XV = vx;
    f->YV = vy;
    f->X = e.X + 308.0f * e.SCALE * fcos(e.ANGLE + pi_f);
    f->Y = e.Y + 308.0f * e.SCALE * fsin(e.ANGLE + pi_f);
    f->Z = e.Z - 1.0f;
    f->SCALE = e.SCALE * 1.5f;
  }
}

void stage2_midboss_body_live(object_main& e, const enemy_env& env) {
  stage2_midboss_work w(e);
  fade_by_depth(e);
  e.rot = e.ANGLE + pi_f / 2.0f;
  const float r1 = static_cast<float>(rnd::rand() % 10 - 5) * 0.01f;
  const float r2 = static_cast<float>(rnd::rand() % 8) * 0.01f;
  w.sway = wrap_angle(w.sway + r2 + 0.03f);
  w.lean = clamp_f(-4.0f, e.XV, 4.0f) * 0.003f + fsin(w.sway) * 0.05f;
  e.ANGLE = turn_toward_angle(e.ANGLE, FACING + w.lean + r1, 0.02f);
  body_flames(e);

  if (e.MODE == 0) {
    e.CNT += 1;
    ease(w.top_speed, 16.0f, 0.1f);
    const float tx = e.ofs_x + alternate_sign(e.CNT, 60) * 320.0f;
    float ty = alternate_sign(e.CNT, 40) * 128.0f + 32.0f;
    if (e.CNT >= 181) ty = static_cast<float>(((e.CNT / 100) % 2) * 256 - 768);
    steer(e, tx, ty, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
    if (e.CNT >= 241) start_mode(e, 1);
  } else if (e.MODE == 1) {
    e.CNT += 1;
    if (e.CNT >= 61) e.hit_flags = 2;
    ease(w.top_speed, 8.0f, 0.1f);
    const float tx = clamp_f(-1024.0f, alternate_sign(e.CNT, 110) * 256.0f + env.player_x, 1024.0f);
    const float ty = static_cast<float>(((e.CNT / 100) % 2) * 256 - 860);
    steer(e, tx, ty, 0.1f, 2.0f, w.top_speed, 0.3f, 0.2f, 128.0f, 0.9f);
    if (e.CNT >= 1801) start_mode(e, 2);
  } else if (e.MODE == 2) {
    // Leaving; the sway above turns it back toward up faster than this turns it down.
    head_off_downward(e, w.top_speed, station_x(e));
    if (grave_beyond_reach(e)) return;
  }
  e.X += e.XV;
  e.Y += e.YV;
}

// Tumbling and falling down the screen while the destruction plays.
void stage2_midboss_body_death(object_main& e) {
  stage2_midboss_work w(e);
  const float r1 = static_cast<float>(rnd::rand() % 10 - 5) * 0.03f;
  const float r2 = static_cast<float>(rnd::rand() % 8) * 0.01f;
  e.hit_r = 320.0f;
  w.sway = wrap_angle(w.sway + 0.01f + r2);
  w.lean = clamp_f(-4.0f, e.XV, 4.0f) * 0.001f + fsin(w.sway) * 0.2f;
  e.ANGLE = turn_toward_angle(e.ANGLE, FACING + w.lean + r1, 0.04f);
  e.rot = e.ANGLE + pi_f / 2.0f;
  e.Y += 4.0f;
  if (e.MODE >= 4) e.Y += 14.0f;
  destroy_boss(e);
}

void update_stage2_midboss(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) stage2_midboss_body_set_up(e, env);
  if (e.STATE == LIVE) stage2_midboss_body_live(e, env);
  if (e.STATE == DEATH) stage2_midboss_body_death(e);
}

// ---- turrets TK_ST_02_043 (main) and TK_ST_02_044 (sides) ----
//
// No generic work fields: fire_counter counts their volleys (from -20 when the body starts
// fighting), flip_x is a side turret's side (its index; side_sign is s), SCALE is the
// body's, link the body.

// The turret's own position carried to the play plane.
void projected(const object_main& e, float& x, float& y) { carry(e, e.X, e.Y, x, y); }

// ANGLE toward the player by at most `step`, then back toward the body's ANGLE + PI by at
// most 0.002 (the turrets face the way the body does not).
void stage2_midboss_aim(object_main& e, const object_main& body, const enemy_env& env, float step) {
  float px = 0.0f;
  float py = 0.0f;
  projected(e, px, py);
  e.ANGLE = turn_toward_angle(e.ANGLE, angle_to(px, py, env.player_x, env.player_y), step);
  e.ANGLE = turn_toward_angle(e.ANGLE, body.ANGLE + pi_f, 0.002f);
}

bool turret_in_view(const object_main& e, float margin) {
  float px = 0.0f;
  float py = 0.0f;
  projected(e, px, py);
  return in_view(e, px, py, margin);
}

// A muzzle `dist` straight ahead of the turret, carried to the play plane.
void stage2_midboss_projected_muzzle(const object_main& e, float dist, float& x, float& y) {
  carried_muzzle(e, 0.0f, dist, x, y);
}

// MODE 0 of both turrets: hold the body's facing, then start aiming; fight with the body.
void turret_wait(object_main& e, const object_main& body, const enemy_env& env) {
  e.CNT += 1;
  if (e.CNT < 61) {
    e.ANGLE = body.ANGLE;
  } else {
    stage2_midboss_aim(e, body, env, 0.03f);
  }
  if (body.MODE >= 1) {
    start_mode(e, 1);
    e.fire_counter = -20;
  }
}

void main_turret_fire(object_main& e, const enemy_env& env) {
  const int fc = e.fire_counter;
  const int R = env.R;
  const int H = env.H;
  // Charged splitting shells.
  const float shell_dist = 224.0f * e.SCALE;
  if (shot_sign_due(fc, 200)) show_shot_sign(e, 0.0f, shell_dist, 180, 256.0f);
  if (fc % 200 == 180 && turret_in_view(e, 64.0f)) {
    sound(e, SE_SHOT_GABON);
    volley_plan v;
    stage2_midboss_projected_muzzle(e, shell_dist, v.x, v.y);
    v.bullet_kind = EB_SPLIT;
    v.aim = e.ANGLE;
    v.rows = (R / 35) * 2 + H * 2 + 1;
    v.spread = 0.4f;
    v.speed = 6.0f;
    v.look = 2;
    fire_volley(e, v);
  }
  // Rings from behind the turret.
  const float ring_dist = -112.0f * e.SCALE;
  if (fc >= 181) {
    if (fc % 180 == 1) show_shot_sign(e, 0.0f, ring_dist, 60, 16.0f);
    if (fc % 180 == 60 && turret_in_view(e, 256.0f)) {
      sound(e, SE_SHOT_DOSIN);
      volley_plan v;
      stage2_midboss_projected_muzzle(e, ring_dist, v.x, v.y);
      v.ring = true;
      v.aim = e.ANGLE;
      v.rows = R / 20 + H * 5 + 16;
      v.columns = R / 30 + 3;
      v.speed = static_cast<float>(R) * 0.1f + 6.0f + static_cast<float>(H * 4);
      v.speed_step = 1.0f;
      v.look = 6;
      fire_volley(e, v);
    }
  }
}

void side_turret_fire(object_main& e, const enemy_env& env) {
  const int fc = e.fire_counter;
  const int R = env.R;
  const int H = env.H;
  const int interval = fire_interval(240, R, 110, H, 60);
  const float dist = 56.0f * e.SCALE;
  if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, dist, 60, 4.0f);
  if (fc % interval == 60 && turret_in_view(e, 64.0f)) {
    sound(e, SE_SHOT_DON);
    volley_plan v;
    stage2_midboss_projected_muzzle(e, dist, v.x, v.y);
    v.aim = e.ANGLE;
    v.rows = (R / 35) * 2 + H * 2 + 5;
    v.columns = R / 40 + 1;
    v.spread = 0.4f;
    v.speed = static_cast<float>(R) * 0.2f + 4.0f + static_cast<float>(H * 4);
    v.delay_step = R / 40 + 2;
    v.look = 1;
    fire_volley(e, v);
  }
}

// Shared by both turrets: first frame, the two MODEs, and leaving with the body.
template <bool Main>
void update_stage2_midboss_turret(object_main& e, const enemy_env& env) {
  object_main* body = enemy_owner(e);
  if (e.STATE == SET) set_up_enemy(e, env, stage2_midboss_rows);
  if (e.STATE != LIVE) {
    if (e.STATE == DEATH) e.set_object_state(GRAVE);
    return;
  }
  if (body == nullptr || body->STATE == DEATH || body->STATE == GRAVE || body->STATE == EMPTY) {
    e.set_object_state(GRAVE);
    return;
  }
  e.rot = e.ANGLE + pi_f / 2.0f;
  fade_by_depth(e);
  if (e.MODE == 0) {
    turret_wait(e, *body, env);
  } else if (e.MODE == 1) {
    e.CNT += 1;
    stage2_midboss_aim(e, *body, env, Main ? 0.005f : 0.04f);
    e.fire_counter += 1;
    if (Main) {
      main_turret_fire(e, env);
    } else {
      side_turret_fire(e, env);
    }
  }
  e.PROJ = proj_of(e.Z);
  if (Main) {
    e.X = body->X + 120.0f * body->SCALE * fcos(e.ANGLE);
    e.Y = body->Y + 120.0f * body->SCALE * fsin(e.ANGLE);
  } else {
    float a = 0.0f;
    float d = 0.0f;
    vector_to_polar(a, d, -50.0f, 172.0f);
    const float g = body->ANGLE + (pi_f / 2.0f + a) * side_sign(e);
    e.X = body->X + d * body->SCALE * fcos(g);
    e.Y = body->Y + d * body->SCALE * fsin(g);
  }
  e.Z = body->Z + e.ofs_z;
}

}  // namespace

void register_stage2_midboss() {
  register_enemy_kind(TK_ST_02_MIDBOSS, update_stage2_midboss);
  register_enemy_kind(TK_ST_02_043, update_stage2_midboss_turret<true>);
  register_enemy_kind(TK_ST_02_044, update_stage2_midboss_turret<false>);
}
