// Game over (scene 8): the run's result table, the materials and weapon boxes found, then
// the continue screen, the replay save or the title.
#pragma once
#include "core/game_menu.h"

// Where the game over leads: continue (12), replay save (11) or the title (0).
int game_over_next_scene(int game_mode, int ending_reached);

class game_over : public game_menu {
 public:
  game_over() = default;
  void init() override;
  void draw() override;
  void update() override;

  static constexpr int TIME_OUT = 1200;
  static constexpr int MAX_BOXES = 64;
};
