// The pause menu, run modally inside a play: back to the game, manual, configuration, or
// back to the title (which ends the play).
#pragma once
#include "core/game_menu.h"

class game_main;

class menu_pause : public game_menu {
 public:
  menu_pause() = default;
  void init() override;
  // Own loop: a 0.1 fade-in, no fade-out; the menu ends in the frame of the choice. The
  // play's object serial and random sequence are as they were when it returns.
  int run() override;
  void draw() override;
  void update() override;
  // One pass of the loop (tests drive it).
  void pause_frame();

  static constexpr float FADE_STEP = 0.1f;
  enum item : int { ITEM_BACK_TO_GAME = 0, ITEM_MANUAL = 1, ITEM_CONFIG = 2, ITEM_QUIT = 3 };

  game_main* paused_play = nullptr;
};

// Opens the pause menu over the play; a replay then repeats the play whatever the player
// opened in the menu.
void run_pause_menu(game_main& play);
