/*
 * Turns a launch record into a placed enemy bullet: fire_bullet_enemy takes a BULLETENEMY of the
 * given SPC from the owning play's pool, and launch_bullet_enemy writes in the place, course,
 * delay and common combat values.
 */
#include "objects/bullet_launch.h"

#include "core/math.h"
#include "core/object.h"
#include "play_state/game_main.h"

void launch_bullet_enemy(object_main* bullet, bullet_launch rec) {
  if (bullet == nullptr) return;
  object_main& b = *bullet;
  b.X = rec.x;
  b.Y = rec.y;
  // Bullets sit 640 below screen_depth, each offset by (ID mod 128) × 0.0001.
  b.Z = screen_depth - 640.0f - static_cast<float>(b.ID % 128) * 0.0001f;
  b.ANGLE = wrap_angle(rec.angle);
  b.SPEED = rec.speed;
  b.aux13 = rec.look;
  // The delay goes into CNT, where the behaviours' wait counts it.
  b.CNT = rec.delay;
  b.hit_flags = 1;
  b.hp_max = 1;
  b.hp = 1;
  b.GROUP = -1;
  b.power = 5500;
  b.main_aux3 = 0;
  b.tail2 = 960;
  b.XV = fcos(b.ANGLE) * rec.speed;
  b.YV = fsin(b.ANGLE) * rec.speed;
}

object_main* fire_bullet_enemy(const object_main& from, int spc, float x, float y, float angle,
                               float speed, int delay, int look) {
  if (from.parent == nullptr) return nullptr;
  object_main* b = from.parent->create_main(BULLETENEMY, spc);
  if (b == nullptr) return nullptr;
  launch_bullet_enemy(b, make_bullet_launch(x, y, angle, speed, delay, look));
  return b;
}
