// The other classes of the play's pools, with the own fields the shared object code sets.
// Their behaviours live with their owners, which install them as hooks (update, draw)
// before a play runs; a hook left unset stops debug and sanitizer builds with its name
// (core/hook_check.h), and release builds skip it.
#pragma once
#include <string>
#include <vector>

#include "core/message_record.h"
#include "core/object.h"
#include "core/sound.h"

template <class T>
struct object_hooks {
  static inline void (*update)(T&) = nullptr;
  static inline void (*draw)(T&) = nullptr;
};

// One enemy placement of a tile map, built by the map loader.
struct placement_record {
  float trigger = 0.0f;  // map Y past which the enemy is made (before depth scaling)
  float dx = 0.0f;       // cell centre from the map centre
  float dy = 0.0f;
  float row_y = 0.0f;
  int param = 0;         // layer-2 byte
  int code = 0;          // layer-1 byte
  int index = 0;         // position in the list; a zeroed record never matches past 0
};

// The chip under a world point (object_map::query_cell).
struct map_cell_query {
  int code = 255;
  float x = 0.0f;  // position from the map's top-left corner
  float y = 0.0f;
};

// A tile-map layer.
class object_map : public object_chr {
 public:
  void update() override;
  void draw() override;
  const char* debug_text(char* buffer) override;
  void reset() override;

  // Tile-map operations (play_state/map.cpp).
  bool load_fmf(const std::string& path);
  map_cell_query query_cell(float x, float y, int flag) const;
  void push_out(object_main& obj);
  void load_chip_sheet();
  void draw_chips();

  std::vector<placement_record> placements;
  std::vector<int> triples;  // three ints a record
  std::vector<uint8_t> chip_grid;
  std::vector<uint8_t> chip_cells;
  int map_w = 0;
  int map_h = 0;
  int placement_count = 0;
  int next_placement = 0;
  int map_i5 = 0;
  int chip_mode = 0;  // 1: drawn as chips from chip_sheet
  sprite_sheet* chip_sheet = nullptr;
};

// A stage script.
class object_scene : public object_chr {
 public:
  void update() override;
  void draw() override;
  const char* debug_text(char* buffer) override;
  void reset() override;

  std::vector<obj_link> maps;
  int Area = 0;
  float map_start_y = 0.0f;
  int scene_signal = 0;
  int card_count = 0;
  int card_timer = 0;
};

// A HUD element.
class object_hud : public object_chr {
 public:
  void update() override;
  void draw() override;
  const char* debug_text(char* buffer) override;

  obj_link gauge_enemy;
};

// A number pop-up or banner.
class object_number : public object_chr {
 public:
  void update() override;
  void draw() override;
  const char* debug_text(char* buffer) override { return main_debug_text(buffer); }
  void reset() override;

  int number_font = 0;
  int number_value = 0;
  std::string number_text;
};

// A message card.
class object_card : public object_chr {
 public:
  void update() override;
  void draw() override;
  const char* debug_text(char* buffer) override;

  int card_i1 = 0;
  message_record card_record;
  std::string card_text;
  int card_i2 = 0;
  int card_fixed = 0;
  int card_image = 0;
  int card_number = 0;
};

// The play's input object.
class object_input : public object {
 public:
  object_input();
  void update() override;
  int ints[8] = {};
};

// A dialog window (window host scenes and the play's window pool). Its behaviour by
// window kind, the open and close steps and the frame live in menus/object_window.cpp.
class menu_window;
struct sprite_sheet;
struct window_row {
  std::string label;
  std::string text;
};
class object_window : public object {
 public:
  object_window();
  void update() override;
  void draw() override;

  // Values before opening; the arrays, repeat_count, line_height and font_size stay.
  void reset();
  void window_open_step();
  void window_close_step();
  // Nine-piece frame at (X, Y, width, height), or at the given rectangle, at frame_alpha.
  void draw_frame();
  void draw_frame_at(int x, int y, int w, int h);
  // Fills the texts of `rows` from a list file of the language folder.
  void load_window_list(const std::string& file_name);

  std::vector<std::string> comment_texts;  // used by the ranking window
  int window_i13 = 13;
  int window_kind = 11;  // 11: nothing happens until a kind is set
  float content_alpha = 0.0f;
  float frame_alpha = 0.0f;
  menu_window* host = nullptr;
  object_window* parent_window = nullptr;
  object_window* link_window = nullptr;  // used by the ranking window
  int window_i0 = 0;
  int input = 0;
  int column = 0;
  int cursor = 0;
  int grid_columns = 0;
  int grid_rows = 0;
  int repeat_count = 0;
  int width = 0;
  int height = 0;
  int target_width = 128;
  int target_height = 64;
  int item_count = 0;
  int input_latch = 0;
  int row_height = 0;
  int line_height = 0;
  int font_size = 0;
  int focus = 0;      // 1 while the window takes input
  int confirmed = 0;  // outcome a child window leaves in its parent
  // A confirmation whose parent reports the outcome itself: OK hands the answer over at once
  // instead of saying "Completed" (set by the parent right after opening it).
  bool parent_reports_result = false;
  int page = 0;
  int page_timer = 0;
  std::string caption;
  std::string title;
  std::vector<sprite_sheet*> window_sheets;
  std::vector<window_row> rows;
  std::vector<window_row> choice_rows;
  std::vector<int> row_ids;
  std::vector<std::vector<int>> value_orders;
  std::vector<int> surfaces;  // off-screen graphs the window owns
  sound_clip music;
};
