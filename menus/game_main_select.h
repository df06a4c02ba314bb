// The character select with a live play preview (scene 32): the unlocked characters listed on
// the left while a small play runs on the right with the fighter under the cursor.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/list_item.h"
#include "play_state/game_main.h"

// The character index (`item_id`, 1 to 5) of the row under the cursor when `play` is the
// character select with live preview; 1 otherwise (the preview shows Anopheles).
int select_preview_character(const game_main& play);

// It is a play (pools, sheets, sounds, object updates and depth-sorted drawing) with the menu
// fields of a list screen of its own; it is no game_menu.
class game_main_select : public game_main {
 public:
  static constexpr int ROW_COUNT = 18;
  static constexpr int CHARACTER_ROWS = 5;
  static constexpr int LEGEND_ROW = 6;
  static constexpr int RATINGS = 3;
  // Element of the play's ui_sheets that holds the ratings sheet.
  static constexpr int GAUGE_SHEET = 4;

  game_main_select() = default;

  void init() override;
  // Start, init, frames until the close flag, teardown. Returns 0; next_scene is left as
  // update set it.
  int run() override;
  void draw() override;
  void update() override;

  // The steps of run, in order (tests drive them one by one).
  void start_preview();
  void run_preview_frame();
  void end_preview();

  // The list file's texts into rows 0, 1, 2 ...
  void load_list_text(const std::string& file_name);
  // The nine-piece window frame, 496 wide, at the screen's alpha.
  void draw_frame(int x, int y, int height) const;
  // item_id of the row under the cursor; 1 while the list is not built.
  int cursor_character() const;
  int preview_character() const override { return cursor_character(); }

  int list_x = 0;
  int list_y = 0;
  int column = 0;
  int cursor = 0;
  int item_count = 0;
  int input_latch = 1;
  int row_height = 30;
  int line_height = 0;
  float alpha = 1.0f;
  std::vector<list_item> rows;
  std::vector<int> row_ids;
  std::array<std::array<int, RATINGS>, CHARACTER_ROWS> stat_table{};

  // Test seam: while set, draw appends every picture it puts on the screen itself.
  struct drawn_picture {
    int graph;
    float x;
    float y;
    float scale;
  };
  std::vector<drawn_picture>* draw_record = nullptr;

 private:
  void put(int graph, float x, float y, float scale) const;
  void put_glyphs(const std::string& text, int x, int y) const;
  void draw_text(int x, int y, int line_h, const std::string& text) const;
};
