/*
 * Turns the firer's weapon row (FF6) into shots. fire_weapon reads the row from the owner's weapon
 * table and returns without firing once that shooter (FF8) has max_shots of the pattern in flight.
 * It then spawns the pattern's shots through new_shot and sets FF1 to the row's interval as the
 * firing cooldown. Each shot is tagged with the shooter and the row so that the count and the
 * shot's own setup can find them. Several patterns keep a cycle value in the firer's FT1 from one
 * volley to the next.
 */
#include "objects/weapon.h"

#include <algorithm>

#include "core/game_loop.h"
#include "core/math.h"
#include "core/tables.h"
#include "objects/player.h"
#include "objects/player_support.h"
#include "play_state/game_main.h"

using namespace player_detail;

namespace {

// A new shot of the firer, re-typed from the placeholder; null when the pool is full.
object_main* new_shot(game_main& play, const object_main& firer, int spc) {
  // Created as FB_DUMMY and re-typed afterwards, so the SET frame runs the new SPC's setup. FF6 is
  // both the shot's weapon row and the pattern key counted in shots_in_flight.
  object_main* s = play.create_main(BULLETFRIEND, FB_DUMMY);
  if (s == nullptr) return nullptr;
  s->SPC = spc;
  s->FF5 = firer.FF8;
  s->FF6 = spc;
  s->link2 = firer.link2;
  return s;
}

// ID % 128 × 0.0001 gives 0 to 0.0127; ID 300, for example, adds 0.0044, which sets shots of one
// volley at different depths.
float depth_step(const object_main& s) { return static_cast<float>(s.ID % 128) * 0.0001f; }

// Stops counting once past the limit, so it returns at most limit + 1; an unbuilt pool counts as
// none in flight.
int shots_in_flight(game_main& play, int pattern, int shooter, int limit) {
  int n = 0;
  if (!play.bullet_friend_pool.built()) return 0;
  for (const object_main& s : play.bullet_friend_pool) {
    if (s.STATE == LIVE && s.FF6 == pattern && s.FF5 == shooter) {
      n += 1;
      if (n > limit) break;
    }
  }
  return n;
}

// Two shots at the wing muzzles (27, -58) and (-27, -58) of a ship facing up.
void fire_twin(game_main& play, object_main& f, int row) {
  play_sound(play, SE_JIKI_SHOT_1, 0.5f);
  // d is the muzzle's angle off the ship's axis, and r is its distance: 27² + 58² = 4093. Rotating
  // by f.ANGLE ± d places both muzzles for any facing; the shots still fly straight along f.ANGLE.
  const float d = angle_to(0.0f, 0.0f, -27.0f, -58.0f) + HALF_PI;
  const float r = fsqrt(4093.0f);
  for (int k = -1; k <= 1; k += 2) {
    object_main* s = new_shot(play, f, row);
    if (s == nullptr) continue;
    s->ANGLE = wrap_angle(f.ANGLE);
    const float a = f.ANGLE + static_cast<float>(k) * d;
    s->X = f.X + r * fcos(a);
    s->Y = f.Y + r * fsin(a);
    s->Z = screen_depth - 1.0f + depth_step(*s);
  }
}

// Shots leaving from 24 ahead along their own angle.
void fire_fan(game_main& play, object_main& f, int row, int count, float base, float spread,
              float speed) {
  play_sound(play, SE_JIKI_SHOT_1, 0.5f);
  for (int k = 0; k < count; ++k) {
    object_main* s = new_shot(play, f, row);
    if (s == nullptr) continue;
    // Offsets of (k - 2.5) × spread are symmetric for six shots. FB_ROCKET (base π, spread 0.3)
    // fans from -0.75 to 0.75 around the rear; FB_REFLECT fans ±1.25 forward.
    s->ANGLE = f.ANGLE + base + (static_cast<float>(k) - 2.5f) * spread;
    s->X = f.X + 24.0f * fcos(s->ANGLE);
    s->Y = f.Y + 24.0f * fsin(s->ANGLE);
    s->Z = f.Z + 1.0f + depth_step(*s);
    s->SPEED = speed;
  }
}

// Two shots swaying sideways with the firer's cycle value.
void fire_sway(game_main& play, object_main& f, int spc, bool deep) {
  // FT1 advances 0.7 radians per volley, so the ±48 × cos(FT1) side offset swings the pair back
  // and forth. The deep variant fires silently, about 10 units behind the firer.
  f.FT1 = wrap_angle(f.FT1 + 0.7f);
  if (!deep) play_sound(play, SE_JIKI_SHOT_3, 0.7f);
  int j = 0;
  for (int k = -1; k <= 1; k += 2, ++j) {
    object_main* s = new_shot(play, f, spc);
    if (s == nullptr) continue;
    s->ANGLE = f.ANGLE;
    s->X = f.X + 32.0f * fcos(f.ANGLE) + 48.0f * fcos(f.FT1) * static_cast<float>(k);
    s->Y = f.Y + 32.0f * fsin(f.ANGLE);
    s->Z = deep ? f.Z - 10.1f - 0.02f * static_cast<float>(j) : 0.1f * fsin(f.FT1) - 1.0f;
  }
}

}  // namespace

void fire_weapon(object_main& f) {
  if (f.parent == nullptr || f.owner == nullptr) return;
  game_main& play = *f.parent;
  const int row = f.FF6;
  const weapon_record* w = tables::weapon_row(f.owner->weapon_table, row);
  if (w == nullptr) return;

  const int max_shots = w->max_shots;
  // Full means no shots and no new cooldown, so the firer tries again next frame.
  if (shots_in_flight(play, w->pattern, f.FF8, max_shots) >= max_shots) return;

  // A row is fired only when its pattern equals its own row; any other row takes the default
  // branch and still gets the cooldown.
  const int pattern = w->pattern == row ? w->pattern : -1;
  switch (pattern) {
    case FB_ANOP_OPTION:
    case FB_ANOP_OPTION_2: {
      play_sound(play, SE_JIKI_SHOT_1, 0.5f);
      // FB_ANOP_OPTION fires three shots at -0.15, 0 and +0.15 radians; FB_ANOP_OPTION_2 fires one
      // straight ahead.
      const int n = pattern == FB_ANOP_OPTION ? 3 : 1;
      for (int k = 0; k < n; ++k) {
        object_main* s = new_shot(play, f, pattern);
        if (s == nullptr) continue;
        const float spread = n == 3 ? static_cast<float>(k - 1) * 0.15f : 0.0f;
        s->ANGLE = wrap_angle(f.ANGLE + spread);
        s->X = f.X;
        s->Y = f.Y;
        s->Z = screen_depth - 0.5f + depth_step(*s);
      }
      break;
    }
    case FB_ANOP_MAIN:
    case FB_MG_01:
    case FB_MG_PIERCE:
    case FB_MG_ROCKET:
    case FB_MG_02:
      fire_twin(play, f, row);
      break;
    case FB_ANOP_HORMING:
    case FB_MISSILE_PIERCE: {
      // FT1 cycles 0.5, 1.0, 1.5, 0. The pair leaves at ±(FT1 - 0.5 - π/2), straight out sideways
      // at 0.5, and at speeds 8, 10, 12 and 6.
      f.FT1 += 0.5f;
      if (f.FT1 > 1.5f) f.FT1 = 0.0f;
      play_sound(play, SE_JIKI_SHOT_1, 0.5f);
      for (int k = -1; k <= 1; k += 2) {
        object_main* s = new_shot(play, f, row);
        if (s == nullptr) continue;
        s->ANGLE = f.ANGLE + static_cast<float>(k) * (f.FT1 - 0.5f - HALF_PI);
        s->X = f.X + 24.0f * fcos(s->ANGLE);
        s->Y = f.Y + 24.0f * fsin(s->ANGLE);
        s->Z = f.Z + 1.0f + depth_step(*s);
        s->SPEED = f.FT1 * 4.0f + 6.0f;
      }
      break;
    }
    case FB_LASER: {
      play_sound(play, SE_JIKI_SHOT_1, 0.5f);
      if (object_main* s = new_shot(play, f, row)) {
        s->ANGLE = f.ANGLE;
        s->X = f.X + 24.0f * fcos(f.ANGLE);
        s->Y = f.Y + 24.0f * fsin(f.ANGLE);
        s->Z = f.Z + 1.0f + depth_step(*s);
        s->SPEED = 1.0f;
        // The laser is linked back to the firer and stored in its laser slot; the select preview
        // reads that slot to drop the laser and to hold back the sub weapon.
        s->link = &f;
        if (f.plist1.size() <= PLAYER_LASER_SLOT) f.plist1.resize(PLAYER_LASER_SLOT + 1);
        f.plist1[PLAYER_LASER_SLOT] = work_value(s);
      }
      break;
    }
    case FB_ROCKET:
      fire_fan(play, f, row, 6, pi_f, 0.3f, 4.0f);
      break;
    case FB_REFLECT:
      fire_fan(play, f, row, 6, 0.0f, 0.5f, 24.0f);
      break;
    case FB_NOKUNDHI_MAIN: {
      // The three-shot fan widens by 0.1 radians per volley and snaps shut after passing 1.0.
      f.FT1 += 0.1f;
      if (f.FT1 > 1.0f) f.FT1 = 0.0f;
      play_sound(play, SE_JIKI_SHOT_1, 0.5f);
      for (int k = 0; k < 3; ++k) {
        object_main* s = new_shot(play, f, FB_NOKUNDHI_MAIN);
        if (s == nullptr) continue;
        s->ANGLE = wrap_angle(f.ANGLE + static_cast<float>(k - 1) * f.FT1);
        s->X = f.X + 32.0f * fcos(s->ANGLE);
        s->Y = f.Y + 32.0f * fsin(s->ANGLE);
        s->Z = screen_depth - 1.0f + depth_step(*s);
      }
      break;
    }
    case FB_NOKUNDHI_POWER:
      fire_sway(play, f, FB_NOKUNDHI_POWER, false);
      break;
    case FB_NOKUNDHI_OPTION:
      if (object_main* s = new_shot(play, f, FB_NOKUNDHI_OPTION)) {
        s->ANGLE = wrap_angle(f.ANGLE);
        s->X = f.X + 32.0f * fcos(s->ANGLE);
        s->Y = f.Y + 32.0f * fsin(s->ANGLE);
        s->Z = depth_step(*s) - 1.0f;
        // The FB_NOKUNDHI_OPTION row uses power_from::keep, so this power taken from the firer's
        // FF5 survives the shot's setup.
        s->power = f.FF5;
      }
      break;
    case FB_TUKUYU_MAIN: {
      f.FT1 += 0.2f;
      if (f.FT1 > 1.4f) f.FT1 = 0.0f;
      play_sound(play, SE_JIKI_SHOT_1, 0.5f);
      for (int k = 0; k < 4; ++k) {
        object_main* s = new_shot(play, f, FB_TUKUYU_MAIN);
        if (s == nullptr) continue;
        // Four shots at t = -1.5 to 1.5: aimed 0.1 × t apart but placed 0.4 × t apart around the
        // muzzle.
        const float t = static_cast<float>(k) - 1.5f;
        s->ANGLE = wrap_angle(f.ANGLE + t * 0.1f);
        const float a = f.ANGLE + t * 0.4f;
        s->X = f.X + 32.0f * fcos(a);
        s->Y = f.Y + 32.0f * fsin(a);
        s->Z = depth_step(*s) - 1.5f;
      }
      break;
    }
    case FB_TUKUYU_POWER:
      fire_sway(play, f, FB_TUKUYU_POWER, true);
      break;
    default:
      break;  // patterns without shots
  }
  // A negative interval counts as 0, which allows firing again on the next frame.
  f.FF1 = std::max(0, w->interval);
}
