// The launch record of an enemy bullet and the launch that applies it.
#pragma once
#include <cstdint>

class object_main;

// Eight 32-bit fields, in this order; enemy code fills a cleared record field by field.
struct bullet_launch {
  float x = 0.0f;
  float y = 0.0f;
  float spare1 = 0.0f;  // not read by the launch
  float angle = 0.0f;   // radians, any range
  float speed = 0.0f;
  int32_t spare2 = 0;   // not read by the launch
  int32_t delay = 0;    // frames before the bullet moves
  int32_t look = 0;     // the behaviour's parameter, usually the sheet row

  void clear() { *this = bullet_launch{}; }
};
static_assert(sizeof(bullet_launch) == 32);

// A cleared record carrying the fields enemy code fills most: place, course, delay and look.
inline bullet_launch make_bullet_launch(float x, float y, float angle, float speed, int delay,
                                        int look) {
  return bullet_launch{x, y, 0.0f, angle, speed, 0, delay, look};
}

// Places the bullet (made by create_object, still SET) and gives it the common values;
// its behaviour sets itself up on its first update. A null bullet (pool full) is ignored.
void launch_bullet_enemy(object_main* bullet, bullet_launch rec);

// Makes a bullet of this SPC in the enemy-bullet pool of `from`'s play and launches it from a
// fresh record; null when the pool is full.
object_main* fire_bullet_enemy(const object_main& from, int spc, float x, float y, float angle,
                               float speed, int delay, int look);
