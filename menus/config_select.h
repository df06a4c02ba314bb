// The configuration screens: the group list (scene 20, also opened from the pause menu)
// and the modal screen of one group's values.
#pragma once
#include "core/game_menu.h"

// Groups of the configuration list, in row order.
enum config_group : int { CONFIG_GROUP_GAME = 0, CONFIG_GROUP_INPUT = 1, CONFIG_GROUP_SOUND = 2 };

// Rows of the group list.
enum config_select_row : int {
  CONFIG_ROW_GAME = 0,
  CONFIG_ROW_INPUT = 1,
  CONFIG_ROW_SOUND = 2,
  CONFIG_ROW_DEFAULT = 3,
  CONFIG_ROW_BACK = 4,
  CONFIG_SELECT_ROWS = 5,
};

// The group list. Saves save\config.dat each time a group screen closes and after a reset.
class config_select : public game_menu {
 public:
  void init() override;
  void draw() override;
  void update() override;
};

// One group's values; left and right change them in the loop's configuration at once.
// Writes no file: the group list saves when it returns.
class config_item : public game_menu {
 public:
  // Lays the screen out for a group; the loop must be set.
  void setup(int group);
  // The shared loop without the init call.
  int run() override;
  void draw() override;
  void update() override;
};

// Builds the group list over the loop, runs it and destroys it (the pause menu's Config).
void run_config_select(game_loop& loop);
