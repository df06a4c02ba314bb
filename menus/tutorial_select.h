// Tutorial select (scene 6): seven lessons and "Back". A lesson starts a tutorial play at
// that lesson; "Back" returns to the game mode select.
#pragma once
#include "core/game_menu.h"

constexpr int TUTORIAL_LESSONS = 7;

class tutorial_select : public game_menu {
 public:
  tutorial_select() = default;
  void init() override;
  void draw() override;
  void update() override;
};
