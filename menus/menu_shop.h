// The shop: the hub (scene 14), the support-item shop it opens, and the weapon shop
// (scene 15). Purchases spend the materials on hand and reach save\play_data.dat when a
// shop is left.
#pragma once
#include <string>
#include <vector>

#include "core/game_menu.h"

struct shop_record;

// Shown over a screen whose save file could not be written: the screen stays open, keeps
// everything in memory and tries again on the next Back.
struct save_failure_notice {
  std::string text;  // "" while nothing failed
  // Records the failure of the file named `title` ("PlayData", "Equip").
  void show(const std::string& title);
  void clear() { text.clear(); }
  bool shown() const { return !text.empty(); }
  void draw(game_menu& m) const;
};

// Copies a description into a buffer of 256 bytes: at most 255, never cutting a character.
std::string bounded_description(const std::string& text);

// Base of the support-item lists: the shop and the support items in use.
class menu_item_list : public game_menu {
 public:
  menu_item_list() : item_rows(16, 0) {}

  std::vector<int> item_rows;  // shop-table rows shown, in row order; -1 = no row
  int first_row = 0;           // window of the support items in use
  int visible_rows = 0;
  int centre_row = 0;
  std::string text_buffer;
  int shop_scroll = 0;  // pixel offset of the list, eased toward 64 x cursor
};

// The support-item shop: one purchase raises an item's owned level by one.
class menu_shop : public menu_item_list {
 public:
  ~menu_shop() override;
  void init() override;
  void draw() override;
  void update() override;

  sprite_sheet* icons = nullptr;
  std::string comment;
  int row_image = -1;  // off-screen picture the rows are drawn into
  save_failure_notice notice;
};

// The weapon shop: each weapon on sale is bought once.
class menu_shop_weapon : public game_menu {
 public:
  ~menu_shop_weapon() override;
  void init() override;
  void draw() override;
  void update() override;

  std::string text_buffer;
  int shop_scroll = 0;
  sprite_sheet* icons = nullptr;
  std::string comment;
  int row_image = -1;
  save_failure_notice notice;
};

// The hub: "Weapon" opens the weapon inventory, "Suport Item" the support-item shop,
// "Back" returns to the scene that handed over.
class menu_shop_select : public game_menu {
 public:
  void init() override;
  void draw() override;
  void update() override;

  int back_scene = 0;  // return_scene when the hub opened
};

// Price of the next level of shop row `row` at its owned level; -1 when it has none.
int next_level_price(const game_loop& g, int row);
// Adds to both material totals, clamped to the int range.
void add_materials(game_loop& g, int amount);
