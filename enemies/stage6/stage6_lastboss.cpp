// The stage-6 last boss and its burning wreck. The body rises from below the screen firing
// upward, circles through the distance to the top of the screen, hovers while its parts
// fire, sheds its boosters, turns its nose guns on the player and, once its hover unit and
// wing are gone (or time runs out), throws off its parts and hunts the player with guns,
// missiles, spiral streams and homing rings. Destroyed, it leaves a wreck that cannot be
// worn down: it drifts after the player, rams the player again and again, flies off,
// explodes, and only then tells the stage that the boss is finished.
#include <algorithm>
#include <vector>

#include "core/math.h"
#include "core/random.h"
#include "core/steering.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage6/stage6_enemies.h"
#include "objects/bullet_enemy.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

// Its leave margin: the body fires from below and above the screen, so its bullets must
// not vanish on their way in.
constexpr float BULLET_LEAVE_MARGIN = 512.0f;
constexpr int NOSE_LOOK = 0;
constexpr int RING_LOOK = 7;

constexpr float UP = 1.5f * pi_f;
constexpr float DOWN = 0.5f * pi_f;

const enemy_row stage6_lastboss_rows[] = {
    {.spc = TK_ST_06_TAP, .name = "TK_ST_06_TAP", .proj_mode = 1, .size = 50.0f, .hit_flags = 6,
     .debris = 2, .sheet = sheet_from::boss, .sheet_row = 0, .hp = 20000, .hp_per_r = 50,
     .hp_ref = 8000, .score = 100000, .hearts = 0, .coins = 0, .medals = 16, .boxes = 2,
     .explosion_sound = SE_BOMB_00, .kill_value = 10, .push = 2.0f, .gauge = gauge_from::boss},
    // The wreck keeps the sheet, row, hit points and push the spawner gave it.
    {.spc = TK_ST_06_TAP_DEATH, .name = "TK_ST_06_TAP_DEATH", .proj_mode = 1, .size = 64.0f,
     .hit_flags = 2, .debris = 2, .explosion_sound = SE_BOMB_00},
};

// The parts-lost bits.
constexpr int LOST_HOVER = 1;
constexpr int LOST_WING = 2;

// Work fields of the body.
struct tap_work {
  float& speed_cap;      // FT1: the largest SPEED its steering may reach
  float& spiral;         // FT2: the turning offset of the spiral streams
  int& missile_counter;  // FF1: the second fire counter, for the missiles
  int& parts_lost;       // FF2: bit 0 the hover unit has been seen in DEATH, bit 1 the wing
  float& start_x;        // ofs_x, ofs_y: where it started
  float& start_y;
  std::vector<work_value>& parts;  // plist1: [0] hover unit, [1] wing, [2] tail
  explicit tap_work(object_main& e)
      : speed_cap(e.FT1), spiral(e.FT2), missile_counter(e.FF1), parts_lost(e.FF2),
        start_x(e.ofs_x), start_y(e.ofs_y), parts(e.plist1) {}
};
// Besides: turn is the heading its steering turns, plist2[0] the root (itself), which
// every part reads the phase from.

// The nose guns lie at direction ANGLE -+ a, distance r: (-32, -143) and (32, -143) from
// the centre while it faces up the screen.
struct nose_guns {
  float a = 0.0f;
  float r = 0.0f;
  nose_guns() {
    vector_to_polar(a, r, -32.0f, -143.0f);
    a += pi_f / 2.0f;
  }
};
const nose_guns& guns() {
  static const nose_guns g;
  return g;
}

// Side k: the muzzle at direction ANGLE + (2k - 1) a.
void gun_muzzle(const object_main& e, int k, float& x, float& y) {
  muzzle_point(e, static_cast<float>(2 * k - 1) * guns().a, guns().r, x, y);
}

void nose_signs(object_main& e, int lead, float size) {
  show_shot_sign(e, guns().a, guns().r, lead, size);
  show_shot_sign(e, -guns().a, guns().r, lead, size);
}

object_main* stage6_lastboss_shot(object_main& e, int kind, float x, float y, float angle,
                                  float speed, int look) {
  return fire_one(e, kind, x, y, angle, speed, 0, look);
}

// A nose-gun bullet: its life follows the rank and it may come from off the screen.
void nose_shot(object_main& e, const enemy_env& env, float x, float y, float angle, float speed) {
  if (object_main* b = stage6_lastboss_shot(e, EB_NORMAL, x, y, angle, speed, NOSE_LOOK)) {
    b->tail2 = bullet_life(env);
    b->FT9 = BULLET_LEAVE_MARGIN;
  }
}

// From side 0, then side 1: a fan of n bullets spaced `step` about ANGLE.
void nose_fans(object_main& e, const enemy_env& env, int n, float step, float speed) {
  sound(e, SE_SHOT_GUN);
  for (int k = 0; k < 2; ++k) {
    float mx = 0.0f;
    float my = 0.0f;
    gun_muzzle(e, k, mx, my);
    for (int i = 0; i < n; ++i) {
      const float place = static_cast<float>(1 - n) * 0.5f + static_cast<float>(i);
      nose_shot(e, env, mx, my, e.ANGLE + place * step, speed);
    }
  }
}

// A part counts as lost once seen in DEATH; a part the pool never gave (or one already
// gone) counts as lost too, so that the fight never waits for a part that is not there.
bool part_lost(const work_value& v) {
  const object_main* p = v.main();
  return p == nullptr || p->STATE == DEATH || p->STATE == GRAVE;
}

void set_up_body(object_main& e, const enemy_env& env) {
  tap_work w(e);
  // The parts copy the root list when they are made.
  e.plist2.assign({work_value(static_cast<object_chr*>(&e))});
  set_up_enemy(e, env, stage6_lastboss_rows);
  e.X = 0.0f;
  e.Y = 872.0f;
  e.Z = play_plane() + 16.0f;
  w.start_x = e.X;
  w.start_y = e.Y;
  e.ANGLE = UP;
  e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
  e.turn = e.ANGLE;
  const int kinds[] = {TK_ST_06_TAP_HOVER, TK_ST_06_TAP_WING, TK_ST_06_TAP_TAIL};
  const int index[] = {0, 0, 0};
  spawn_parts(e, kinds, index);
  e.ZV = 0.0f;
  w.speed_cap = 8.0f;
  e.SPEED = 8.0f;
  w.parts_lost = 0;
}

// The hover targets of MODE 2 to 4: side to side about the player, and up and down.
float hover_y(const object_main& e) {
  return -256.0f + 64.0f * static_cast<float>((e.CNT / 140) % 2);
}

void rise_firing_upward(object_main& e, tap_work& w, const enemy_env& env) {
  e.CNT += 1;
  turn_angle_to(e, UP, 0.1f);
  ease(w.speed_cap, 8.0f, 0.1f);
  const float tx = clamp_f(-480.0f, env.player_x + 8.0f * alternate_sign(e.CNT, 120), 480.0f);
  steer(e, tx, 840.0f, 0.1f, 2.0f, w.speed_cap, 0.5f, 0.3f, 32.0f, 1.1f);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  if (fc >= 1 && fc % 120 == 1) nose_signs(e, 60, 12.0f);
  if (fc >= 1 && fc % 120 > 60 && fc % 4 == 0)
    nose_fans(e, env, 3, 0.1f * pi_f, 16.0f + hard_speed(env));
  if (e.CNT >= 601) start_mode(e, 1);
}

void circle_to_the_top(object_main& e, tap_work& w) {
  e.CNT += 1;
  turn_angle_to(e, UP, 0.1f);
  ease(w.speed_cap, 8.0f, 0.1f);
  float zt = play_plane() + 16.0f;
  float tx = 0.0f;
  float ty = -320.0f;
  if (e.CNT < 120) {
    zt = play_plane() + 512.0f;
    ty = 350.0f;
  } else if (e.CNT > 120 && e.CNT < 240) {
    zt = play_plane() + 784.0f;
    ty = 0.0f;
  }
  steer(e, tx, ty, 0.1f, 2.0f, w.speed_cap, 0.3f, 0.2f, 128.0f, 1.1f);
  e.ZV += clamp_f(-0.1f, zt - e.Z, 0.1f);
  if (fabs_f(zt - e.Z) < 32.0f) e.ZV *= 0.9f;
  if (e.CNT >= 181 && e.Y < -300.0f && fabs_f(zt - e.Z) < 8.0f) {
    e.CNT = 0;
    e.ZV = 0.0f;
    e.Z = zt;
    e.MODE = 2;
    e.hit_flags = 1;  // from here on shots wear it down
  }
}

// It hovers at its height, 128 to one side of the player and then the other (every 110
// frames), never more than 360 from the middle.
void hover_beside_player(object_main& e, tap_work& w, const enemy_env& env) {
  const float tx = clamp_f(-360.0f, env.player_x + 128.0f * alternate_sign(e.CNT, 110), 360.0f);
  steer(e, tx, hover_y(e), 0.1f, 2.0f, w.speed_cap, 0.3f, 0.2f, 128.0f, 0.9f);
}

void hover_while_parts_fire(object_main& e, tap_work& w, const enemy_env& env) {
  e.CNT += 1;
  turn_angle_to(e, UP, 0.1f);
  ease(w.speed_cap, 4.0f, 0.1f);
  hover_beside_player(e, w, env);
  if (e.CNT >= 961) start_mode(e, 3);
}

void shed_boosters(object_main& e, tap_work& w) {
  e.CNT += 1;
  ease(w.speed_cap, 2.0f, 0.1f);
  steer(e, 128.0f * alternate_sign(e.CNT, 110), hover_y(e), 0.1f, 2.0f, w.speed_cap, 0.3f, 0.2f,
        128.0f, 1.1f);
  if (e.CNT >= 121) {
    start_mode(e, 4);
    e.fire_counter = -960;
  }
}

void start_hunting(object_main& e, tap_work& w, int fire_counter) {
  start_mode(e, 5);
  e.fire_counter = fire_counter;
  w.missile_counter = -600;
  w.spiral = 0.0f;
}

void face_down_with_nose_guns(object_main& e, tap_work& w, const enemy_env& env) {
  e.CNT += 1;
  turn_angle_to(e, DOWN, 0.05f);
  ease(w.speed_cap, 1.2f, 0.1f);
  hover_beside_player(e, w, env);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  if (fc >= 1 && fc % 180 == 1) nose_signs(e, 60, 16.0f);
  if (fc >= 1 && fc % 180 > 60 && fc % 180 < 120 && fc % 4 == 0) {
    const int n = (env.R / 30) * 2 + 3;
    const float step = 0.5f * pi_f / static_cast<float>(n) + 0.002f * static_cast<float>(env.R);
    nose_fans(e, env, n, step, 16.0f + hard_speed(env));
  }
  if ((w.parts_lost & (LOST_HOVER | LOST_WING)) == (LOST_HOVER | LOST_WING)) {
    start_hunting(e, w, -300);
  } else if (e.CNT >= 1801) {
    start_hunting(e, w, -180);
  }
}

void fire_missiles(object_main& e, tap_work& w, const enemy_env& env) {
  w.missile_counter += 1;
  const int mc = w.missile_counter;
  if (mc >= 1 && mc % 180 == 1) show_shot_sign(e, pi_f, 0.0f, 60, 8.0f);
  if (!(mc >= 1 && mc % 180 > 60 && mc % 180 < 76 + env.R / 2 && mc % 6 == 0)) return;
  float px = 0.0f;
  float py = 0.0f;
  carry(e, e.X, e.Y, px, py);
  enemy_play_sound(e, SE_SHOT_MISSILE, 1.0f);
  for (int i = 0; i < 3; ++i) {
    object_main* m = spawn_enemy_part(e, &e, TK_ST_05_151, i);
    if (m == nullptr) continue;
    m->X = px;
    m->Y = py;
    m->Z = e.Z - 1.0f;
    m->ANGLE = e.ANGLE + pi_f + static_cast<float>(i - 1) * 0.3f;
    m->SPEED = 6.0f;
    m->FF2 = 20;                                                   // homing start
    m->FF3 = env.R + 120;                                          // homing end
    m->FF4 = 2 * env.R + 100;                                      // hit points
    m->FT1 = 0.075f;                                               // turn limit
    m->FT2 = 16.0f + 0.05f * static_cast<float>(env.R);            // top speed
    m->FT3 = 0.05f;                                                // acceleration
    m->ofs_z = static_cast<float>(m->ID % 128) * 0.01f;            // depth offset
  }
}

void fire_spiral_streams(object_main& e, tap_work& w, const enemy_env& env) {
  const int fc = e.fire_counter;
  if (fc <= 3600) return;
  if (fc % 600 == 1) nose_signs(e, 60, 16.0f);
  if (!(fc % 600 > 60 && fc % 4 == 0)) return;
  w.spiral += 0.1f;
  if (w.spiral > pi_f / 2.0f) w.spiral = 0.0f;
  sound(e, SE_SHOT_GUN);
  for (int k = 0; k < 2; ++k) {
    float mx = 0.0f;
    float my = 0.0f;
    gun_muzzle(e, k, mx, my);
    const float s = static_cast<float>(2 * k - 1);
    for (int i = 0; i < 5; ++i) {
      const float fi = static_cast<float>(i);
      nose_shot(e, env, mx, my, e.ANGLE + s * (0.2f * fi + w.spiral),
                12.0f + 3.0f * fi + hard_speed(env));
    }
  }
}

void fire_homing_rings(object_main& e) {
  const int fc = e.fire_counter;
  if (!(fc > 4200 && fc % 240 == 0)) return;
  enemy_play_sound(e, SE_SHOT_MISSILE, 1.0f);
  float mx = 0.0f;
  float my = 0.0f;
  gun_muzzle(e, 1, mx, my);
  for (int j = 0; j < 6; ++j) {
    object_main* b = stage6_lastboss_shot(
        e, EB_076, mx, my, e.ANGLE + two_pi_f * static_cast<float>(j) / 6.0f, 10.0f, RING_LOOK);
    if (b == nullptr) continue;
    b->FF2 = 30;     // slowing until this frame
    b->FF3 = 120;    // homing until this frame
    b->FT1 = 0.3f;   // turn limit while homing
    b->FT2 = 20.0f;  // top speed
    b->FT3 = -0.3f;  // speed change while slowing
    b->FT4 = 0.3f;   // speed change afterwards
  }
}

void hunt(object_main& e, tap_work& w, const enemy_env& env) {
  e.CNT += 1;
  turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.03f);
  ease(w.speed_cap, 12.0f, 0.1f);
  const float u = static_cast<float>((e.CNT / 80) % 2);
  const float tx = clamp_f(-360.0f, env.player_x + 128.0f * alternate_sign(e.CNT, 90), 360.0f);
  const float ty = clamp_f(-350.0f, env.player_y - 480.0f + 64.0f * u, 128.0f);
  steer(e, tx, ty, 0.1f, 4.0f, w.speed_cap, 0.7f, 0.6f, 128.0f, 0.9f);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  if (fc >= 1 && fc % 180 == 1) nose_signs(e, 60, 16.0f);
  if (fc >= 1 && fc % 180 > 60 && fc % 180 < 100 + env.R / 5 && fc % 4 == 0) {
    const int n = (env.R / 30) * 2 + 3;
    nose_fans(e, env, n, 0.3f * pi_f / static_cast<float>(n),
              16.0f + 0.025f * static_cast<float>(env.R) + hard_speed(env));
  }
  fire_missiles(e, w, env);
  fire_spiral_streams(e, w, env);
  fire_homing_rings(e);
}

void update_tap(object_main& e, const enemy_env& env) {
  tap_work w(e);
  if (e.STATE == SET) set_up_body(e, env);
  if (e.STATE == LIVE) {
    e.rot = e.ANGLE + pi_f / 2.0f;
    depth_fade_alpha(e, -100.0f, enemy_ground_depth(e) * 2.0f);
    // The tail is not watched: only the hover unit and the wing end the nose-gun phase.
    if ((w.parts_lost & LOST_HOVER) == 0 && !w.parts.empty() && part_lost(w.parts[0]))
      w.parts_lost |= LOST_HOVER;
    if ((w.parts_lost & LOST_WING) == 0 && w.parts.size() > 1 && part_lost(w.parts[1]))
      w.parts_lost |= LOST_WING;
    if (e.MODE == 0) rise_firing_upward(e, w, env);
    if (e.MODE == 1) circle_to_the_top(e, w);
    if (e.MODE == 2) hover_while_parts_fire(e, w, env);
    if (e.MODE == 3) shed_boosters(e, w);
    if (e.MODE == 4) face_down_with_nose_guns(e, w, env);
    if (e.MODE == 5) hunt(e, w, env);
    e.X += e.XV;
    e.Y += e.YV;
    e.Z += e.ZV;
  }
  if (e.STATE == DEATH) {
    // Score, drops and the kill value came with the killing shot; the body only bursts,
    // vanishes and leaves its wreck to finish the fight.
    if (e.MODE == 0) {
      wreck_burst(e, 16.0f);
      start_mode(e, 1);
      e.alpha = 0.0f;
      spawn_enemy_part(e, &e, TK_ST_06_TAP_DEATH, 0);
    }
    if (e.MODE == 1) {
      e.CNT += 1;
      if (e.CNT >= 4) e.set_object_state(GRAVE);
    }
  }
}

// ---------------------------------------------------------------- the wreck

// Work fields of the wreck.
struct tap_wreck_work {
  float& speed_cap;   // FT1: the largest SPEED its steering may reach; also the pause length
  float& travel;      // FT2: how far it has flown since the current ram struck
  int& live_frames;   // fire_counter: frames it has been LIVE
  int& struck;        // FF2: 1 once the current ram has struck the player
  int& rams;          // FF3: rams made so far
  explicit tap_wreck_work(object_main& e)
      : speed_cap(e.FT1), travel(e.FT2), live_frames(e.fire_counter), struck(e.FF2), rams(e.FF3) {}
};
// Besides: turn is the heading its steering and its rams follow.

// The ram that makes the player's craft smoke.
constexpr int SMOKING_RAM = 8;

void seek_depth(object_main& e, float zt, float step) { e.ZV += clamp_f(-step, zt - e.Z, step); }

void set_up_wreck(object_main& e, const enemy_env& env) {
  tap_wreck_work w(e);
  set_up_enemy(e, env, stage6_lastboss_rows);
  e.anim_frame = 1;
  e.main_f1 = 0.5f;  // hits on it score half
  w.live_frames = 0;
  if (object_main* fire = create_efx_at(e.parent, EFX_ST_06_DEATH_01, e.X, e.Y, e.Z))
    fire->link = obj_link(static_cast<object_chr*>(&e));
}

void drift_after_player(object_main& e, tap_wreck_work& w, const enemy_env& env) {
  e.CNT += 1;
  const bool late = e.CNT >= 240;
  ease(w.speed_cap, late ? 8.0f : 2.0f, 0.3f);
  const float zt = play_plane() + 200.0f;
  if (fabs_f(zt - e.Z) < 64.0f) e.ZV *= 0.992f;
  steer(e, env.player_x, late ? env.player_y - 200.0f : 0.0f, 0.1f, 2.0f, w.speed_cap, 1.0f, 0.8f);
  seek_depth(e, zt, 0.1f);
  if (e.CNT >= 601) {
    start_mode(e, 1);
    w.rams = 0;
    e.hit_flags = 1;
  }
}

float player_z(const object_main& e) {
  const object_main* p = enemy_player(e);
  return p != nullptr ? p->Z : play_plane();
}

void pause_between_rams(object_main& e, tap_wreck_work& w, const enemy_env& env) {
  e.CNT += 1;
  ease(w.speed_cap, 8.0f, 0.5f);
  const float zt = player_z(e) + 16.0f;
  if (fabs_f(zt - e.Z) < 64.0f) e.ZV *= 0.9f;
  steer(e, 0.0f, 0.0f, 0.1f, 2.0f, w.speed_cap, 0.8f, 0.7f);
  seek_depth(e, zt, 0.1f);
  if (static_cast<float>(e.CNT) > w.speed_cap) {
    start_mode(e, 2);
    e.turn = angle_to(e.X, e.Y, env.player_x, env.player_y);
    e.SPEED = -4.0f;  // it backs off first
    w.struck = 0;
    w.travel = 0.0f;
  }
}

// The blow of a ram: sparks half-way to the player, the wreck glances off, the player is
// thrown aside, and at the ninth ram the player's craft starts to smoke.
void strike(object_main& e, tap_wreck_work& w, object_main& player, float b, float dist) {
  sound(e, SE_METAL_03);
  w.struck = 1;
  game_main* play = e.parent;
  const float hx = e.X + 0.5f * dist * fcos(b);
  const float hy = e.Y + 0.5f * dist * fsin(b);
  for (int i = 0; i < 16; ++i) {
    object_main* s = create_efx_at(play, EFX_SPARK, hx, hy, e.Z - 0.3f);
    if (s == nullptr) continue;
    s->ANGLE = wrap_angle(two_pi_f * static_cast<float>(i) / 16.0f + e.ANGLE);
    s->SPEED = static_cast<float>(rnd::rand() % 150) * 0.1f + 2.0f;
    s->XV = e.SPEED * fcos(e.ANGLE);
    s->YV = e.SPEED * fsin(e.ANGLE);
    s->SCALE = static_cast<float>(rnd::rand() % 10) * 0.1f + 1.0f;
    s->anim_frame = rnd::rand() % 4;
    s->FT1 = static_cast<float>(rnd::rand() % 400) * 0.0001f + 0.93f;
  }
  e.turn -= pi_f / 4.0f;
  e.X += 32.0f * fcos(b + 1.25f * pi_f);
  e.Y += 32.0f * fsin(b + 1.25f * pi_f);
  const float away = b + 0.25f * pi_f;
  player.X += 32.0f * fcos(away);
  player.Y += 32.0f * fsin(away);
  // The player's push velocity (aux4, aux5) decays by itself.
  player.aux4 = work_value(player.aux4.as_float() + 16.0f * fcos(away));
  player.aux5 = work_value(player.aux5.as_float() + 16.0f * fsin(away));
  if (w.rams == SMOKING_RAM) {
    if (object_main* smoke = create_efx_at(play, EFX_ST_06_JIKI_EXPLODE, player.X, player.Y, player.Z)) {
      smoke->link = obj_link(static_cast<object_chr*>(&player));
      smoke->target = e.target;
    }
  }
}

void ram(object_main& e, tap_wreck_work& w, const enemy_env& env) {
  e.CNT += 1;
  if (w.struck == 0) {
    e.turn = turn_toward_angle(e.turn, angle_to(e.X, e.Y, env.player_x, env.player_y), 2.0f);
    e.SPEED = clamp_f(-16.0f, e.SPEED + 4.0f, 32.0f);
  } else {
    w.travel += e.SPEED;
    e.SPEED = w.travel < 120.0f ? clamp_f(-16.0f, e.SPEED + 3.0f, 20.0f)
                                : clamp_f(4.0f, e.SPEED - 2.0f, 16.0f);
  }
  const float zt = player_z(e) + 16.0f;
  if (fabs_f(zt - e.Z) < 64.0f) e.ZV *= 0.9f;
  e.XV = e.SPEED * fcos(e.turn);
  e.YV = e.SPEED * fsin(e.turn);
  seek_depth(e, zt, 0.1f);
  object_main* player = enemy_player(e);
  if (w.struck == 0 && player != nullptr) {
    float b = 0.0f;
    float dist = 0.0f;
    angle_and_distance(b, dist, e.X, e.Y, player->X, player->Y);
    if (dist < player->hit_r + e.hit_r + 16.0f) strike(e, w, *player, b, dist);
  }
  if (w.struck != 0 && w.travel > 200.0f) {
    start_mode(e, 1);
    w.rams += 1;
    if (w.live_frames >= 1501) {
      start_mode(e, 3);
      w.live_frames = 0;
    }
  }
}

// Tells the stage script that the boss is finished (once).
void report_finished(const object_main& e) {
  object_chr* stage = e.target.get();
  if (stage != nullptr && stage->FF6 == 0) stage->FF6 = 1;
}

void stage6_lastboss_fly_off(object_main& e, tap_wreck_work& w) {
  e.CNT += 1;
  ease(w.speed_cap, 4.0f, 0.3f);
  const float zt = play_plane() + 200.0f;
  if (fabs_f(zt - e.Z) < 64.0f) e.ZV *= 0.992f;
  steer(e, 0.0f, -320.0f, 0.1f, 2.0f, w.speed_cap, 1.0f, 0.8f);
  seek_depth(e, zt, 0.1f);
  if (e.CNT >= 241) {
    e.set_object_state(DEATH);
    report_finished(e);
  }
}

// It burns all the while: shaking, a jittering picture, flames trailing in the rams, and
// explosions every eighth frame.
void burn(object_main& e) {
  const float theta = static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f;
  const float j = static_cast<float>(rnd::rand() % 10 + 3);
  e.X = e.X + e.XV + j * fcos(theta);
  e.Y = e.Y + e.YV + j * fsin(theta);
  e.Z += e.ZV;
  if (e.CNT % 3 == 0) e.rot += static_cast<float>(rnd::rand() % 31 - 15) * 0.015f;
  game_main* play = e.parent;
  if (e.MODE == 1 || e.MODE == 2) {
    if (object_main* f = create_efx_at(play, EFX_ST_06_DEATH_02, e.X, e.Y, e.Z - 1.0f))
      f->link = obj_link(static_cast<object_chr*>(&e));
  }
  if (e.CNT % 8 != 0) return;
  const int k = rnd::rand() % 4;
  if (k == 0) enemy_play_sound(e, SE_BOMB_00, 0.7f);
  if (k == 1) enemy_play_sound(e, SE_BOMB_01, 0.6f);
  const int size = std::max(1, trunc_int(e.hit_r));
  for (int i = 0; i < 2 && play != nullptr; ++i) {
    object_main* f = play->create_main(EFX, EFX_EXP_FIRE);
    if (f == nullptr) continue;
    const float phi = 0.5f * pi_f + static_cast<float>(rnd::rand() % 31 - 15) * 0.03f;
    const float d = static_cast<float>(rnd::rand() % size) * 0.8f + 0.2f * e.hit_r;
    f->proj_mode = 1;
    f->X = e.X + d * fcos(phi);
    f->Y = e.Y + d * fsin(phi);
    f->Z = e.Z - 0.15f;
    f->ANGLE = phi;
    f->SPEED = static_cast<float>(rnd::rand() % 10) * 0.1f + 8.0f;
    f->SCALE = 1.0f + clamp_f(0.0f, static_cast<float>(rnd::rand() % 10) * 0.05f, 1.0f);
    f->FT9 = 5.0f;  // the smoke drifts with a fifth of the scroll
  }
}

void update_tap_wreck(object_main& e, const enemy_env& env) {
  tap_wreck_work w(e);
  if (e.STATE == SET) set_up_wreck(e, env);
  if (e.STATE == LIVE) {
    depth_fade_alpha(e, -100.0f, enemy_ground_depth(e) * 2.0f);
    e.hp = e.hp_max;  // it cannot be worn down
    turn_angle_to(e, UP, 0.05f);
    e.rot = e.ANGLE + pi_f / 2.0f;
    w.live_frames += 1;
    if (e.MODE == 0) drift_after_player(e, w, env);
    if (e.MODE == 1) pause_between_rams(e, w, env);
    if (e.MODE == 2) ram(e, w, env);
    if (e.MODE == 3) stage6_lastboss_fly_off(e, w);
    burn(e);
  }
  if (e.STATE == DEATH) {
    e.XV = 0.0f;
    e.YV = 0.0f;
    e.Y += 2.0f;
    explode_enemy(e, make_explosion(60, 424.0f, 1, 0, 0, 0));
    const float zt = play_plane() + 150.0f;
    if (fabs_f(zt - e.Z) < 32.0f) e.ZV *= 0.99f;
    seek_depth(e, zt, 0.5f);
    e.Z += e.ZV;
  }
}

}  // namespace

void register_stage6_lastboss() {
  register_enemy_kind(TK_ST_06_TAP, update_tap);
  register_enemy_kind(TK_ST_06_TAP_DEATH, update_tap_wreck);
}
