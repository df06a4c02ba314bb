// Base of every menu screen: list rows, cursor, release latch, auto-repeat, fade alpha,
// entry objects and result, with the shared modal run loop and the nine-piece frame.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/game_frame.h"
#include "core/list_item.h"
#include "core/object_menu.h"

// Fade step of the menus, per frame.
constexpr float MENU_FADE_STEP = 0.125f;
// Frames of the fade-out after which the run loop leaves.
constexpr int MENU_FADE_OUT_FRAMES = 10;
// Input bits that keep the release latch set: directions and play actions 0 to 3.
constexpr int LATCH_MASK_8 = 0xFF;
constexpr int LATCH_MASK_12 = 0xFFF;
constexpr int LATCH_MASK_16 = 0xFFFF;
// The width of a frame across the list screens: the 1024 pixels of a row and the frame's
// margin of 8 on the left (the frames start 8 left of the list).
constexpr int MENU_FRAME_WIDTH = 1032;
// The frames' margin round what they hold.
constexpr int MENU_FRAME_MARGIN = 8;

// The nine-piece window frame of the window sheet around (x, y, w, h): the centre fill and
// the four edge bands stretched, the corners unscaled, at `alpha`. Leaves the blend mode set.
void draw_nine_piece_frame(const sprite_sheet* window_sheet, int x, int y, int w, int h,
                           float alpha);

class game_menu : public game_frame {
 public:
  game_menu();
  ~game_menu() override;

  // The shared modal loop: init, then frames until close_flag or the end of the fade-out.
  // Returns `result`.
  int run() override;
  // One pass of the loop (fade, update, entries, draw, flip). False when the fade-out is
  // over: that pass is neither drawn nor shown.
  bool run_frame();
  // One frame of the fade-in (while fade_state is 0): frame count + 1, alpha + step; past
  // full the screen is in (fade_state 1, alpha 1, count from 0).
  void fade_in_step(float step);
  // One frame of a fade-out that closes the screen once clear: frame count + 1, alpha - step;
  // false (alpha 0) once below 0.
  bool fade_out_step(float step);
  // Steps every entry object that is not EMPTY, in order.
  void tick_items();
  // The nine-piece window frame around (x, y, w, h) at the menu's alpha.
  void draw_frame(int x, int y, int w, int h);
  // Fills the texts of `rows` 0, 1, 2 ... from a list file of the language folder.
  void load_list_text(const std::string& file_name);

  // --- helpers shared by the screens ---
  game_loop& loop() const { return *context; }
  void play_menu_se(int id) const;
  bool menu_ok() const;    // menu action 0 in this frame's input
  bool menu_back() const;  // menu action 1
  // Menu action 0 with the cursor on one of the listed rows: the OK sound, and true.
  bool row_chosen() const;
  // Down, then up, with wrap over item_count rows: latch and cursor sound. Call only while
  // the latch is free.
  void move_cursor_wrapping();
  // Frees the latch when no bit of `mask` is held in this frame's input.
  void release_latch(int mask = LATCH_MASK_8);
  // A list screen's opening layout: rows from (x, y) every `row_h` pixels, the cursor on the
  // first row, its latch set until the keys are released, the screen faded out.
  void set_list_layout(int x, int y, int row_h);
  // Counts frames with a direction held; past `limit` the latch is freed every frame.
  void auto_repeat(int limit);
  // Help text at the configured line height, through the loop's keys and button sheet.
  void draw_help(int x, int y, int width, const std::string& text) const;
  // The labels of the listed rows `pitch` apart, the cursor mark, and the help text of the
  // row under the cursor at (list_x, help_y).
  void draw_row_labels_and_help(int pitch, int help_y, int help_width) const;
  // Each byte of the text and then the closing zero byte as glyphs of a bitmap font,
  // glyph k centred at (x + k * step, y), with blend_draw_rotated at the menu's alpha.
  void draw_glyphs(std::string_view text, int font, int x, int y, int step) const;
  // The same with DrawRotaGraph in the current blend mode.
  static void draw_glyphs_plain(std::string_view text, int font, int x, int y, int step);
  // The shared background at (640, 360), when the loop has it.
  void draw_common_background() const;
  // Sets the blend mode to alpha at the menu's alpha.
  void set_alpha_blend() const;
  // Loads sound\ogg_select.ogg into the loop's music clip unless it already holds it.
  void start_select_music() const;

  int list_x = 0;
  int list_y = 0;
  int column = 0;
  int cursor = 0;
  int repeat_count = 0;
  int repeat_count_2 = 0;
  int item_count = 0;
  int input_latch = 1;  // while set, held keys do not act again
  int row_height = 32;
  int line_height = 32;
  float alpha = 0.0f;
  int result = 0;
  int timer = 0;
  int screen_ints[4] = {24, 0, 0, 0};  // free for single screens
  std::vector<object_menu> entries;
  std::vector<list_item> rows;
  std::vector<int> row_ids;
  std::vector<sprite_sheet*> menu_sheets;  // the screen's own pictures, kept in `sheets`
  int spare_d = 33;
};
