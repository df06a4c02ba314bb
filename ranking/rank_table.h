// The scrolling score table that the world ranking and the local ranking window share: its
// line format, its heading, its scroll easing and its rows around the highlight.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace rank_table {

constexpr int WIDTH = 1216;           // pixels of the table image
constexpr int VISIBLE_ROWS = 8;       // rows the table area shows
constexpr int DRAWN_AROUND = 16;      // rows this far from the highlight are not drawn

// "%3d %-16s %10d %11s %9s %7s %12s" of the place (index + 1), name, score, character
// type, stage text ("  %2d -ALL" when the end is 99, else "  %2d - %2d") and version and
// date.
std::string line(int index, std::string_view name, int score, int character, int start_stage,
                 int end_stage, std::string_view version, std::string_view date);
// The heading over the same columns.
std::string heading();

// One frame of the scroll: the position moves toward the target by at most the speed,
// which grows by 3 while more than one pixel away and falls by 4 once there, within 0 to
// 128.
void ease_scroll(float target, float& pos, float& speed);

// Draws rows 0 to count - 1 into an image of WIDTH x VISIBLE_ROWS * row_height and that
// image centred at (640, 4 * frame_row_height + 160), everything at `alpha`. Row i is
// centred at row_height * (i + 1) - offset + 16 in the image, the offset being scroll_pos
// - 3 rows kept within [1 row, last_offset_row rows]. The highlight is full bright, rows
// away from it dimmer, rows DRAWN_AROUND or more away not drawn.
void draw_rows(int count, int cursor, float scroll_pos, int row_height, int frame_row_height,
               int last_offset_row, float alpha, const std::function<std::string(int)>& line_of);

}  // namespace rank_table
