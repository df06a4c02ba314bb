// Stage select (scene 3): the stages (core/stage_count.h) and the sections reached in the chosen mode; the
// loop in Extra Genocide and the starting rank in score attack. A choice starts the play.
#pragma once
#include "core/game_menu.h"

class game_stage_select : public game_menu {
 public:
  game_stage_select() = default;
  void init() override;
  void draw() override;
  void update() override;

  // Row of the reached grid the choice reads: the game mode, or 9 + loop in Extra Genocide.
  int grid_row(int loop) const;
  // True when section `section` of stage `stage` is open (its int is exactly 1).
  bool section_open(int loop, int stage, int section) const;

  int pick_mode = 0;      // 0 stage rows, sections and rank; 2 the loop (Extra Genocide)
  int section_count = 0;  // sections offered per stage
  int row_count = 7;      // rows 1 .. row_count - 1 are selectable: the stages, and the rank row
  int hold_count = 0;     // frames left or right has been held on the rank row

 private:
  void draw_extra_genocide();
  void draw_sections();
};
