/*
 * Runs the frame of each ENEMY object. A static table maps each SPC to a kind function, and
 * register_enemy_kind fills it, reporting numbers outside the table or given a second function.
 * update_enemy reads the play values into an enemy_env, calls the kind's function, then runs the
 * common tail. The tail counts GRAVE frames down to EMPTY, eases colour channels toward their
 * tints, counts the flash down and tests body contact with the FRIEND pool, which knocks fighters
 * back or lets bombs damage the enemy. clear_enemy_kinds empties both tables and registers TK_NONE
 * again, so that kind always has code.
 */
#include "enemies/enemy_frame.h"

#include <array>
#include <cstdio>
#include <string>

#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/hook_check.h"
#include "core/math.h"
#include "core/object_classes.h"
#include "core/random.h"
#include "core/sound.h"
#include "objects/efx.h"
#include "objects/player.h"
#include "play_state/game_main.h"

namespace {

constexpr int SOUND_METAL_03 = 68;
constexpr int GRAVE_FRAMES = 7;
constexpr int FR_BOMB = 6;

// A function-local static exists on first use, so registrations made during start-up from other
// files find the table whatever order they run in.
std::array<enemy_kind_fn, ENEMY_KIND_COUNT>& kinds() {
  static std::array<enemy_kind_fn, ENEMY_KIND_COUNT> table{};
  return table;
}

// Where each kind was registered, to name both lines of a number registered twice.
std::array<source_place, ENEMY_KIND_COUNT>& kind_places() {
  // Kept beside the function table, index for index; each registration overwrites its entry, so it
  // always names the latest registration line.
  static std::array<source_place, ENEMY_KIND_COUNT> places{};
  return places;
}

// SPC 0: the kind of a fresh enemy and of placements whose code has no kind. It lives
// seven frames unseen, then goes.
void update_tk_none(object_main& e, const enemy_env&) {
  // Set-up drops the sheet and every hit flag, so the object is neither drawn nor hit.
  if (e.STATE == SET) {
    e.STATE = LIVE;
    e.sheet = nullptr;
    e.sheet_row = 0;
    e.hit_flags = 0;
  }
  if (e.STATE == LIVE) {
    e.CNT += 1;
    if (e.CNT >= 7) {
      // CNT goes back to 0 because enemy_common_tail counts GRAVE frames in CNT; the same call's
      // tail then makes it 1.
      e.CNT = 0;
      e.STATE = GRAVE;
    }
  }
  if (e.STATE == DEATH) e.STATE = GRAVE;
}

void ease_channel(float& colour, float target) {
  // Only raises a channel: each call multiplies it by 1.1 and caps it at the target, e.g. 0.5
  // toward 1.0 gives 0.55, then 0.605. A lower target changes nothing, and a channel at 0 stays at
  // 0.
  if (target > colour) colour = std::min(std::max(0.0f, colour * 1.1f), target);
}

// The burst where an enemy's rim meets a character that was standing still.
void contact_sparks(object_main& e, const object_main& friend_obj, float fx, float fy) {
  // Only called from body_contact, which has already checked the play. The 64 sparks are spaced
  // evenly from a random start angle and all leave from the point of the enemy's rim facing the
  // character, at speeds from 4 to 19.9, drawn 0.3 in front of the character.
  game_main* play = e.parent;
  float a = 0.0f;
  float dist = 0.0f;
  angle_and_distance(a, dist, e.X, e.Y, fx, fy);
  const float base = static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f;
  for (int i = 0; i < 64; ++i) {
    object_main* s = play->create_main(EFX, EFX_SPARK);
    if (s == nullptr) continue;
    s->ANGLE = two_pi_f * static_cast<float>(i) / 64.0f + base;
    s->SPEED = static_cast<float>(rnd::rand() % 160) * 0.1f + 4.0f;
    s->XV = fcos(s->ANGLE) * s->SPEED;
    s->YV = fsin(s->ANGLE) * s->SPEED;
    s->X = e.X + fcos(a) * e.hit_r;
    s->Y = e.Y + fsin(a) * e.hit_r;
    s->SCALE = 1.0f;
    s->Z = friend_obj.Z - 0.3f;
    s->anim_frame = rnd::rand() % 4;
    s->FT1 = static_cast<float>(rnd::rand() % 400) * 0.0001f + 0.93f;
  }
}

// Tests each LIVE friend that shares a hit-flag bit with the enemy. Friends with proj_mode 1 or 2
// are tested at their projected screen position, but the push direction is taken from their world
// position.
void body_contact(object_main& e) {
  game_main* play = e.parent;
  if (play == nullptr || !play->friend_pool.built()) return;
  for (int i = 0; i < play->friend_pool.count; ++i) {
    object_main& f = play->friend_pool[i];
    if (f.STATE != LIVE || (f.hit_flags & e.hit_flags) == 0) continue;
    float fx = f.X;
    float fy = f.Y;
    if (f.proj_mode == 1 || f.proj_mode == 2) project_to_screen(f, f.X, fx, fy, f.Y, f.Z);
    if (circles_touch(e.X, e.Y, 0.0f, e.hit_r, fx, fy, 0.0f, f.hit_r) == 0) continue;
    if (f.SPC >= FR_ANOPHELES && f.SPC <= FR_FIGHTER_05) {
      enemy_play_sound(e, SOUND_METAL_03, 0.8f);
      const float px = f.aux4.as_float();
      const float py = f.aux5.as_float();
      // Sparks only when the fighter's push (aux4, aux5) is nearly zero; the push is then set to
      // 20 away from the enemy, so a fighter held against the enemy sparks once.
      if (fabs_f(px) + fabs_f(py) < 0.1f) contact_sparks(e, f, fx, fy);
      const float g = angle_to(e.X, e.Y, f.X, f.Y);
      f.aux4 = work_value(fcos(g) * 20.0f);
      f.aux5 = work_value(fsin(g) * 20.0f);
    } else if (f.SPC == FR_BOMB_EXP_PARENT || f.SPC == FR_BOMB_EXP_CHILD) {
      if ((e.hit_flags & 4) == 0) {
        e.damage_enemy(&f);
        // Each contact frame trims the score by 0.1 percent and keeps it at least 1: 1000 becomes
        // 999, and 1 would truncate to 0 and is clamped back to 1.
        e.score_value = clamp_int(1, trunc_int(static_cast<float>(e.score_value) * 0.999f), 1000000);
      }
    } else if (f.SPC == FR_BOMB) {
      if ((e.hit_flags & 4) == 0) e.damage_enemy(&f);
    }
  }
}

// The listed SPC numbers push enemies of any kind in push_apart_enemies; every other kind pushes
// only enemies of its own SPC.
bool pushes_others(int spc) {
  switch (spc) {
    case 5: case 6: case 9: case 39: case 40: case 41: case 54: case 55: case 57: case 58:
    case 61: case 62: case 63: case 65: case 84: case 85: case 86: case 88: case 89: case 90:
    case 91: case 92: case 93: case 156: case 157: case 158: case 161:
      return true;
    default:
      return false;
  }
}

// A negative index or one past the list end gives null instead of reading outside the vector.
sprite_sheet* sheet_entry(const std::vector<work_value>& v, int k) {
  return (k >= 0 && k < static_cast<int>(v.size())) ? v[static_cast<size_t>(k)].as_sheet() : nullptr;
}

// Nobody moves such an enemy: a boss of its kind never comes and its stage never ends. Debug
// builds stop naming it; release builds, where it may stand each frame, build no message.
void report_kind_unregistered(const object_main& e) {
#ifndef NDEBUG
  // A name equal to "NULL" is treated as no name and left out of the message.
  const std::string named = e.name != "NULL" ? " (" + e.name + ")" : "";
  const std::string what = "an enemy of the kind " + std::to_string(e.SPC) + named +
                           " was made, but no function is registered for it";
  broken_registration(what.c_str());
#else
  (void)e;
#endif
}

}  // namespace

void register_enemy_kind(int spc, enemy_kind_fn fn, source_place at) {
  // Out-of-range numbers are reported and dropped without touching either table.
  if (spc < 0 || spc >= ENEMY_KIND_COUNT) {
    // The table cannot hold it: its enemies would be made and never move.
    char what[96];
    std::snprintf(what, sizeof what, "the enemy kind %d is outside 0 to ENEMY_KIND_COUNT - 1 (%d)",
                  spc, ENEMY_KIND_COUNT - 1);
    broken_registration(what);
    return;
  }
  enemy_kind_fn& slot = kinds()[static_cast<size_t>(spc)];
  source_place& place = kind_places()[static_cast<size_t>(spc)];
  // The same function again (a start-up run twice) changes nothing.
  if (slot != nullptr && slot != fn)
    registered_twice("the enemy kind " + std::to_string(spc), place, at);
  // The later function always takes the slot, and its line replaces the recorded place.
  slot = fn;
  place = at;
}

enemy_kind_fn find_enemy_kind(int spc) {
  // Null both for numbers outside the table and for numbers nothing registered.
  if (spc < 0 || spc >= ENEMY_KIND_COUNT) return nullptr;
  return kinds()[static_cast<size_t>(spc)];
}

void clear_enemy_kinds() {
  // Assigning {} value-initialises every slot, so every function pointer becomes null.
  kinds() = {};
  kind_places() = {};
  register_enemy_kind(TK_NONE, update_tk_none);
}

enemy_env read_enemy_env(const object_main& e) {
  // Every field keeps its zero default when the play, its context or its player is missing, so
  // kinds then aim at (0, 0).
  enemy_env env;
  const game_main* play = e.parent;
  if (play == nullptr) return env;
  env.R = play->rank;
  if (play->context != nullptr) {
    env.L = play->context->loop_number;
    env.H = play->context->mode_flag;
  }
  if (play->player != nullptr) {
    env.player_x = play->player->X;
    env.player_y = play->player->Y;
  }
  return env;
}

void update_enemy(object_main& e) {
  const enemy_env env = read_enemy_env(e);
  // The common tail runs even when the kind has no function, so graves still empty and contact
  // still applies.
  if (enemy_kind_fn fn = find_enemy_kind(e.SPC)) {
    fn(e, env);
  } else {
    report_kind_unregistered(e);
  }
  enemy_common_tail(e);
}

void enemy_common_tail(object_main& e) {
  // A grave lasts GRAVE_FRAMES calls counted in CNT, then the slot becomes EMPTY; the return skips
  // easing and contact.
  if (e.STATE == GRAVE) {
    e.CNT += 1;
    if (e.CNT >= GRAVE_FRAMES) e.STATE = EMPTY;
    return;
  }
  if (e.STATE != LIVE) return;
  // Red follows tint1, blue tint2 and green tint3.
  ease_channel(e.color_r, e.tint1);
  ease_channel(e.color_b, e.tint2);
  ease_channel(e.color_g, e.tint3);
  if (e.flash > 0) e.flash -= 1;
  body_contact(e);
}

void push_apart_enemies(object_main& e) {
  // Each LIVE enemy with hit-flag bit 1, other than itself or its own GROUP, closer than 1.5 times
  // e's radius plus its own and within 48 in Z, is pushed by its push_step while e moves 0.5 the
  // other way; with radii 32 and 16 the pair must be under 64 apart. e.turn is set for each
  // neighbour, so the last one decides it.
  game_main* play = e.parent;
  if (play == nullptr || !play->enemy_pool.built()) return;
  for (int i = 0; i < play->enemy_pool.count; ++i) {
    object_main& o = play->enemy_pool[i];
    if (o.STATE != LIVE || (o.hit_flags & 1) == 0 || o.ID == e.ID || o.GROUP == e.GROUP) continue;
    if (o.SPC != e.SPC && !pushes_others(o.SPC)) continue;
    if (!(distance(e.X, e.Y, o.X, o.Y) < e.hit_r * 1.5f + o.hit_r)) continue;
    if (!(fabs_f(e.Z - o.Z) < 48.0f)) continue;
    const float g = angle_to(o.X, o.Y, e.X, e.Y);
    o.X += fcos(g + pi_f) * o.push_step;
    o.Y += fsin(g + pi_f) * o.push_step;
    e.X += fcos(g) * 0.5f;
    e.Y += fsin(g) * 0.5f;
    e.turn = g;
  }
}

// TK_NONE is registered here as well as in clear_enemy_kinds, so both start-up and a test reset
// leave it in place.
void register_enemy_behaviours() {
  register_kind_behaviour(ENEMY, update_enemy);
  register_enemy_kind(TK_NONE, update_tk_none);
}

float enemy_ground_depth(const object_chr& e) {
  // The stage is the target link; its tail5 holds the ground depth.
  const object_chr* s = e.target.get();
  return s != nullptr ? s->tail5 : 0.0f;
}

sprite_sheet* enemy_source_sheet(const object_chr& e, int k) {
  // The sheet source is link0 and its plist3 holds the sheets; enemy_stage_sheet reads the same
  // list from the target link instead.
  const object_chr* s = e.link0.get();
  return s != nullptr ? sheet_entry(s->plist3, k) : nullptr;
}

sprite_sheet* enemy_stage_sheet(const object_chr& e, int k) {
  const object_chr* s = e.target.get();
  return s != nullptr ? sheet_entry(s->plist3, k) : nullptr;
}

void enemy_play_sound(const object_chr& e, int id, float factor) {
  game_main* play = e.parent;
  // Ids outside the play's sound table play nothing instead of indexing past it.
  if (play == nullptr || id < 0 || id >= static_cast<int>(play->sound_table.size())) return;
  play_se(play->sound_table[static_cast<size_t>(id)], factor);
}

object_main* enemy_player(const object_chr& e) {
  // Null both without a play and when the play has no player.
  return e.parent != nullptr ? e.parent->player : nullptr;
}
