// Small helpers shared by the player family's files (ships, weapons, options, shots).
#pragma once
#include <algorithm>
#include <cstdint>

#include "core/game_loop.h"
#include "core/math.h"
#include "core/object.h"
#include "core/random.h"
#include "core/sound.h"
#include "objects/efx.h"  // EFX_EXP_BLOOD, EFX_SPARK
#include "objects/efx2.h"
#include "objects/hud.h"  // HUD_BOMB, HUD_ZANKI
#include "play_state/game_main.h"

namespace player_detail {

// Effect kinds the player family creates (their behaviours belong to the effects): the
// effects' own names, not copies, which would clash with them where both are in view.
using efx2::EFX_JIKI_FLASH;
using efx2::EFX_EXTEND_RING;
using efx2::EFX_RECOVER_PARENT;
using efx2::EFX_RECOVER_PARENT_02;

// Play sound table entries.
constexpr int SE_HIT = 1;
constexpr int SE_JIKI_SHOT_1 = 2;
constexpr int SE_JIKI_SHOT_3 = 4;
constexpr int SE_BOMB_00 = 8;
constexpr int SE_BOMB_01 = 9;
constexpr int SE_BOMB_JIKI = 11;
constexpr int SE_BOMB_MAGIC = 13;
constexpr int SE_RECOVER = 74;
constexpr int SE_BULLET_REFLECT = 77;
constexpr int SE_MUTEKI_HIT = 78;

constexpr float HALF_PI = pi_f / 2.0f;
constexpr float UP = 1.5f * pi_f;  // facing up the screen

inline void play_sound(game_main& play, int id, float factor) {
  if (id >= 0 && id < static_cast<int>(play.sound_table.size())) {
    play_se(play.sound_table[static_cast<size_t>(id)], factor);
  }
}

inline object_chr* camera_of(game_main& play) {
  return play.camera.built() ? &play.cam() : nullptr;
}

// Saturating int arithmetic for values that come from save files and tables.
inline int sat(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Towards 0 by at most `step`.
inline float toward_zero(float v, float step) { return v + clamp_f(-step, -v, step); }

inline bool hard_mode(const game_loop& loop) { return loop.game_mode == 2 || loop.game_mode == 6; }

inline int support_level(const game_loop& loop, int i) {
  const auto& s = loop.play_setup.support_levels;
  return (i >= 0 && i < static_cast<int>(s.size())) ? s[static_cast<size_t>(i)] : 0;
}

inline int counter(const object_main& o, int i) {
  return (i >= 0 && i < static_cast<int>(o.ilist2.size())) ? o.ilist2[static_cast<size_t>(i)] : 0;
}

// Is the entry set (a link that was given, even if its object has gone since)?
inline bool entry_set(const object_chr& o, int i) {
  if (i < 0 || i >= static_cast<int>(o.plist1.size())) return false;
  const work_value& w = o.plist1[static_cast<size_t>(i)];
  return w.is_link() && w.link.raw() != nullptr;
}

// The closing burst of a friend's death: a full ring of 32 blood sparks around it.
inline void blood_ring(game_main& play, const object_main& o) {
  for (int j = 0; j < 32; ++j) {
    object_main* e = play.create_main(EFX, EFX_EXP_BLOOD);
    if (e == nullptr) continue;
    e->ANGLE = static_cast<float>(j) * pi_f / 16.0f;
    e->SPEED = static_cast<float>(rnd::rand() % 4 + 8);
    e->X = o.X;
    e->Y = o.Y;
    e->Z = o.Z - 0.1f;
  }
}

}  // namespace player_detail
