// The result of one run as a fixed-width text table: stages 1 to STAGE_COUNT, the total, the
// play time and the frame rate. Drawn by the game-over screen and the local ranking window.
#pragma once
#include <string>
#include <vector>

#include "core/rank_list.h"

// The header, a line a stage and the total line, as drawn in font 0.
std::vector<std::string> stage_result_lines(const rank_entry& record);
// "PlayTime mm:ss   FPS nn"; minutes are not wrapped into hours.
std::string stage_result_time_line(const rank_entry& record);
// Draws the table with its top-left corner at (x, y); only `alpha` fades it.
void draw_stage_result_table(int x, int y, float alpha, const rank_entry& record);
