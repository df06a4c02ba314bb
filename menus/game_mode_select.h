// Game mode select (scene 5): the unlocked game modes; prepares the loop for a new run.
#pragma once
#include "core/game_menu.h"

// Items of the mode list (labels built in, texts from list_game_mode.txt).
enum mode_item : int {
  MODE_ITEM_TUTORIAL = 0,
  MODE_ITEM_VERY_HARD = 1,
  MODE_ITEM_GENOCIDE_HARD = 2,
  MODE_ITEM_MHN_HARD = 3,
  MODE_ITEM_EXTRA_GENOCIDE = 4,
  MODE_ITEM_EXTRA_CARNAGE = 5,
  MODE_ITEM_SCORE_ATTACK = 6,
  MODE_ITEM_COUNT = 7,
};

// What choosing an item writes into the loop.
struct mode_choice {
  const char* label;
  int game_mode;
  int character;
  int next_scene;
};
const mode_choice& mode_item_choice(int item);

class game_mode_select : public game_menu {
 public:
  game_mode_select() = default;
  void init() override;
  void draw() override;
  void update() override;
};
