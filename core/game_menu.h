// Base of every menu screen: list rows, cursor, auto-repeat, fade alpha and result.
#pragma once
#include <vector>

#include "core/game_frame.h"
#include "core/list_item.h"

class game_menu : public game_frame {
 public:
  game_menu();
  ~game_menu() override;

  int list_x = 0;
  int list_y = 0;
  int column = 0;
  int cursor = 0;
  int spare_a = 0;
  int spare_b = 0;
  int repeat_count = 0;
  int repeat_count_2 = 0;
  int item_count = 0;
  int input_latch = 1;  // while set, held keys do not act again
  int row_height = 32;
  int line_height = 32;
  float alpha = 0.0f;
  void* spare_ptr = nullptr;
  int result = 0;
  int timer = 0;
  int screen_ints[4] = {24, 0, 0, 0};
  int spare_c = 0;
  std::vector<list_item> rows;
  std::vector<int> row_ids;
  std::vector<sprite_sheet*> menu_sheets;  // the screen's own pictures, kept in `sheets`
  int spare_d = 33;
};
