#include "menus/game_main_select.h"

int select_preview_character(const game_main&) { return 1; }
