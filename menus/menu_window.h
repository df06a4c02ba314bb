// The window host scene (scenes 17, 19, 21, 23): it only draws and steps its dialog
// windows; everything the player sees and does happens in them.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game_menu.h"
#include "core/object_classes.h"

// Window kinds of the plain windows (the ranking window adds 4 and 5).
enum window_kind_id : int {
  WINDOW_GAME_DATA = 0,
  WINDOW_NOTICE = 1,
  WINDOW_CONFIRM = 2,
  WINDOW_RANKING = 4,
  WINDOW_RANKING_ENTRY = 5,
  WINDOW_CONFIG_LIST = 6,
  WINDOW_MEDAL = 8,
  WINDOW_NONE = 11,
};

constexpr int WINDOW_CAPACITY = 8;

class menu_window : public game_menu {
 public:
  menu_window() = default;
  ~menu_window() override = default;

  // Opens the first free window of an array (0 the dialog windows, 1 the ranking
  // windows). Returns its index, or -1 when none is free or the selector names no array.
  int add_window(int selector);
  // Draw, update and flip until close_flag; no fade of its own. Returns 0.
  int run() override;
  // Active windows ordered by Z, largest first, so that children appear on top.
  void draw() override;
  // Ranking windows first, then dialog windows, each in index order.
  void update() override;

  int capacity = WINDOW_CAPACITY;
  int host_kind = WINDOW_NONE;
  std::vector<object_window> windows;
  // Ranking windows are a class of their own made by the ranking module.
  std::vector<std::unique_ptr<object_window>> ranking_windows;

  // Makes one ranking window; empty until the ranking module provides it.
  static inline std::function<std::unique_ptr<object_window>()> ranking_window_factory;
};

// First element among `capacity` whose STATE is EMPTY, or null.
object_window* find_free_window(std::vector<object_window>& windows, int capacity);

// Behaviour of one window kind (update and draw); the dispatcher calls them by window_kind.
using window_fn = void (*)(object_window&);
void register_window_kind(int kind, window_fn update, window_fn draw);
bool window_kind_registered(int kind);
// Installs the window dispatcher and the notice and confirmation kinds.
void install_window_behaviour();

// The menu sound `id` of the window's game loop, when it has one.
void window_se(const object_window& w, int id);
// This frame's input word of the window's game loop (0 without one).
int read_window_input(const object_window& w);
// Menu action `action` (0 OK, 1 back ...) in the window's input of this frame.
bool window_action(const object_window& w, int action);
// Down, then up, with wrap over the window's item_count rows: latch and cursor sound. Call
// only while the latch is free.
void window_move_cursor_wrapping(object_window& w);

// Opens a child window of `parent` in its host's dialog array: reset, SET, the kind,
// focus, host, game-loop link, parent, position, Z just in front of the parent and the
// title; the parent loses the focus and latches. Null (nothing changes) when none is free.
object_window* open_child_window(object_window& parent, int kind, float x, float y,
                                 const std::string& title);

// One update of a window in GRAVE: after six more updates its surfaces are deleted and it
// is EMPTY again.
void window_grave_step(object_window& w);

// Text of a window: each byte and the closing zero as glyphs of a bitmap font, glyph k in
// the cell whose top-left corner is (x + k * cell width, y), at the content alpha.
void draw_window_text(const object_window& w, const std::string& text, int font, int x, int y);
