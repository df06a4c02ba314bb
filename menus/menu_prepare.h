// Pre-game menu (scene 30): start, weapon inventory or support items, with the loadout at a
// glance: equipped weapons, support levels, recovery totals, score rate, rank and experience.
#pragma once
#include <algorithm>
#include <cstdint>
#include "core/game_menu.h"

class game_loop;

// The score rate shown, in percent: 10000 / (100 + LV of slots 0..2 + support load).
int prepare_score_rate(const game_loop& g);
// Experience the next rank needs.
// Computed wide: a level read from the save file may be anywhere in the int range.
inline int next_rank_exp(int player_level) {
  const int64_t need = static_cast<int64_t>(player_level) * 5000 + 10000;
  return static_cast<int>(std::clamp<int64_t>(need, INT32_MIN, INT32_MAX));
}

class menu_prepare : public game_menu {
 public:
  menu_prepare() = default;
  void init() override;
  void draw() override;
  void update() override;

  enum item : int { ITEM_START = 0, ITEM_WEAPON = 1, ITEM_SUPPORT = 2 };

  sprite_sheet* loadout_sheets[3] = {nullptr, nullptr, nullptr};
  int label_width = 0;
  float blink_angle = 0.0f;
};
