/*
 * Formats a run record into fixed-width text lines and draws them cell by cell with a bitmap font.
 * stage_result_lines builds a header, one line per stage from the record's per-stage tallies, and
 * a total line from the run tally. Each number line reorders the tally counters through
 * COLUMN_COUNTERS. draw_stage_result_table draws those lines, then the play-time line, at fixed
 * offsets from its corner.
 */
#include "menus/stage_result_table.h"

#include <cstdio>

#include "core/bitmap_font.h"
#include "core/sprite_sheet.h"
#include "core/stage_count.h"

namespace {

// Tally counters in column order: score, enemy, hit, chip, medal, bonus, bomb, miss.
constexpr int COLUMN_COUNTERS[8] = {7, 6, 0, 3, 4, 1, 9, 8};

// A record keeps the tallies of stages 0 to STAGE_TALLIES - 1.
static_assert(STAGE_COUNT < rank::STAGE_TALLIES, "a stage without a tally in the record");
constexpr size_t TOTAL_LINE = STAGE_COUNT + 1;

std::string number_line(const int* tally) {
  char buf[128];
  // The fields are 10 wide, then 8 wide five times, then 4 wide twice, each after a space except
  // the first. That makes 65 characters, and snprintf cuts the line rather than overrun buf if a
  // number is wider.
  std::snprintf(buf, sizeof buf, "%10d %8d %8d %8d %8d %8d %4d %4d", tally[COLUMN_COUNTERS[0]],
                tally[COLUMN_COUNTERS[1]], tally[COLUMN_COUNTERS[2]], tally[COLUMN_COUNTERS[3]],
                tally[COLUMN_COUNTERS[4]], tally[COLUMN_COUNTERS[5]], tally[COLUMN_COUNTERS[6]],
                tally[COLUMN_COUNTERS[7]]);
  return buf;
}

// Glyph i centred in cell i of a font whose cells are `w` x `h`, from (x, y).
void draw_cells(const std::string& text, int font, int w, int h, int x, int y, float alpha) {
  // With w = 8, glyph 3 is centred at x + 4 + 24 = x + 28. The loop runs one step past the text,
  // drawing the glyph for byte 0 in the cell after the last character.
  for (size_t i = 0; i <= text.size(); ++i) {
    const unsigned char byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    blend_draw_rotated(font_glyphs[font][byte], false,
                       static_cast<float>(x + w / 2 + static_cast<int>(i) * w),
                       static_cast<float>(y + h / 2), 1.0f, 0.0f, alpha, BLEND_ALPHA);
  }
}

}  // namespace

std::vector<std::string> stage_result_lines(const rank_entry& record) {
  std::vector<std::string> out;
  char buf[256];
  std::snprintf(buf, sizeof buf, "        %10s %8s %8s %8s %8s %8s %4s %4s", "Score", "Enemy", "Hit",
                "Chip", "Medal", "Bonus", "Bomb", "Miss");
  out.emplace_back(buf);
  for (int s = 1; s <= STAGE_COUNT; ++s) {
    // The 8-character prefix "STAGE n " matches the header's 8 leading spaces, so each number sits
    // under its title. %-70s pads the 65-character number line. Tallies are read at index s, which
    // the static_assert keeps inside the record.
    std::snprintf(buf, sizeof buf, "STAGE %1d %-70s", s, number_line(record.stage_tallies[s]).c_str());
    out.emplace_back(buf);
  }
  std::snprintf(buf, sizeof buf, "TOTAL   %-70s", number_line(record.run_tally).c_str());
  out.emplace_back(buf);
  return out;
}

std::string stage_result_time_line(const rank_entry& record) {
  char buf[64];
  // Whole seconds feed both fields: 754321 ms gives 754 s, shown as 12:34.
  const int seconds = record.time_ms / 1000;
  std::snprintf(buf, sizeof buf, "PlayTime %02d:%02d   FPS %2d", seconds / 60, seconds % 60, record.fps);
  return buf;
}

void draw_stage_result_table(int x, int y, float alpha, const rank_entry& record) {
  const std::vector<std::string> lines = stage_result_lines(record);
  draw_cells(lines[0], 0, 8, 16, x, y, alpha);
  // Stage rows start 40 below the header and are 20 apart. With six stages the last row is at y +
  // 140, which leaves the total at y + 180 clear of it.
  for (int s = 1; s <= STAGE_COUNT; ++s) draw_cells(lines[static_cast<size_t>(s)], 0, 8, 16, x, y + 40 + 20 * (s - 1), alpha);
  draw_cells(lines[TOTAL_LINE], 0, 8, 16, x, y + 180, alpha);
  // Font 5 with 16 x 32 cells, placed to the right of the table.
  draw_cells(stage_result_time_line(record), 5, 16, 32, x + 640, y + 40, alpha);
}
