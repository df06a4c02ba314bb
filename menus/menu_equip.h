// The equipment screens: the weapon inventory (equip, lock, sort and dismantle the weapons
// found in play) and the support items in use (how many owned levels go into play). Both
// are modal: the shop hub and the pre-game menu open them and wait until they close.
#pragma once
#include <string>

#include "core/game_menu.h"
#include "menus/menu_shop.h"

struct equip_item;

// The weapon inventory: three tabs (MAIN, SUB, WIGGLER) of the owned weapons.
class menu_select_magic : public game_menu {
 public:
  void init() override;
  void draw() override;
  void update() override;

  int& tab = column;   // category shown: 0 MAIN, 1 SUB, 2 WIGGLER
  int tab_count = 3;
  float list_scroll = 0.0f;  // eased every drawn frame toward 128 - 96 x cursor
  int change_count = 0;      // lock toggles and dismantles since the screen opened
  int sort_key = 1;          // equip::SORT_BY_LV or equip::SORT_BY_MATERIAL
  sprite_sheet* icons = nullptr;
  std::string comment;
  save_failure_notice notice;

  // Inventory index at list position `pos` of the shown tab, or -1 when it holds no item.
  int item_at(int pos) const;

 private:
  void dismantle(int index);
  void leave();
  void draw_item_row(const equip_item& it, int index, int y) const;
  void draw_comparison(const equip_item* shown, const equip_item* equipped) const;
};

// The support items in use: for each owned support item, the levels taken into play.
class menu_equip : public menu_item_list {
 public:
  ~menu_equip() override;
  void init() override;
  void draw() override;
  void update() override;

  sprite_sheet* icons = nullptr;
  std::string comment;
  std::string effect_text[6];
  int effect_values[6] = {};
  int moved = 0;
  int step_x = 0;
  int step_y = 0;
  int row_image = -1;
  save_failure_notice notice;
};

// Effect number shown beside support item v at `in_use` levels: 1, 25 or 10 per level.
int support_effect(int v, int in_use);
// Icon cell of an inventory item in data\menu\menu_weapon.bmp, or -1.
int inventory_icon(const game_loop& g, const equip_item& it);

// Opens the weapon inventory over `parent` and returns when it has closed. `from` (0 shop
// hub, 1 pre-game menu) changes nothing.
void run_weapon_inventory(game_menu& parent, int from);
// Opens the support items in use over `parent` and returns when it has closed.
void run_support_items(game_menu& parent);
