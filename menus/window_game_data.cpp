// Two kinds of dialog window: the game-data window (the player's totals, the medal window,
// resetting the play data, the name entry) and the medal window it opens.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/bitmap_font.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/random.h"
#include "core/stage_count.h"
#include "menus/game_data.h"
#include "menus/menu_window.h"
#include "platform/graphics.h"

namespace {

// Labels in list order. data_row gives the same positions to the cursor switch in data_update.
constexpr const char* const DATA_ROWS[5] = {"Hint", "Result", "Reset", "Score Name", "Back"};
enum data_row : int { DATA_HINT, DATA_RESULT, DATA_RESET, DATA_SCORE_NAME, DATA_BACK };
// Column titles of the medal window, one per board. medal_draw shows either the first one or all
// three.
constexpr const char* const BOARD_TITLES[3] = {"VERY HARD", "GENOCIDE HARD", "MHN HARD"};
constexpr float WINDOW_FADE_STEP = 0.1f;
// The totals stand in the lowest rows of the screen, the last one clear of its bottom edge.
constexpr int TOTALS_BOTTOM = 712;
constexpr int SCREEN_BOTTOM = 720;

// The medal window's rows, from its top: TOTAL, then a row a stage, each with its marks
// (64 x 64, centred MEDAL_MARK_DY below the row) on every board.
constexpr int MEDAL_WIDTH = 1056;
// Rows sit MEDAL_ROW_PITCH apart, starting at MEDAL_FIRST_ROW_Y. Row 0 is TOTAL and row s is stage
// s.
constexpr int MEDAL_FIRST_ROW_Y = 144;
constexpr int MEDAL_ROW_PITCH = 64;
constexpr int MEDAL_MARK_DY = 8;
constexpr int MEDAL_MARK_HALF = 32;
// The window ends a margin below the last stage's marks, so that each stage added gets its
// row inside the frame.
constexpr int MEDAL_BOTTOM_MARGIN = 40;
// With six stages: 144 + 64 * 6 + 8 + 32 + 40 = 608.
constexpr int MEDAL_HEIGHT = MEDAL_FIRST_ROW_Y + MEDAL_ROW_PITCH * STAGE_COUNT + MEDAL_MARK_DY +
                             MEDAL_MARK_HALF + MEDAL_BOTTOM_MARGIN;
// Six stages keep the window as that screen was laid out.
static_assert(STAGE_COUNT != 6 || MEDAL_HEIGHT == 608);
// The frame's bands reach this far outside the window (draw_nine_piece_frame).
constexpr int FRAME_OUTSIDE = 12;
// The data window places the medal window's top at 32 to 95. A taller window rises as far
// as it must for its frame to stay on the screen; six stages never need it.
constexpr int MEDAL_LOWEST_TOP = SCREEN_BOTTOM - FRAME_OUTSIDE - MEDAL_HEIGHT;
// With six stages MEDAL_LOWEST_TOP is 720 - 12 - 608 = 100. That is below every top the data
// window picks, so the clamp in medal_update leaves Y alone.
static_assert(STAGE_COUNT != 6 || MEDAL_LOWEST_TOP >= 32 + 63);
// MEDAL_LOWEST_TOP drops by 64 for each stage added, and an eighth stage would fail this check:
// 100 - 2 * 64 = -28.
static_assert(MEDAL_LOWEST_TOP >= FRAME_OUTSIDE, "the medal window's rows no longer fit the screen");

// A sheet of the host scene, loaded once however often its window opens.
sprite_sheet* host_sheet(object_window& w, const cells::sheet_layout& layout) {
  // Without a host scene no sheet is loaded, and medal_draw then skips the header cells and the
  // marks.
  if (!w.host) return nullptr;
  // Reuses a sheet already loaded with the same path, so reopening the window does not load it
  // again.
  for (sprite_sheet& s : w.host->sheets)
    if (s.in_use && s.path == layout.path) return &s;
  return w.host->load_sheet_cells(layout);
}

void run_name_entry(object_window& w) {
  if (w.owner) run_modal(*w.owner, modal_screen::name_input);
}

// ---- game data (kind 0) ----

void data_update(object_window& w) {
  // SET fills the five rows and starts the fade-in. Only content_alpha fades here; data_draw
  // copies it into frame_alpha.
  if (w.STATE == SET) {
    w.STATE = MAKE;
    w.X = w.Y = 0.0f;
    w.item_count = 5;
    w.column = 0;
    w.cursor = 0;
    w.input_latch = 1;
    w.rows.assign(5, window_row{});
    for (int i = 0; i < 5; ++i) w.rows[static_cast<size_t>(i)].label = DATA_ROWS[i];
  } else if (w.STATE == MAKE) {
    w.CNT += 1;
    w.content_alpha += WINDOW_FADE_STEP;
    if (w.content_alpha > 1.0f) {
      w.content_alpha = 1.0f;
      w.CNT = 0;
      w.STATE = LIVE;
    }
  } else if (w.STATE == LIVE) {
    w.CNT += 1;
    if (w.focus == 1) {
      w.input = read_window_input(w);
      // Actions wait until ten frames into LIVE and until the latch clears.
      if (w.input_latch == 0 && w.CNT > 10) {
        window_move_cursor_wrapping(w);
        if (window_action(w, 0)) {
          switch (w.cursor) {
            case DATA_HINT: window_se(w, SE_SELECT_OK); break;
            case DATA_RESULT: {
              window_se(w, SE_SELECT_OK);
              // Result opens the medal window at x 32 to 159 and y 32 to 95, the range that
              // medal_update's clamp is checked against.
              const float x = static_cast<float>(32 + rnd::rand() % 128);
              const float y = static_cast<float>(32 + rnd::rand() % 64);
              open_child_window(w, WINDOW_MEDAL, x, y, "MEDAL");
              break;
            }
            case DATA_RESET: {
              window_se(w, SE_SELECT_OK);
              const float x = static_cast<float>(32 + rnd::rand() % 128);
              // The delete confirmation can open lower, at y 32 to 159.
              const float y = static_cast<float>(32 + rnd::rand() % 128);
              open_child_window(w, WINDOW_CONFIRM, x, y, "Play Data Delete");
              break;
            }
            case DATA_SCORE_NAME:
              window_se(w, SE_SELECT_OK);
              run_name_entry(w);
              // Latched after the name entry returns, so keys still held from it do not act here.
              w.input_latch = 1;
              break;
            case DATA_BACK:
              window_se(w, SE_SELECT_CANCEL);
              w.set_object_state(DEATH);
              break;
            default: break;
          }
        }
        // STATE and focus are checked again, because the cursor action above may already have
        // begun DEATH.
        if (w.STATE == LIVE && w.focus == 1 && window_action(w, 1)) {
          window_se(w, SE_SELECT_CANCEL);
          w.set_object_state(DEATH);
        }
      }
      if ((w.input & LATCH_MASK_8) == 0) w.input_latch = 0;
      // When confirmed is set, the play data is reset for player_key, the start count is set to 1
      // and written, and then the name entry runs. This is checked even while the latch holds.
      if (w.confirmed == 1 && w.owner) {
        w.confirmed = 0;
        game_loop& g = *w.owner;
        g.save_data.reset_play_data(g.player_key);
        g.save_data.launch_count = 1;
        g.save_data.write_play_data();
        run_name_entry(w);
        w.input_latch = 1;
      }
    }
  } else if (w.STATE == DEATH) {
    w.CNT += 1;
    w.content_alpha -= WINDOW_FADE_STEP;
    // Closing writes nothing here; it only closes the host and moves to the title.
    if (w.content_alpha < 0.0f) {
      w.content_alpha = 0.0f;
      w.set_object_state(GRAVE);
      if (w.host) w.host->close_flag = 1;
      next_scene = SCENE_TITLE;
    }
  }
  if (w.STATE == GRAVE) window_grave_step(w);
}

void data_draw(object_window& w) {
  const game_loop* g = w.owner;
  if (!g) return;
  // Row metrics are reset on every draw from the loop's font size.
  w.row_height = 40;
  w.font_size = g->font_size;
  w.line_height = w.font_size * 12 / 10;
  const int x0 = static_cast<int>(w.X) + 64, y0 = static_cast<int>(w.Y) + 128;
  set_blend_kind(BLEND_ALPHA, w.content_alpha);
  if (!g->bg_common_sheets.empty() && g->bg_common_sheets[0])
    blend_draw_rotated(g->bg_common_sheets[0]->cell(0, 0), false, 640.0f, 360.0f, 1.0f, 0.0f,
                       w.content_alpha, BLEND_ALPHA);
  w.frame_alpha = w.content_alpha;
  w.draw_frame_at(x0 - 16, y0 - 16, 800, w.row_height * w.item_count + 16);
  set_blend_kind(BLEND_ALPHA, w.content_alpha);
  const save_data& s = g->save_data;
  draw_bitmap_text(32, 32, "Play Data", 2);
  // strnlen bounds the copy, so a name that fills the whole array without a terminator still
  // prints.
  draw_bitmap_text(384, 32, std::string(s.player_name, strnlen(s.player_name, sizeof s.player_name)), 2);
  const std::vector<std::string> lines = game_data_window_lines(*g);
  for (size_t i = 0; i < lines.size(); ++i)
    draw_bitmap_text(832, TOTALS_BOTTOM - static_cast<int>(lines.size() - i) * w.row_height, lines[i], 5);
  for (size_t i = 0; i < w.rows.size(); ++i) {
    const int b = static_cast<int>(i) == w.cursor ? 255 : 100;
    pf::set_draw_bright(b, b, b);
    draw_window_text(w, w.rows[i].label, 2, x0, y0 + static_cast<int>(i) * w.row_height);
  }
  pf::set_draw_bright(255, 255, 255);
}

// ---- medal (kind 8) ----

void medal_update(object_window& w) {
  if (w.STATE == SET) {
    w.title = "MEDAL";
    w.STATE = MAKE;
    w.column = 0;
    w.cursor = 0;
    w.input_latch = 1;
    // Size, grid and sheets are set once in SET. window_open_step and window_close_step then
    // animate MAKE and DEATH.
    w.target_width = MEDAL_WIDTH;
    w.target_height = MEDAL_HEIGHT;
    // Only ever lowers Y. A window placed too low for its frame to fit on the screen is raised to
    // MEDAL_LOWEST_TOP.
    w.Y = std::min(w.Y, static_cast<float>(MEDAL_LOWEST_TOP));
    w.grid_columns = 8;
    w.grid_rows = 3;
    w.window_sheets.assign(2, nullptr);
    w.window_sheets[0] = host_sheet(w, cells::medal_sheet);
    w.window_sheets[1] = host_sheet(w, cells::medal_exp_sheet);
  } else if (w.STATE == MAKE) {
    w.window_open_step();
  } else if (w.STATE == LIVE) {
    w.CNT += 1;
    if (w.focus == 1) {
      w.input = read_window_input(w);
      if (w.input_latch == 0 && w.CNT > 10) {
        // Both actions close the window, each with its own sound.
        if (window_action(w, 0)) {
          window_se(w, SE_SELECT_OK);
          w.set_object_state(DEATH);
        } else if (window_action(w, 1)) {
          window_se(w, SE_SELECT_CANCEL);
          w.set_object_state(DEATH);
        }
      }
      if ((w.input & LATCH_MASK_8) == 0) w.input_latch = 0;
    }
  } else if (w.STATE == DEATH) {
    w.window_close_step();
  }
  if (w.STATE == GRAVE) window_grave_step(w);
}

void medal_draw(object_window& w) {
  const game_loop* g = w.owner;
  if (!g) return;
  w.draw_frame();
  const int x = static_cast<int>(w.X), y = static_cast<int>(w.Y);
  set_blend_kind(BLEND_ALPHA, w.content_alpha);
  draw_window_text(w, w.title, 2, x + 32, y + 16);
  const sprite_sheet* medal = w.window_sheets.size() > 0 ? w.window_sheets[0] : nullptr;
  const sprite_sheet* expl = w.window_sheets.size() > 1 ? w.window_sheets[1] : nullptr;
  auto draw_at = [&](int graph, int cx, int cy) {
    blend_draw_rotated(graph, false, static_cast<float>(cx), static_cast<float>(cy), 1.0f, 0.0f,
                       w.content_alpha, BLEND_ALPHA);
  };
  if (expl)
    for (int k = 0; k < 4; ++k) draw_at(expl->cell(k, 0), x + 320 + 200 * k, y + 40);
  const int state7 = g->save_data.support_stock[7].state;
  // Three boards show only when support_stock[7] has state 2 or 4; otherwise only the first board
  // shows.
  const int boards = (state7 == 2 || state7 == 4) ? 3 : 1;
  char buf[32];
  for (int b = 0; b < boards; ++b) {
    draw_window_text(w, BOARD_TITLES[b], 5, x + 160 + 288 * b, y + 80);
    for (int s = 0; s <= STAGE_COUNT; ++s) {
      const int ys = y + MEDAL_FIRST_ROW_Y + MEDAL_ROW_PITCH * s;
      if (b == 0) {
        if (s == 0) {
          std::snprintf(buf, sizeof buf, "  TOTAL");
        } else {
          std::snprintf(buf, sizeof buf, "STAGE%2d", s);
        }
        // Row labels are drawn once, to the left of the first board.
        draw_window_text(w, buf, 5, x + 32, ys - 8);
      }
      if (!medal) continue;
      const int bits = medal_window_bits(*g, b, s);
      for (int k = 0; k < 4; ++k)
        draw_at(medal->cell(0, (bits >> k) & 1 ? k : 4), x + 192 + 288 * b + 64 * k, ys + MEDAL_MARK_DY);
    }
  }
  pf::set_draw_bright(255, 255, 255);
  // In debug mode the raw counters of clear_grid[0] are printed, one line per row s with eight
  // columns.
  if (g->debug_mode) {
    for (int s = 0; s <= STAGE_COUNT; ++s)
      for (int c = 0; c < 8; ++c) {
        std::snprintf(buf, sizeof buf, "%2d",
                      g->save_data.clear_grid[0][static_cast<size_t>(s)][static_cast<size_t>(c)]);
        draw_bitmap_text(1008 + 64 * c, 640 + 16 * s, buf, 1);
      }
  }
}

}  // namespace

std::vector<std::string> game_data_window_lines(const game_loop& loop) {
  const save_data& s = loop.save_data;
  const auto& t = s.play_counters;
  char buf[128];
  std::vector<std::string> out;
  // snprintf returns the length it wanted, or a negative error. Clamping to 0..127 keeps the copy
  // within the 127 characters buf can hold.
  auto add = [&](int n) { out.emplace_back(buf, static_cast<size_t>(std::clamp(n, 0, 127))); };
  add(std::snprintf(buf, sizeof buf, "        Material %8d", t[0]));
  add(std::snprintf(buf, sizeof buf, "  Total Material %8d", t[1]));
  add(std::snprintf(buf, sizeof buf, "      Play Count %8d", t[2]));
  add(std::snprintf(buf, sizeof buf, "Number of Starts %8d", s.launch_count));
  // With t[3] = 2 and t[4] = 7380 this reads "   2:02:03".
  add(std::snprintf(buf, sizeof buf, "      Play Time%4d:%02d:%02d", t[3], t[4] / 3600,
                    (t[4] / 60) % 60));
  return out;
}

int medal_window_bits(const game_loop& loop, int board, int stage_row) {
  // Boards 0 to 2 read clear_grid entries 2 to 4.
  const int mode = 2 + board;
  // An out-of-range board or row gives 0, so every mark is drawn clear.
  if (board < 0 || board > 2 || stage_row < 0 || stage_row > STAGE_COUNT) return 0;
  const auto& grid = loop.save_data.clear_grid[static_cast<size_t>(mode)];
  auto stage_bits = [&](int s) {
    int bits = 0;
    // ORs columns 0 to 3 of the stage's row together and keeps the low four bits.
    for (int c = 0; c < 4; ++c) bits |= grid[static_cast<size_t>(s)][static_cast<size_t>(c)];
    return bits & 15;
  };
  if (stage_row > 0) return stage_bits(stage_row);
  // The TOTAL row keeps a bit only if every stage has it. For example, stage bits 3 and 1 give 1.
  int all = 15;
  for (int s = 1; s <= STAGE_COUNT; ++s) all &= stage_bits(s);
  return all;
}

void install_game_data_windows() {
  register_window_kind(WINDOW_GAME_DATA, &data_update, &data_draw);
  register_window_kind(WINDOW_MEDAL, &medal_update, &medal_draw);
}
