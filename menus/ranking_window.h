// The local ranking (scene 17): a window host whose board window shows one of the local
// rank lists in a scrolling table. OK opens an entry window with the run's stage results
// and UPLOAD / BACK; CANCEL asks to delete the board; BACK returns to the title.
#pragma once
#include <string>
#include <vector>

#include "core/object_classes.h"
#include "core/rank_list.h"

constexpr int LOCAL_BOARD_TOTAL = 12;  // board codes with a title and a list file
constexpr int LOCAL_TABLE_ROWS = 255;  // the 256th entry of a list is never shown

class object_window_ranking : public object_window {
 public:
  object_window_ranking();
  // Kind 4 is the board window, kind 5 the entry window; other kinds do nothing.
  void update() override;
  void draw() override;

  // The list file (under save\) of a board code; "" for a code without one.
  static const char* board_file(int code);
  static const char* board_title(int code);
  // The board code at the shown position.
  int shown_board() const;
  // Reads the list of the board at `column`.
  void read_shown_list();

  std::vector<std::string> column_headings;
  rank_list list;
  std::string list_file;
  int table_row_height = 40;
  float scroll_pos = 0.0f;
  float scroll_speed = 0.0f;
  std::vector<int> enabled_boards;
  std::vector<window_row> board_rows;

 private:
  // True from the confirmation of a delete until the board has acted on its answer, so that the
  // answer of a notice closing over the board is never taken for a confirmed delete.
  bool delete_asked = false;

  void update_board();
  void update_entry();
  void draw_board();
  void draw_entry();
  // The shown entry of the board window this entry window was opened from, or null.
  const rank_entry* shown_entry() const;
  void upload_shown_entry();
  void close_entry();
};

// Makes the window host of scene 17 build its windows as ranking windows.
void install_ranking_windows();
