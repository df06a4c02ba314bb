// Continue (scene 12): YES starts a new play at the stage the run reached, NO or the end of
// the 30-second countdown leads on to the replay save or the title.
#pragma once
#include "core/game_menu.h"

class menu_continue : public game_menu {
 public:
  menu_continue() = default;
  void init() override;
  void draw() override;
  void update() override;

  static constexpr int COUNTDOWN = 1800;
  static constexpr int HINT_PERIOD = 300;

  int hint_first = 0;
  int hint_count = 1;
  int hint_index = 0;
  int countdown = COUNTDOWN;
  int countdown_start = COUNTDOWN;
};
