// The medal grid: for one of the three hard modes, the four sections of each stage with
// the medal pieces the player's clears have earned, and a legend of the pieces.
#include <cstdio>

#include "core/game_loop.h"
#include "core/input.h"
#include "core/lang_text.h"
#include "core/stage_count.h"
#include "menus/game_data.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

struct medal_tab {
  const char* label;
  // mode is the first index into the save's clear grid.
  int mode;
};
constexpr medal_tab MEDAL_TABS[3] = {{"Very Hard", 2}, {"Genocide Hard", 3}, {"MHN Hard", 4}};

// One piece per clear bit: its cell and its place from the section centre.
struct medal_piece {
  // bit is the clear bit this piece shows; row and column pick its picture cell; dx and dy are its
  // offset in pixels.
  int bit, row, column, dx, dy;
};
// The four bits together make 15, the value draw treats as a completed section.
constexpr medal_piece MEDAL_PIECES[4] = {
    {1, 0, 0, 0, 0}, {2, 1, 0, -13, -9}, {4, 1, 1, 13, -9}, {8, 1, 2, 0, 7}};

}  // namespace

void menu_medal::init() {
  game_loop& g = loop();
  set_list_layout(64, 32, 64);
  texts.assign(1, load_lang_text(g.language, "comment_medal.txt"));
  item_count = 3;
  rows.assign(3, list_item{});
  for (int i = 0; i < 3; ++i) {
    rows[static_cast<size_t>(i)].label = MEDAL_TABS[i].label;
    rows[static_cast<size_t>(i)].item_id = MEDAL_TABS[i].mode;
  }
  picture = load_sheet_cells(cells::menu_medal_sheet);
  menu_sheets.assign(1, picture);
  pf::set_font_size(g.font_size);
}

// A column outside the tabs falls back to the first tab's mode.
int menu_medal::mode() const {
  return column >= 0 && column < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(column)].item_id
                                                             : MEDAL_TABS[0].mode;
}

void menu_medal::update() {
  input_word = loop().read_input_word();
  if (input_latch == 0) {
    if (input_word & IN_RIGHT) {
      // Right and left wrap over the three tabs: from tab 2, right goes to 0, and from 0, left
      // goes to 2.
      column = (column + 1 + 3) % 3;
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (input_word & IN_LEFT) {
      column = (column - 1 + 3) % 3;
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (menu_ok()) {
      // OK only plays a sound and takes the latch; the grid has nothing to choose.
      play_menu_se(SE_SELECT_OK);
      input_latch = 1;
    }
    // Only starts the fade-out; the next scene is left as it was.
    if (menu_back()) {
      frame_counter = 0;
      fade_state = 2;
      play_menu_se(SE_SELECT_CANCEL);
    }
  }
  release_latch(LATCH_MASK_8);
}

void menu_medal::draw() {
  const game_loop& g = loop();
  draw_common_background();
  draw_frame(56, 24, 648, 648);
  draw_frame(696, 24, 520, 648);
  const int m = mode();
  if (column >= 0 && column < static_cast<int>(rows.size()))
    draw_glyphs(rows[static_cast<size_t>(column)].label, 2, 112, 64, 32);
  char buf[32];
  for (int n = 1; n <= 4; ++n) {
    std::snprintf(buf, sizeof buf, "%2d", n);
    // Section numbers 1..4 stand over the sections, which are 80 pixels apart.
    draw_glyphs(buf, 2, 272 + 80 * (n - 1), 128, 32);
  }
  set_alpha_blend();
  // The grid is read at index s itself, starting from 1, so stage 1 uses the grid's second entry.
  for (int s = 1; s <= STAGE_COUNT; ++s) {
    std::snprintf(buf, sizeof buf, "STAGE %2d", s);
    draw_glyphs(buf, 5, 104, 112 + 64 * s, 16);
    set_alpha_blend();
    for (int c = 0; c < 4; ++c) {
      // A mode outside the grid's rows shows every section as empty.
      const int w = (m >= 0 && m < save::GRID_ROWS)
                        ? g.save_data.clear_grid[static_cast<size_t>(m)][static_cast<size_t>(s)]
                                                [static_cast<size_t>(c)]
                        : 0;
      // A section with all four pieces is drawn at full brightness, the others dimmed to 150.
      const int b = (w & 15) == 15 ? 255 : 150;
      pf::set_draw_bright(b, b, b);
      // Without the sheet, the labels are still drawn but no pieces.
      if (!picture) continue;
      for (const medal_piece& p : MEDAL_PIECES)
        if (w & p.bit)
          pf::draw_rota_graph(static_cast<float>(304 + 80 * c + p.dx),
                              static_cast<float>(112 + 64 * s + p.dy), 1.0, 0.0,
                              picture->cell(p.row, p.column), true);
    }
    pf::set_draw_bright(255, 255, 255);
  }
  pf::set_draw_bright(255, 255, 255);
  if (picture) {
    // Legend: cell (0,0), then the three cells of row 1, one row height apart, beside the help
    // lines.
    pf::draw_rota_graph(736.0f, 80.0f, 1.0, 0.0, picture->cell(0, 0), true);
    for (int k = 0; k < 3; ++k)
      pf::draw_rota_graph(736.0f, static_cast<float>(144 + 64 * k), 1.5, 0.0,
                          picture->cell(1, k), true);
  }
  if (!texts.empty()) {
    // The help lines stand beside the legend pieces, one per row height.
    const int saved = line_height;
    // line_height is swapped for the call and restored, so later text keeps its spacing.
    line_height = row_height;
    draw_help(768, 64, 480, texts[0]);
    line_height = saved;
  }
}
