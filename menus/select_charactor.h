// Character select (scene 31): the unlocked playable characters with a comment for each.
#pragma once
#include "core/game_menu.h"

// Character number of the "Back" item: no character.
constexpr int CHARACTER_NONE = 27;

class select_charactor : public game_menu {
 public:
  select_charactor() = default;
  void init() override;
  void draw() override;
  void update() override;
};
