// The key assignment screen: a keyboard key and a pad button for each of the four menu
// actions and the eight play actions. Run modally by the configuration screens; left only
// through its CONFIG row, which saves save\input.dat.
#pragma once
#include "core/game_menu.h"
#include "core/input.h"

// Rows of the screen.
enum keyconfig_row : int {
  KEYCONFIG_RESET = 0,
  KEYCONFIG_FIRST_MENU = 1,   // rows 1 to 4: menu actions 0 to 3
  KEYCONFIG_FIRST_PLAY = 5,   // rows 5 to 12: play actions 0 to 7
  KEYCONFIG_LEAVE = 13,
  KEYCONFIG_ROWS = 14,
};

// The 36 keys a row can take, in the order they are taken when several are held.
extern const int CAPTURABLE_KEYS[36];

// Puts a pad mask or key code into one cell of a table row; a cell of the same row that
// already holds the value gets the cell's old one, so a row never gains a duplicate.
void assign_key(key_table& table, int row, int column, int value);

// The button number shown for a pad mask: 0 without a button bit, otherwise the highest
// button held in the mask.
int button_number(int mask);

class menu_keyconfig : public game_menu {
 public:
  void init() override;
  void draw() override;
  void update() override;
};

// Builds the screen over the loop, runs it and destroys it.
void run_keyconfig(game_loop& loop);
