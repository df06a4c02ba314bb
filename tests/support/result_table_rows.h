// Whether each stage's line of the result table stands in its own row on a screen that draws
// the table (the game over, the local ranking's entry window), read from the pixels against
// the rows the table's layout gives, written out here rather than taken from the table's
// drawing: the heading at the table's top, the stage lines from 40 pixels below it a line
// every 20 pixels, each 16 high in font 0's 8-pixel cells, the total 180 pixels below the top.
// The screen must be faded in (the table drawn at full alpha and brightness). Needs the kit up
// (pf::init) and the fonts loaded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/bitmap_font.h"
#include "core/rank_list.h"
#include "core/sprite_sheet.h"
#include "core/stage_count.h"
#include "menus/stage_result_table.h"
#include "platform/graphics.h"
#include "pictures_shown.h"

namespace result_table_rows {

constexpr int FIRST_STAGE_ROW = 40;
constexpr int ROW_PITCH = 20;
constexpr int ROW_HEIGHT = 16;
constexpr int CELL_WIDTH = 8;
constexpr int TOTAL_ROW = 180;
constexpr int SCREEN_WIDTH = 1280;

// The top of stage `s`'s row, down from the table's top.
constexpr int stage_row_top(int s) { return FIRST_STAGE_ROW + ROW_PITCH * (s - 1); }

// What is wrong with the stage lines of the screen `draw` makes of `record`, the table's
// top-left corner at (table_x, table_y); empty when every stage's line stands in its row.
// Two things are asked of each stage's line:
// - its text is found in its row: the line drawn alone at its row, over the screen as drawn,
//   changes no pixel there (the font's pixels are opaque or clear: the same text drawn over
//   it changes nothing, while over another line or the bare background it does);
// - a new score in that stage's tallies alone changes pixels of its own row and none of the
//   band of the screen from the heading down to the total, so the rows above and below keep
//   what they showed.
// The record is left as it was.
template <class Draw>
std::vector<std::string> misplaced(rank_entry& record, int table_x, int table_y, Draw draw) {
  const pictures_shown_here pictures;
  const int band_y = table_y, band_h = TOTAL_ROW + ROW_HEIGHT;
  auto band = [&] { return pf::read_pixels(0, band_y, SCREEN_WIDTH, band_h); };
  auto screen = [&] {
    pf::clear_draw_screen();
    draw();
    return band();
  };
  // Whether the band's pixel k lies in stage s's row, a line of `width` characters.
  auto in_row = [&](size_t k, int s, size_t width) {
    const int x = static_cast<int>(k % SCREEN_WIDTH), y = static_cast<int>(k / SCREEN_WIDTH) + band_y;
    const int top = table_y + stage_row_top(s);
    return x >= table_x && x < table_x + static_cast<int>(width) * CELL_WIDTH && y >= top &&
           y < top + ROW_HEIGHT;
  };
  auto where = [&](int s) {
    const int top = table_y + stage_row_top(s);
    return "its row (y " + std::to_string(top) + " to " + std::to_string(top + ROW_HEIGHT - 1) + ")";
  };

  std::vector<std::string> faults;
  const std::vector<uint32_t> shown = screen();
  const std::vector<std::string> lines = stage_result_lines(record);
  pf::set_draw_bright(255, 255, 255);
  for (int s = 1; s <= STAGE_COUNT; ++s)
    draw_bitmap_text_scaled(table_x, table_y + stage_row_top(s), 1.0f, lines[static_cast<size_t>(s)], 1.0f, 0,
                            BLEND_ALPHA);
  const std::vector<uint32_t> over = band();
  for (int s = 1; s <= STAGE_COUNT; ++s) {
    const size_t width = lines[static_cast<size_t>(s)].size();
    int changed = 0;
    for (size_t k = 0; k < shown.size(); ++k)
      if (in_row(k, s, width) && over[k] != shown[k]) ++changed;
    if (changed != 0)
      faults.push_back("stage " + std::to_string(s) + "'s line is not found in " + where(s) +
                       ": drawn there, it changes " + std::to_string(changed) + " pixels");
  }

  for (int s = 1; s <= STAGE_COUNT; ++s) {
    int& score = record.stage_tallies[s][rank::TALLY_TOTAL];
    const int kept = score;
    score = kept + 8765432;
    const std::vector<uint32_t> moved = screen();
    score = kept;
    const size_t width = stage_result_lines(record)[static_cast<size_t>(s)].size();
    int inside = 0, outside = 0, first_outside_y = -1;
    for (size_t k = 0; k < shown.size(); ++k) {
      if (moved[k] == shown[k]) continue;
      if (in_row(k, s, width)) {
        ++inside;
      } else {
        if (outside++ == 0) first_outside_y = static_cast<int>(k / SCREEN_WIDTH) + band_y;
      }
    }
    const std::string stage = "stage " + std::to_string(s) + "'s score";
    if (inside == 0) faults.push_back(stage + " changes nothing in " + where(s));
    if (outside != 0)
      faults.push_back(stage + " changes " + std::to_string(outside) + " pixels outside " + where(s) +
                       ", the first at y " + std::to_string(first_outside_y));
  }
  pf::clear_draw_screen();
  return faults;
}

}  // namespace result_table_rows
