#include "core/game_menu.h"

game_menu::game_menu() = default;

game_menu::~game_menu() {
  menu_sheets.clear();
  row_ids.clear();
  rows.clear();
}
