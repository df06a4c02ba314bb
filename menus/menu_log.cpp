// The game data hub: the player's record and the way into the manual, the story, the
// achievements, the medals and the name entry.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/game_loop.h"
#include "core/input.h"
#include "menus/game_data.h"
#include "platform/text.h"

namespace {

// Index order must match the ROW_ constants that update switches on. draw puts indices 0..3 in the
// left column and 4..5 in the right.
constexpr const char* const LOG_HUB_LABELS[menu_log::ROWS] = {"MANUAL", "STORY",      "RESULT",
                                                          "MEDAL",  "SCORE NAME", "BACK"};

}  // namespace

void menu_log::init() {
  game_loop& g = loop();
  set_list_layout(64, 64, 40);
  item_count = ROWS;
  rows.assign(ROWS, list_item{});
  load_list_text("list_play_log.txt");
  for (int i = 0; i < ROWS; ++i) rows[static_cast<size_t>(i)].label = LOG_HUB_LABELS[i];
  pf::set_font_size(g.font_size);
}

// Builds the record lines in the order draw stacks them, one row height apart.
std::vector<std::string> menu_log::statistic_lines() const {
  const save_data& s = loop().save_data;
  const auto& t = s.play_counters;
  char buf[128];
  std::vector<std::string> out;
  // snprintf returns the length it wanted, so the count is clamped to what buf holds. A
  // 140-character line keeps 127 characters, and a negative error result gives an empty line.
  auto add = [&](int n) { out.emplace_back(buf, static_cast<size_t>(std::max(0, std::min(n, 127)))); };
  add(std::snprintf(buf, sizeof buf, "PlayerRank% 3d", s.player_level));
  // The denominator is widened before (level+2)*5000 so that a large level cannot overflow; level
  // 3 gives 25000.
  add(std::snprintf(buf, sizeof buf, "EXP %8d/%8lld", s.player_exp,
                    (static_cast<long long>(s.player_level) + 2) * 5000));
  add(std::snprintf(buf, sizeof buf, "            Chip %8d", t[0]));
  add(std::snprintf(buf, sizeof buf, "     Total Chips %8d", t[1]));
  add(std::snprintf(buf, sizeof buf, "     Play Counts %8d", t[2]));
  add(std::snprintf(buf, sizeof buf, "Number of Starts %8d", s.launch_count));
  // The last two fields both come from t[4]; for example, 7260 gives 02 and 01.
  add(std::snprintf(buf, sizeof buf, "       Play Time%3d:%02d:%02d", t[3], t[4] / 3600,
                    (t[4] / 60) % 60));
  return out;
}

void menu_log::update() {
  game_loop& g = loop();
  input_word = g.read_input_word();
  if (input_latch == 0) {
    if (input_word & IN_DOWN) {
      // Adding ROWS keeps the operand non-negative before the modulo; down from 5 (BACK) wraps to
      // 0.
      cursor = (cursor + 1 + ROWS) % ROWS;
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (input_word & IN_UP) {
      cursor = (cursor - 1 + ROWS) % ROWS;
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (input_word & IN_RIGHT) {
      // The right column has nothing to its right: its rows stay.
      if (cursor < 4) cursor = std::min(ROWS - 1, std::max(0, cursor + 4));
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (input_word & IN_LEFT) {
      // Subtracting four moves a right-column row to the row beside it (5 to 1). From a
      // left-column row it floors at 0 (2 to 0).
      cursor = std::min(ROWS - 1, std::max(0, cursor - 4));
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (menu_ok()) {
      play_menu_se(SE_SELECT_OK);
      // Each nested screen runs to its end inside this call before the hub goes on.
      switch (cursor) {
        case ROW_MANUAL: run_manual_topics(g); break;
        case ROW_STORY: {
          novel_mode story;
          story.context = &g;
          story.setup();
          story.run();
          break;
        }
        case ROW_RESULT: {
          menu_result list;
          list.context = &g;
          list.run();
          break;
        }
        case ROW_MEDAL: {
          menu_medal grid;
          grid.context = &g;
          grid.run();
          break;
        }
        case ROW_SCORE_NAME: run_modal(g, modal_screen::name_input); break;
        default: break;
      }
      // BACK falls to the default case above and leaves here. Other rows keep the latch so the
      // confirming press is not taken again on return.
      if (cursor == ROW_BACK) {
        frame_counter = 0;
        fade_state = 2;
        next_scene = SCENE_TITLE;
      } else {
        input_latch = 1;
        // The nested screens set their own font size; the hub's texts use the configured one.
        pf::set_font_size(g.font_size);
      }
    }
    if (menu_back()) {
      frame_counter = 0;
      fade_state = 2;
      next_scene = SCENE_TITLE;
      play_menu_se(SE_SELECT_CANCEL);
    }
  }
  release_latch(LATCH_MASK_8);
}

void menu_log::draw() {
  const int top = list_y + row_height + 48;
  draw_common_background();
  draw_frame(list_x - 8, list_y - 8, 520, row_height + 8);
  draw_frame(56, top - 8, 1128, 4 * row_height + 8);
  draw_frame(56, 392, 552, 7 * row_height + 8);
  draw_frame(664, 392, 520, 288);
  const save_data& s = loop().save_data;
  // The name array need not end in a terminator, so its length is bounded by the array's size.
  draw_glyphs(std::string(s.player_name, strnlen(s.player_name, sizeof s.player_name)), 2,
              list_x + 16, list_y + 16, 32);
  for (int i = 0; i < item_count && i < static_cast<int>(rows.size()); ++i)
    draw_glyphs(rows[static_cast<size_t>(i)].label, 2, list_x + 48 + 480 * (i / 4),
                top + 16 + row_height * (i % 4), 32);
  // The cursor mark uses the same column and row formula as the labels, so it sits left of the
  // chosen label.
  draw_glyphs(">", 2, list_x + 16 + 480 * (cursor / 4), top + 16 + row_height * (cursor % 4), 32);
  if (cursor >= 0 && cursor < static_cast<int>(rows.size()))
    draw_help(64, 400, 544, rows[static_cast<size_t>(cursor)].text);
  const std::vector<std::string> lines = statistic_lines();
  for (size_t i = 0; i < lines.size(); ++i)
    draw_glyphs(lines[i], 5, 712, 416 + row_height * static_cast<int>(i), 16);
}
