// The stage-6 first boss: a giant face built into the scrolling ground. The body carries a
// brow, three stacked gun eyes and the face; the face carries two laser eyes and the upper
// jaw, which carries the chewing lower jaw (and the ground it all stands on: the floor
// family). The body is shielded until its three gun eyes are gone; every part fires on its
// own timer, and long fights bring extra barrages. When the body's destruction reaches its
// blast the face and jaws let go and slide away with the ground before they burst.
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_steer.h"
#include "enemies/stage6/stage6_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int EYE_COUNT = 3;
constexpr int LET_GO = 99;  // the face and jaws after the body's blast

// Size, HP, score, drops, rows, attach offsets and depth offsets of the parts come from the
// part spawner; the body's sheet is entry 2 of the stage's list (set by the behaviour).
const enemy_row stage6_boss1_rows[] = {
    {.spc = TK_ST_06_BOSS, .name = "TK_ST_06_BOSS", .proj_mode = 1, .size = 128.0f,
     .hit_flags = 0, .hp = 10000, .hp_ref = 10500, .score = 800000, .hearts = 8, .coins = 8,
     .medals = 8, .boxes = 2, .explosion_sound = SE_BOMB_00, .kill_value = 20, .push = 2.0f,
     .gauge = gauge_from::boss, .shadow = true},
    {.spc = TK_ST_06_BOSS_EYE, .name = "TK_ST_06_BOSS_EYE", .proj_mode = 1, .hit_flags = 6,
     .debris = 1, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_06_BOSS_EYE_B, .name = "TK_ST_06_BOSS_EYE_B", .proj_mode = 1, .hit_flags = 6,
     .debris = 1, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_06_BOSS_BROW, .name = "TK_ST_06_BOSS_BROW", .proj_mode = 1, .hit_flags = 0,
     .debris = 1, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_06_BOSS_FACE, .name = "TK_ST_06_BOSS_FACE", .proj_mode = 1, .hit_flags = 0,
     .debris = 1, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_06_BOSS_JAW_U, .name = "TK_ST_06_BOSS_JAW_U", .proj_mode = 1, .hit_flags = 0,
     .debris = 1, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_06_BOSS_JAW, .name = "TK_ST_06_BOSS_JAW", .proj_mode = 1, .hit_flags = 0,
     .debris = 1, .explosion_sound = SE_BOMB_00, .shadow = true},
};

// Every part of this boss darkens with depth the same way.
void stage6_boss1_fade(object_main& e) {
  depth_fade_alpha(e, -100.0f, enemy_ground_depth(e) * 2.0f);
}

object_main* stage6_boss1_root_body(const object_main& e) {
  return e.plist2.empty() ? nullptr : e.plist2[0].main();
}

// The point of the owner's picture at the part's attach offset (ofs_x, ofs_y), turned with
// the owner's facing (its picture is drawn turned by ANGLE - pi/2); s = -1 or +1 mirrors
// the laser eyes about the face's centre line, 1 for every other part. `dist` below 0:
// the offset's own length.
void attach_point(const object_main& e, const object_main& owner, float s, float dist, float& x,
                  float& y) {
  float a = 0.0f;
  float r = 0.0f;
  vector_to_polar(a, r, e.ofs_x, e.ofs_y);
  if (dist >= 0.0f) r = dist;
  const float g = (a - pi_f / 2.0f) * s + owner.ANGLE;
  x = owner.X + r * fcos(g);
  y = owner.Y + r * fsin(g);
}

void follow(object_main& e, const object_main& owner, float s = 1.0f) {
  attach_point(e, owner, s, -1.0f, e.X, e.Y);
  e.Z = owner.Z + e.ofs_z;
}

// A point at the boss's depth carried to the play plane.
void carried(const object_main& e, float x, float y, float& cx, float& cy) { carry(e, x, y, cx, cy); }

object_main* stage6_boss1_shot(object_main& e, int kind, float x, float y, float angle, float speed,
                               int delay, int look) {
  return fire_one(e, kind, x, y, angle, speed, delay, look);
}

// The flight of a homing bullet: slowing frames, homing end, turn limit, top speed, the
// speed step while slowing and the speed step after it.
void homing_flight(object_main* b, int slow, int home_end, float turn, float top, float slow_step,
                   float late_step) {
  if (b == nullptr) return;
  b->FF2 = slow;
  b->FF3 = home_end;
  b->FT1 = turn;
  b->FT2 = top;
  b->FT3 = slow_step;
  b->FT4 = late_step;
}

// ---- body ----

// Work fields of the body.
struct face_boss_work {
  int& eye_bits;  // FF1: gun eyes seen destroyed (1, 2, 4 for eyes 0, 1, 2)
  int& life;      // FF2: frames spent in LIVE
  float& hold_x;  // aux1, aux2: where it stood on its last LIVE frame (its wreck stays there)
  float& hold_y;
  std::vector<work_value>& eyes;  // plist1: the three gun eyes by index (none: not made)
  explicit face_boss_work(object_main& e)
      : eye_bits(e.FF1), life(e.FF2), hold_x(e.aux1), hold_y(e.aux2), eyes(e.next_parts()) {}
};
// Besides: plist2[0] is the root (itself), read by every part.

void stage6_boss1_body_set_up(object_main& e, const enemy_env& env) {
  face_boss_work w(e);
  set_up_enemy(e, env, stage6_boss1_rows);
  e.sheet = enemy_stage_sheet(e, 2);
  e.sheet_row = 0;
  e.X = 0.0f;
  e.ANGLE = pi_f / 2.0f;
  e.rot = e.ANGLE - pi_f / 2.0f;
  e.plist2.assign(1, work_value(static_cast<object_chr*>(&e)));
  w.eye_bits = 0;
  w.life = 0;
  w.hold_x = e.X;
  w.hold_y = e.Y;
  spawn_enemy_part(e, &e, TK_ST_06_BOSS_BROW, 0);
  spawn_enemy_part(e, &e, TK_ST_06_BOSS_FACE, 0);
  static constexpr int kinds[EYE_COUNT] = {TK_ST_06_BOSS_EYE_B, TK_ST_06_BOSS_EYE_B,
                                           TK_ST_06_BOSS_EYE_B};
  static constexpr int index[EYE_COUNT] = {0, 1, 2};
  spawn_parts(e, kinds, index);
}

// A gun eye that is dying, gone, or was never made counts as destroyed: an eye the pool
// could not give would otherwise leave the body shielded for ever.
bool eye_destroyed(const object_main* eye) {
  return eye == nullptr || eye->SPC != TK_ST_06_BOSS_EYE_B || is_dead_or_gone(eye);
}

// `ways` ways 0.2 apart about `aim`, each of `per_way` bullets 1.2 apart in speed; every
// bullet strays by up to 0.25 and gains a random speed below `speed_spread` over `base`.
void scattered_ways(object_main& e, const enemy_env& env, float mx, float my, float aim, int ways,
                    int per_way, int speed_spread, float base) {
  for (int i = 0; i < ways; ++i)
    for (int k = 0; k < per_way; ++k) {
      const float a = aim + static_cast<float>(centred_offset(ways, i)) * 0.2f +
                      static_cast<float>(rnd::rand() % 50 - 25) * 0.01f;
      const float v = static_cast<float>(rnd::rand() % speed_spread) + base +
                      1.2f * static_cast<float>(k) + hard_speed(env);
      stage6_boss1_shot(e, EB_NORMAL, mx, my, a, v, 0, 0);
    }
}

// One frame of an eye waiting (MODE 0) for the body to fight, facing as `facing`: once the
// body has left MODE 0 it opens, MODE 1 from CNT 0, hit by ground shots, its fire counter
// at `first_count`.
void open_with_body(object_main& e, const object_main& facing, const object_main& body,
                    int first_count) {
  e.ANGLE = facing.ANGLE;
  if (body.MODE == 0) return;
  start_mode(e, 1);
  e.hit_flags = 2;
  e.fire_counter = first_count;
}

// An eye's wreck frame: its burst and the MHN revenge volley at its fiercest.
void eye_burst(object_main& e) {
  explode_and_fire_back(e, make_explosion(120, 424.0f, 1, 0, 0, 0), 3);
}

// From its 4501st frame: 9 aimed ways of 3 bullets every eighth frame.
void body_barrage(object_main& e, const enemy_env& env) {
  float mx = 0.0f;
  float my = 0.0f;
  carried_muzzle(e, 0.0f, e.SCALE * 100.0f, mx, my);
  sound(e, SE_SHOT_DON);
  scattered_ways(e, env, mx, my, angle_to(mx, my, env.player_x, env.player_y), 9, 3, 20, 6.0f);
}

void stage6_boss1_body_live(object_main& e, const enemy_env& env) {
  face_boss_work w(e);
  stage6_boss1_fade(e);
  w.life += 1;
  e.CNT += 1;
  if (e.MODE == 0 && e.CNT >= 121) start_mode(e, 1);
  // It rides the scrolling ground.
  e.X += e.XV;
  e.Y += stage_yv(e);
  w.hold_x = e.X;
  w.hold_y = e.Y;
  for (int i = 0; i < EYE_COUNT; ++i) {
    const int bit = 1 << i;
    if ((w.eye_bits & bit) != 0) continue;
    const object_main* eye = static_cast<size_t>(i) < w.eyes.size() ? w.eyes[size_t(i)].main() : nullptr;
    if (eye_destroyed(eye)) w.eye_bits |= bit;
  }
  if (e.hit_flags == 0 && w.eye_bits == 7) e.hit_flags = 1;
  if (e.MODE == 1 && w.life >= 4501 && e.CNT % 8 == 0) body_barrage(e, env);
}

void update_stage6_boss1_body(object_main& e, const enemy_env& env) {
  face_boss_work w(e);
  if (e.STATE == SET) stage6_boss1_body_set_up(e, env);
  if (e.STATE == LIVE) stage6_boss1_body_live(e, env);
  if (e.STATE == DEATH) {
    e.X = w.hold_x;
    e.Y = w.hold_y;
    destroy_boss(e);
  }
}

// True once the body's destruction has reached its blast (or the body is gone).
bool body_blasted(const object_main* body) {
  return is_gone(body) || (body->STATE == DEATH && body->MODE >= 4);
}

// ---- gun eyes ----

// Work fields of a gun eye.
struct gun_eye_work {
  int& index;        // FF2: 0, 1 or 2 from the top (set by the part spawner)
  int& life;         // FF3: frames spent in LIVE
  float& turn_rate;  // FT1: how fast it turns to the player (0.01, 0.02, 0.03)
  float& spiral;     // FT2: the turn of eye 2's double rings, 0.1 more each volley
  explicit gun_eye_work(object_main& e)
      : index(e.FF2), life(e.FF3), turn_rate(e.FT1), spiral(e.FT2) {}
};
// Besides: ofs_x, ofs_y its attach offset, ofs_z its depth offset, SCALE its size.

// An eye's volley cycle of `cycle` frames: its sign (8 wide, 60 frames ahead, r along its
// facing) at 1, the volley at 60, but only while the eye is in view.
bool eye_volley_due(object_main& e, float r, int cycle) {
  const int fc = e.fire_counter;
  if (shot_sign_due(fc, cycle)) show_shot_sign(e, 0.0f, r, 60, 8.0f);
  if (!volley_due(fc, cycle, 60)) return false;
  float cx = 0.0f;
  float cy = 0.0f;
  carried(e, e.X, e.Y, cx, cy);
  return in_view(e, cx, cy, 64.0f);
}

// Eye 0: a fan along its facing every 180 frames.
void eye_fan(object_main& e, const enemy_env& env, float r, float mx, float my) {
  if (!eye_volley_due(e, r, 180)) return;
  sound(e, SE_SHOT_DOSIN);
  const int n = (env.R / 20) * 2 + env.H * 2 + 5;
  const int m = env.R / 30 + 2;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < m; ++k)
      stage6_boss1_shot(e, EB_NORMAL, mx, my,
           e.ANGLE + static_cast<float>(centred_offset(n, i)) * (0.75f * pi_f / static_cast<float>(n)),
           static_cast<float>(env.R) * 0.1f + 8.0f + hard_speed(env), 3 * k, 0);
}

// Eye 1: a ring of homing bullets every 300 frames.
void eye_homing_ring(object_main& e, const enemy_env& env, float r, float mx, float my) {
  if (!eye_volley_due(e, r, 300)) return;
  sound(e, SE_SHOT_DOSYU);
  const int n = env.R / 20 + env.H * 2 + 5;
  const int m = env.R / 20 + 1;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < m; ++k) {
      const float fk = static_cast<float>(k);
      object_main* b = stage6_boss1_shot(e, EB_076, mx, my,
                            two_pi_f * static_cast<float>(i) / static_cast<float>(n) + e.ANGLE,
                            1.2f * fk + 7.0f + hard_speed(env), 0, 7);
      homing_flight(b, 30, 20 * k + 80, 0.06f, fk + 8.0f, -0.2f, 0.1f);
    }
}

// Eye 2: seven double rings 30 frames apart, turning opposite ways, then a long pause.
void eye_double_rings(object_main& e, const enemy_env& env, float r, float mx, float my) {
  gun_eye_work w(e);
  if (shot_sign_due(e.fire_counter, 30)) show_shot_sign(e, 0.0f, r, 28, 6.0f);
  if (!volley_due(e.fire_counter, 30, 28)) return;
  if (e.fire_counter >= 181) e.fire_counter = -180;
  w.spiral = wrap_angle(w.spiral + 0.1f);
  sound(e, SE_SHOT_DON);
  const int n = env.R / 10 + env.H * 2 + 5;
  const int m = env.R / 20 + 1;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < m; ++k)
        stage6_boss1_shot(e, EB_NORMAL, mx, my,
             two_pi_f * static_cast<float>(i) / static_cast<float>(n) + e.ANGLE +
                 static_cast<float>(2 * j - 1) * w.spiral,
             1.2f * static_cast<float>(k) + 6.0f + static_cast<float>(env.R) * 0.05f + hard_speed(env),
             0, 4);
}

// From its 5401st frame: 5 (7 in MHN) ways of 2 bullets along its facing every eighth frame.
void eye_barrage(object_main& e, const enemy_env& env, float mx, float my) {
  sound(e, SE_SHOT_GUN);
  scattered_ways(e, env, mx, my, e.ANGLE, env.H * 2 + 5, 2, 10, 10.0f);
}

void update_gun_eye(object_main& e, const enemy_env& env) {
  gun_eye_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage6_boss1_rows);
    w.life = 0;
  }
  object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    if (grave_if_owner_gone(e, body)) return;
    stage6_boss1_fade(e);
    copy_owner_flash(e);
    w.life += 1;
    if (e.MODE == 0) {
      open_with_body(e, *body, *body, -420 - 720 * w.index);
    } else if (e.MODE == 1) {
      e.CNT += 1;
      turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), w.turn_rate);
      e.fire_counter += 1;
      const float r = e.SCALE * 16.0f;
      float mx = 0.0f;
      float my = 0.0f;
      carried_muzzle(e, 0.0f, r, mx, my);
      if (w.index == 0) eye_fan(e, env, r, mx, my);
      if (w.index == 1) eye_homing_ring(e, env, r, mx, my);
      if (w.index == 2) eye_double_rings(e, env, r, mx, my);
      if (w.life >= 5401 && e.CNT % 8 == 0) eye_barrage(e, env, mx, my);
    }
    follow(e, *body);
    e.rot = e.ANGLE;
    if (body->STATE == DEATH) e.set_object_state(DEATH);
  }
  if (e.STATE == DEATH) eye_burst(e);
}

// ---- laser eyes ----

// Work fields of a laser eye.
struct laser_eye_work {
  std::vector<work_value>& laser;  // plist1: the laser it is firing, or none
  explicit laser_eye_work(object_main& e) : laser(e.next_parts()) {}
};
// Besides: flip_x its side (0 right, 1 left of the face's centre line).

void stage6_boss1_end_laser(object_main& e) {
  end_laser_bar(laser_eye_work(e).laser, bar_end::live_or_set);
}

void fire_laser(object_main& e) {
  laser_eye_work w(e);
  sound(e, SE_THUNDER);
  float x = 0.0f;
  float y = 0.0f;
  muzzle_point(e, 0.0f, 20.0f, x, y);
  object_main* bar = launch_laser_bar(e, {.x = x, .y = y, .attach_dist = 20.0f});
  if (bar == nullptr) return;
  if (w.laser.empty()) w.laser.resize(1);
  w.laser[0] = work_value(static_cast<object_chr*>(bar));
}

// One frame of the 360-frame cycle: aim from the body's centre, sign, charge, a laser for
// R / 3 + 30 frames, then 30 still frames.
void laser_cycle(object_main& e, const object_main& body, const enemy_env& env) {
  snap_angle_toward(e, e.ANGLE, pi_f / 2.0f, 0.3f * pi_f);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const int c = fc % 360;
  if (!(c >= 180 && c <= env.R / 3 + 240))
    turn_angle_to(e, angle_to(body.X, body.Y, env.player_x, env.player_y), 0.01f);
  if (fc >= 1 && c == 1) show_shot_sign(e, 0.0f, 20.0f, 180, 16.0f);
  if (c >= 2 && c < 160 && fc % 8 == 0) sound(e, SE_LASER_CHARGE);
  if (c == 180) fire_laser(e);
  if (c == env.R / 3 + 210) stage6_boss1_end_laser(e);
}

void update_laser_eye(object_main& e, const enemy_env& env) {
  laser_eye_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage6_boss1_rows);
    w.laser.assign(1, work_value(nullptr));
  }
  object_main* face = enemy_owner(e);
  const object_main* body = stage6_boss1_root_body(e);
  if (e.STATE == LIVE) {
    if (is_gone(face) || is_gone(body)) {
      stage6_boss1_end_laser(e);
      e.set_object_state(GRAVE);
      return;
    }
    stage6_boss1_fade(e);
    copy_owner_flash(e);
    if (e.MODE == 0) {
      open_with_body(e, *face, *body, -180);
    } else if (e.MODE == 1) {
      e.CNT += 1;
      laser_cycle(e, *body, env);
    }
    follow(e, *face, side_sign(e));
    e.rot = static_cast<float>(e.flip_x) * pi_f + e.ANGLE;
    if (face->STATE == DEATH) {
      stage6_boss1_end_laser(e);
      e.set_object_state(DEATH);
    }
  }
  if (e.STATE == DEATH) eye_burst(e);
}

// ---- brow, face and jaws ----

// Work fields of the lower jaw.
struct jaw_work {
  float& chew;     // FT1: the chewing phase, 0.025 more each frame
  float& opening;  // FT2: how far the jaw hangs open, 0 to 32
  int& life;       // FF3: frames spent in LIVE
  explicit jaw_work(object_main& e) : chew(e.FT1), opening(e.FT2), life(e.FF3) {}
};
// Besides: ofs_x, ofs_y its attach offset; ofs_z its depth offset (all the parts here).

// After the body's blast: loose from its owner, sliding with the ground. Damageable from
// `open_at`, bursting at `burst_at`.
void let_go(object_main& e, int open_at, int burst_at) {
  e.CNT += 1;
  e.Y += stage_yv(e);
  if (open_at > 0 && e.CNT == open_at) e.hit_flags = 2;
  if (e.CNT >= burst_at) e.set_object_state(DEATH);
}

// From its 3601st frame, while wide open: a ring of 5 x 2 homing bullets every eighth frame.
void jaw_barrage(object_main& e, const enemy_env& env) {
  jaw_work w(e);
  e.fire_counter += 1;
  if (!(w.opening > 28.8f) || e.fire_counter % 8 != 0) return;
  float mx = 0.0f;
  float my = 0.0f;
  carried_muzzle(e, 0.0f, e.SCALE * 16.0f, mx, my);
  sound(e, SE_SHOT_GUN);
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 2; ++k) {
      const float fk = static_cast<float>(k);
      object_main* b = stage6_boss1_shot(e, EB_076, mx, my,
                            two_pi_f * static_cast<float>(i) / 5.0f + e.ANGLE,
                            1.2f * fk + 10.0f + hard_speed(env), 0, 7);
      homing_flight(b, 30, 10 * k + 180, 0.12f, fk + 16.0f, -0.3f, 0.1f);
    }
}

void place_jaw(object_main& e, const object_main& owner) {
  jaw_work w(e);
  attach_point(e, owner, 1.0f, 48.0f + w.opening / 1.5f, e.X, e.Y);
  e.Z = owner.Z + 16.0f + w.opening;
}

void face_set_up(object_main& e, const object_main* owner) {
  if (owner != nullptr) follow(e, *owner);
  // The upper jaw first, then the ground under the face, then the laser eyes.
  static constexpr int kinds[4] = {TK_ST_06_BOSS_JAW_U, TK_ST_06_BOSS_BASE, TK_ST_06_BOSS_EYE,
                                   TK_ST_06_BOSS_EYE};
  static constexpr int index[4] = {0, 0, 0, 1};
  spawn_parts(e, kinds, index);
}

void update_face_part(object_main& e, const enemy_env& env) {
  jaw_work w(e);
  object_main* owner = enemy_owner(e);
  const object_main* body = stage6_boss1_root_body(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage6_boss1_rows);
    if (e.SPC == TK_ST_06_BOSS_FACE) face_set_up(e, owner);
    if (e.SPC == TK_ST_06_BOSS_JAW_U) {
      if (owner != nullptr) follow(e, *owner);
      spawn_enemy_part(e, &e, TK_ST_06_BOSS_JAW, 0);
    }
    if (e.SPC == TK_ST_06_BOSS_JAW) {
      w.chew = 0.05f;
      w.opening = (fcos(0.05f) + 1.0f) * 16.0f;
      w.life = 0;
    }
  }
  if (e.STATE == LIVE) {
    stage6_boss1_fade(e);
    if (e.SPC == TK_ST_06_BOSS_JAW) w.life += 1;
    if (e.MODE == LET_GO) {
      if (e.SPC == TK_ST_06_BOSS_FACE) let_go(e, 121, 241);
      if (e.SPC == TK_ST_06_BOSS_JAW_U) let_go(e, 301, 421);
      if (e.SPC == TK_ST_06_BOSS_JAW) let_go(e, 0, 301);
    } else {
      if (grave_if_owner_gone(e, owner)) return;
      copy_owner_flash(e);
      e.ANGLE = owner->ANGLE;
      e.rot = e.ANGLE - pi_f / 2.0f;
      if (e.MODE == 0 && body != nullptr && body->MODE != 0) {
        start_mode(e, 1);
      } else if (e.MODE == 1) {
        e.CNT += 1;
        if (e.SPC == TK_ST_06_BOSS_JAW) {
          w.chew = wrap_angle(w.chew + 0.025f);
          w.opening = (fcos(w.chew) + 1.0f) * 16.0f;
          if (w.life >= 3601) jaw_barrage(e, env);
        }
      }
      if (e.SPC == TK_ST_06_BOSS_JAW)
        place_jaw(e, *owner);
      else
        follow(e, *owner);
      // The body's blast: the brow bursts, the face and jaws come loose (a body that went
      // without one lets them go too).
      if (body_blasted(body)) {
        if (e.SPC == TK_ST_06_BOSS_BROW) {
          if (is_gone(body))
            e.set_object_state(GRAVE);
          else
            e.set_object_state(DEATH);
        } else {
          start_mode(e, LET_GO);
        }
      }
    }
  }
  if (e.STATE == DEATH) {
    const int fall = (e.SPC == TK_ST_06_BOSS_FACE || e.SPC == TK_ST_06_BOSS_JAW) ? 20 : 120;
    explode_enemy(e, make_explosion(fall, 424.0f, 1, 0, 0, 0));
  }
}

}  // namespace

void register_stage6_boss1() {
  register_enemy_kind(TK_ST_06_BOSS, update_stage6_boss1_body);
  register_enemy_kind(TK_ST_06_BOSS_EYE_B, update_gun_eye);
  register_enemy_kind(TK_ST_06_BOSS_EYE, update_laser_eye);
  for (int spc : {TK_ST_06_BOSS_BROW, TK_ST_06_BOSS_FACE, TK_ST_06_BOSS_JAW_U, TK_ST_06_BOSS_JAW})
    register_enemy_kind(spc, update_face_part);
}
