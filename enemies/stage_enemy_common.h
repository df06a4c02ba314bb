// Small helpers the stage enemy kinds share: depth scale, easing, steering with velocity,
// the in-view test, carried points, drops and the mirrored offset of parts and muzzles.
#pragma once
#include "core/dispatch.h"
#include "core/math.h"
#include "core/object.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_frame.h"
#include "enemies/enemy_steer.h"
#include "objects/bullet_enemy.h"
#include "objects/option.h"
#include "play/game_main.h"

namespace stage_enemy {

// Play sound table entries the kinds use.
constexpr int SE_BOMB_SHELL = 6;
constexpr int SE_BOMB_00 = 8;
constexpr int SE_BOMB_01 = 9;
constexpr int SE_BOMB_02 = 10;
constexpr int SE_RUMBLE_01 = 17;
constexpr int SE_SHOT_GABON = 26;
constexpr int SE_SHOT_DOSIN = 27;
constexpr int SE_SHOT_DON = 28;
constexpr int SE_SHOT_DOSYU = 29;
constexpr int SE_SHOT_GUN = 32;
constexpr int SE_SHOT_MISSILE = 39;

constexpr int DROP_HEART = 0;
constexpr int DROP_COIN = 1;
constexpr int DROP_MEDAL = 2;
constexpr int DROP_BOX = 8;

// How much larger world lengths are than screen lengths at depth z.
inline float proj_of(float z) { return (z - 1000.0f) / (360.0f * view_focal); }

// value += clamp(target - value, -step, step)
inline void ease(float& value, float target, float step) {
  value += clamp_f(-step, target - value, step);
}

inline bool is_dead_or_gone(const object_chr* o) {
  return o == nullptr || o->STATE == DEATH || o->STATE == GRAVE || o->STATE == EMPTY;
}

// One steer_toward step on the enemy's X, Y, heading (turn) and SPEED, then XV, YV along
// the heading. brake_r <= 0: no slowing.
inline void steer(object_main& e, float tx, float ty, float turn_limit, float min_speed,
                  float max_speed, float accel, float decel, float brake_r = -1.0f,
                  float brake_f = 100.0f) {
  steer_params p;
  steer_params_init(p);
  p.x = &e.X;
  p.y = &e.Y;
  p.direction = &e.turn;
  p.speed = &e.SPEED;
  p.target_x = tx;
  p.target_y = ty;
  p.turn_limit = turn_limit;
  p.min_speed = min_speed;
  p.max_speed = max_speed;
  p.accel = accel;
  p.decel = decel;
  p.brake_range = brake_r;
  p.brake_factor = brake_f;
  steer_toward(p);
  e.XV = fcos(e.turn) * e.SPEED;
  e.YV = fsin(e.turn) * e.SPEED;
}

inline bool in_view(const object_main& e, float x, float y, float margin) {
  return e.parent != nullptr && e.parent->is_out_of_view(x, y, margin) == 0;
}

// The point (x, y) at the enemy's depth carried to the play plane.
inline void carry(const object_main& e, float x, float y, float& sx, float& sy) {
  project_to_screen(e, x, sx, sy, y, e.Z);
}

inline void sound(const object_main& e, int id) { enemy_play_sound(e, id, 1.0f); }

inline void set_drops(object_main& e, int hearts, int coins, int medals = 0, int boxes = 0) {
  e.drops.assign(10, 0);
  e.drops[DROP_HEART] = hearts;
  e.drops[DROP_COIN] = coins;
  e.drops[DROP_MEDAL] = medals;
  e.drops[DROP_BOX] = boxes;
}

inline void set_hp(object_main& e, int v) {
  e.hp_max = v;
  e.hp = v;
}

// The mirrored offset: (dx, dy) in polar form (a, d) placed at d along
// facing - (pi/2 + a) x s from (rx, ry).
inline void mirrored_point(float rx, float ry, float facing, float s, float dx, float dy,
                           float& x, float& y) {
  float a = 0.0f;
  float d = 0.0f;
  vector_to_polar(a, d, dx, dy);
  const float g = facing - (pi_f / 2.0f + a) * s;
  x = rx + fcos(g) * d;
  y = ry + fsin(g) * d;
}
// The same as a sign/muzzle angle offset (relative to ANGLE) and distance.
inline void mirrored_offset(float s, float dx, float dy, float& offset, float& dist) {
  float a = 0.0f;
  vector_to_polar(a, dist, dx, dy);
  offset = -(pi_f / 2.0f + a) * s;
}

// A volley of rows x columns in row-major order: bullet (i, j) flies at
// row_angle(i) + j x angle_step with speed + i x row_speed_step + j x speed_step and
// waits j x delay_step. ring: row_angle(i) = 2 pi i / rows + aim, else the fan
// aim + ((1 - rows) x 0.5 + i) x spread.
struct grid_volley {
  float x = 0.0f, y = 0.0f, aim = 0.0f;
  int rows = 1, columns = 1;
  bool ring = false;
  float spread = 0.0f;
  float speed = 0.0f, speed_step = 0.0f, row_speed_step = 0.0f;
  float angle_step = 0.0f;
  int delay_step = 0;
  int look = 0;
  int life = -1;
  int kind = EB_NORMAL;
};
inline int fire_grid(object_main& e, const grid_volley& v) {
  int n = 0;
  for (int i = 0; i < v.rows; ++i) {
    const float fi = static_cast<float>(i);
    const float base =
        v.ring ? two_pi_f * fi / static_cast<float>(v.rows) + v.aim
               : v.aim + (static_cast<float>(1 - v.rows) * 0.5f + fi) * v.spread;
    for (int j = 0; j < v.columns; ++j) {
      const float fj = static_cast<float>(j);
      bullet_launch rec;
      rec.clear();
      rec.x = v.x;
      rec.y = v.y;
      rec.angle = base + fj * v.angle_step;
      rec.speed = v.speed + fi * v.row_speed_step + fj * v.speed_step;
      rec.delay = j * v.delay_step;
      rec.look = v.look;
      object_main* b = launch_enemy_bullet(e, v.kind, rec);
      if (b == nullptr) continue;
      if (v.life >= 0) b->tail2 = v.life;
      n += 1;
    }
  }
  return n;
}

inline float side_sign(const object_chr& e) { return static_cast<float>(2 * e.flip_x - 1); }

}  // namespace stage_enemy
