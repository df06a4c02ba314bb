/*
 * Holds the steps that enemy-bullet behaviours share, and the per-frame update that runs each
 * bullet. update_bullet_enemy first runs the behaviour registered for the bullet's SPC. A bullet
 * that has reached GRAVE is then counted down to EMPTY, and a bullet that is still LIVE is tested
 * against the friend pool. The behaviours are built from the helpers here: a MODE 0 wait that
 * counts CNT down, straight movement along ANGLE, a tail2 life countdown, and a burst fade that
 * ends in GRAVE. The hit test sorts each friend it touches by SPC into one effect: hurting the
 * player, wearing the bullet down, the sonic wave, or trading hp with an allied fighter.
 */
#include "objects/bullet_enemy.h"

#include <algorithm>

#include "core/dispatch.h"
#include "core/math.h"
#include "core/object.h"
#include "core/random.h"
#include "objects/efx.h"
#include "objects/player.h"
#include "play_state/game_main.h"

namespace {

// Row used for the burst of a dying bullet and for the standard set-up.
constexpr int BULLET_BURST_ROW = 31;

// Friend behaviours the hit test tells apart (the others it names come from player.h).
constexpr int FR_NOKUNDHI = 1;
constexpr int FR_TUKUYU = 2;
constexpr int FR_BOMB = 6;
constexpr int FR_BOMBBULLET = 8;

enum class contact_effect { none, hurt_player, wear_bullet, sonic_wave, ally };

contact_effect effect_of_friend(int spc) {
  switch (spc) {
    case FR_NOKUNDHI:
    case FR_TUKUYU:
    case FR_ANOPHELES:
      return contact_effect::hurt_player;
    case FR_SHIELD:
    case FR_SHIELD_BC:
    case FR_BOMB:
    case FR_BOMBBULLET:
    case FR_BOMB_EXP_PARENT:
    case FR_BOMB_EXP_CHILD:
      return contact_effect::wear_bullet;
    case FR_SONICWAVE:
      return contact_effect::sonic_wave;
    case FR_ANOP_02:
      return contact_effect::ally;
    default:
      // The fighter SPCs from FR_FIGHTER_01 to FR_FIGHTER_05 inclusive hurt the player; any other
      // unlisted SPC has no effect.
      return (spc >= FR_FIGHTER_01 && spc <= FR_FIGHTER_05) ? contact_effect::hurt_player
                                                            : contact_effect::none;
  }
}

void wear_bullet(object_main& b, int amount) {
  b.hp -= amount;
  // Enters the death animation at zero hp or below.
  if (b.hp <= 0) b.enter_death_anim(DEATH);
}

}  // namespace

// ---- shared pieces -----------------------------------------------------------------

void bullet_enemy_standard_setup(object_main& b) {
  b.STATE = LIVE;
  b.sheet = b.parent != nullptr ? b.parent->bullet_sheet : nullptr;
  b.sheet_row = BULLET_BURST_ROW;
  b.blend_kind = 1;
  // The radius is 8 per unit of scale and tail1 keeps it. FF1, taken from aux13, is the row shown
  // after the wait.
  b.hit_r = b.SCALE * 8.0f;
  b.tail1 = b.hit_r;
  b.FF1 = b.aux13;
}

void bullet_enemy_glow(object_main& b) {
  if (b.parent == nullptr) return;
  // Creates a glow linked to the bullet, 0.1 below its Z. Nothing is made without a parent or when
  // no object is free.
  object_main* glow = b.parent->create_main(EFX, EFX_BULLET_GLOW);
  if (glow == nullptr) return;
  glow->X = b.X;
  glow->Y = b.Y;
  glow->Z = b.Z - 0.1f;
  glow->link = &b;
}

bool bullet_enemy_wait_keep_row(object_main& b) {
  if (b.MODE != 0) return false;
  b.CNT -= 1;
  // Returns true while waiting. A bullet launched with CNT 3 waits 4 frames (2, 1, 0, -1) and
  // switches on the 5th, when CNT reaches -2.
  if (b.CNT >= -1) return true;
  b.MODE = 1;
  b.CNT = 0;
  b.blend_kind = 0;
  return false;
}

bool bullet_enemy_wait(object_main& b) {
  const bool waiting = b.MODE == 0;
  if (bullet_enemy_wait_keep_row(b)) return true;
  // The row is set only on the frame the wait ends.
  if (waiting) b.sheet_row = b.FF1;
  return false;
}

void bullet_enemy_move(object_main& b) {
  b.XV = fcos(b.ANGLE) * b.SPEED;
  b.YV = fsin(b.ANGLE) * b.SPEED;
  b.X += b.XV;
  b.Y += b.YV;
}

void bullet_enemy_flight(object_main& b) {
  b.CNT += 1;
  bullet_enemy_move(b);
}

void bullet_enemy_turn_by_row(object_main& b) {
  // Rows 3, 5, 6 and 8 spin the sprite by 0.1 or 0.05 per frame; every other row faces the
  // heading.
  switch (b.sheet_row) {
    case 3: b.rot = wrap_angle(b.rot - 0.1f); break;
    case 5: case 6: case 8: b.rot = wrap_angle(b.rot - 0.05f); break;
    default: b.rot = b.ANGLE; break;
  }
}

void bullet_enemy_life(object_main& b) {
  b.tail2 -= 1;
  // tail2 is the life in frames; the bullet dies once it falls below zero.
  if (b.tail2 < 0) b.set_object_state(DEATH);
}

void bullet_enemy_to_grave(object_main& b) { b.set_object_state(GRAVE); }

void bullet_enemy_fade(object_main& b) {
  // Runs once: the burst set-up sets MODE to 1.
  if (b.MODE == 0) {
    b.sheet = b.parent != nullptr ? b.parent->bullet_sheet : nullptr;
    b.sheet_row = BULLET_BURST_ROW;
    b.anim_frame = 0;
    b.anim_tick = 0;
    b.CNT = 0;
    b.rot = two_pi_f * static_cast<float>(rnd::rand() % 32) / 32.0f;
    b.MODE = 1;
    b.blend_kind = 1;
    // Scale grows by half, capped at 2, and Z moves 2 deeper.
    b.SCALE = clamp_f(0.0f, b.SCALE * 1.5f, 2.0f);
    b.Z += 2.0f;
  }
  // Any other phase a bullet died in (a turret caught while firing) fades the same way.
  b.CNT += 1;
  b.rot = wrap_angle(b.rot + 0.05f);
  b.anim_tick += 1;
  // One frame every 5 ticks, so a burst starting from frame 0 reaches its grave after 40 frames.
  if (b.anim_tick > 4) {
    b.anim_frame += 1;
    b.anim_tick = 0;
  }
  if (b.anim_frame > 7) bullet_enemy_to_grave(b);
}

void bullet_enemy_player_point(const object_main& b, float& px, float& py) {
  const object_main* p = b.parent != nullptr ? b.parent->player : nullptr;
  // Gives (0, 0) when there is no player.
  px = p != nullptr ? p->X : 0.0f;
  py = p != nullptr ? p->Y : 0.0f;
}

void bullet_enemy_hit_friends(object_main& b) {
  if (b.hit_flags == 0 || b.parent == nullptr || !b.parent->friend_pool.built()) return;
  // A bullet nearer than the screen plane is tested as if on it.
  float sx = 0.0f;
  float sy = 0.0f;
  project_to_screen(b, b.X, sx, sy, b.Y, std::max(b.Z, screen_depth));

  for (object_main& f : b.parent->friend_pool) {
    // Only friends with a bit among the low four of hit_flags are tested.
    if (f.STATE != LIVE || (f.hit_flags & 15) == 0) continue;
    if (circles_touch(sx, sy, 0.0f, b.hit_r, f.X, f.Y, 0.0f, f.hit_r) == 0) continue;
    switch (effect_of_friend(f.SPC)) {
      case contact_effect::hurt_player:
        // The bullet deals its power to the player through the friend.
        f.damage_player(0, b.power);
        break;
      case contact_effect::wear_bullet:
        // Shields and bombs wear the bullet by 1 hp.
        wear_bullet(b, 1);
        break;
      case contact_effect::sonic_wave:
        // The sonic wave also wears 1 hp, but sets DEATH and the burst row directly instead of
        // calling set_object_state.
        b.hp -= 1;
        if (b.hp <= 0) {
          b.STATE = DEATH;
          b.sheet_row = BULLET_BURST_ROW;
          b.anim_frame = 0;
        }
        break;
      case contact_effect::ally:
        // An allied fighter loses 1 hp and the bullet loses 10.
        f.hp -= 1;
        if (f.hp <= 0) f.set_object_state(DEATH);
        wear_bullet(b, 10);
        break;
      case contact_effect::none:
        break;
    }
  }
}

// ---- the frame ---------------------------------------------------------------------

void update_bullet_enemy(object_main& b) {
  // Only SPCs from 0 to below EB_SPC_LIMIT run a behaviour; any other SPC goes straight to the
  // state checks.
  if (b.SPC >= 0 && b.SPC < EB_SPC_LIMIT) run_spc_behaviour(b);
  if (b.STATE == GRAVE) {
    b.CNT += 1;
    // A grave bullet is emptied once CNT passes 6.
    if (b.CNT > 6) b.STATE = EMPTY;
  } else if (b.STATE == LIVE) {
    // The hit test runs after the behaviour, and only for bullets that are still live.
    bullet_enemy_hit_friends(b);
  }
}
