// First start: the player picks X INPUT or DIRECT INPUT; the pad type is stored in the
// configuration and saved at once. Run modally before the name entry.
#pragma once
#include "core/game_menu.h"

class select_input_device : public game_menu {
 public:
  select_input_device() = default;
  void init() override;
  void draw() override;
  void update() override;

  // Positions of `column`.
  static constexpr int POS_X_INPUT = 0;
  static constexpr int POS_MIDDLE = 1;
  static constexpr int POS_DIRECT_INPUT = 2;
};
