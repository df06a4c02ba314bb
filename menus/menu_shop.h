// The shop: the hub (scene 14), the support-item shop it opens, and the weapon shop
// (scene 15). Purchases spend the materials on hand and reach save\play_data.dat when a
// shop is left.
#pragma once
#include <string>
#include <vector>

#include "core/game_menu.h"

class save_data;
struct shop_record;

// Shown over a screen whose save file could not be written; the screen keeps everything in
// memory. Where another try may work, the screen stays open and the next Back tries again.
// Where no write of the file can work in this run (saving is off, or the file is kept as it
// is), the notice says the file was not saved and the next Back leaves without it.
struct save_failure_notice {
  std::string text;    // "" while nothing failed
  std::string title;   // the file it is about ("PlayData", "Equip")
  bool leaves = false;  // Back leaves without saving the file
  // Records the failed write of the save file at `path`, called `title` in notices. This box
  // says it, so the notice the write queued for the next screen is dropped; the others queued
  // move to `save.notices`, where the next screen shows them.
  void show(save_data& save, const std::string& title, const std::string& path);
  void clear();
  bool shown() const { return !text.empty(); }
  // The notice has said that the file called `title` is not saved in this run.
  bool gave_up_on(const std::string& file_title) const { return shown() && leaves && title == file_title; }
  void draw(game_menu& m) const;
  // The box with its text and `key_line` under it (draw gives it the line of what Back does).
  void draw_box(game_menu& m, const std::string& key_line) const;
};

// One save of a screen that Back is leaving.
enum class leave_save {
  saved,      // written
  not_saved,  // no write can work in this run, and the notice has said so: leave without it
  stay,       // it failed and the notice now says so: the screen stays open
};
// Writes the save file at `path` (called `title`) with `write` for a screen that Back is
// leaving; on a failure the notice is shown and the buzzer sounds.
leave_save save_on_leaving(game_menu& m, save_failure_notice& notice, const std::string& title,
                           const std::string& path, bool (save_data::*write)() const);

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
