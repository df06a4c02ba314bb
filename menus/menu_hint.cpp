// The manual topics: a scrolling list of topic titles, the page of the chosen topic beside
// it, and the read marks that the player clears by choosing a topic.
#include <algorithm>

#include "core/game_loop.h"
#include "core/input.h"
#include "core/lang_text.h"
#include "menus/game_data.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {
constexpr const char* const UNREAD_MARK = "未読";
// Height of the scrollbar track in pixels; the thumb is SCROLL_TRACK / n high.
constexpr int SCROLL_TRACK = 376;
}  // namespace

void menu_hint::init() {
  game_loop& g = loop();
  set_list_layout(128, 128, row_height);
  rows.assign(MANUAL_TOPICS, list_item{});
  item_count = 0;
  first_row = 0;
  for (const std::string& line : read_list_file(g.language, "list_manual.txt", MANUAL_TOPICS)) {
    list_item& r = rows[static_cast<size_t>(item_count)];
    parse_topic(line, r);
    // A topic's id equals its position in the list file.
    r.item_id = item_count;
    ++item_count;
  }
  texts.assign(1, load_lang_text(g.language, "comment_manual.txt"));
  pf::set_font_size(g.font_size);
}

// The first cell becomes the title, the second the page text; any later cells are dropped.
void menu_hint::parse_topic(const std::string& line, list_item& topic) {
  std::string rest = line;
  const std::string title = take_cell(rest);
  const std::string page = take_cell(rest);
  topic.label = strip_tabs_cr(title);
  topic.text = strip_tabs_cr(page);
}

// Keeps the cursor four rows below the top until the list end: with 20 topics and 10 visible lines
// the first row is at most 10, and cursor 7 gives 3.
int menu_hint::first_row_for(int cursor, int count) {
  return std::min(std::clamp(count - MANUAL_VISIBLE_LINES, 0, MANUAL_TOPICS), std::max(cursor - 4, 0));
}

// Topics outside the hint flags read as 0 and never show the mark.
int menu_hint::read_mark(int t) const {
  return t >= 0 && t < save::HINT_COUNT ? loop().save_data.hint_flags[static_cast<size_t>(t)] : 0;
}

void menu_hint::update() {
  game_loop& g = loop();
  const int n = item_count;
  input_word = g.read_input_word();
  if (input_latch == 0) {
    if (n > 0) move_cursor_wrapping();
    if (menu_ok() && n > 0) {
      play_menu_se(SE_SELECT_OK);
      input_latch = 1;
      // Only a mark of 1 becomes 2; other values stay as they are.
      if (read_mark(cursor) == 1) g.save_data.hint_flags[static_cast<size_t>(cursor)] = 2;
    }
    if (menu_back()) {
      frame_counter = 0;
      fade_state = 2;
      play_menu_se(SE_SELECT_CANCEL);
      // Play data is written on leaving, without checking the result.
      g.save_data.write_play_data();
    }
  }
  release_latch(LATCH_MASK_8);
  auto_repeat(10);
}

void menu_hint::draw() {
  const int n = item_count;
  const int lh = line_height;
  const uint32_t white = pf::get_color(255, 255, 255);
  draw_common_background();
  draw_frame(56, 32, 392, 408);
  draw_frame(504, 32, 712, 648);
  draw_frame(56, 472, 392, 208);
  set_alpha_blend();
  if (n > 0) {
    pf::draw_box(432, 40, 448, 416, pf::get_color(24, 16, 8), true);
    // Thumb offset in proportion: cursor 5 of 20 gives 5 × 376 / 20 = 94, with a thumb 18 pixels
    // high.
    const int d = cursor * SCROLL_TRACK / n;
    pf::draw_box(432, 40 + d, 448, 40 + d + SCROLL_TRACK / n, pf::get_color(150, 150, 150), true);
  }
  first_row = first_row_for(cursor, n);
  for (int i = 0; i < MANUAL_VISIBLE_LINES; ++i) {
    const int t = first_row + i;
    if (t >= n || t >= MANUAL_TOPICS) break;
    pf::draw_string(96, 48 + lh * i, rows[static_cast<size_t>(t)].label, white);
    if (read_mark(t) == 1) pf::draw_string(448, 48 + lh * i, UNREAD_MARK, white);
  }
  if (cursor >= 0 && cursor < n) draw_help(512, 40, 704, rows[static_cast<size_t>(cursor)].text);
  // The marker follows the cursor's row within the visible window.
  draw_glyphs(">", 2, 80, 56 + lh * (cursor - first_row), 32);
  set_alpha_blend();
  pf::set_draw_bright(0, 255, 192);
  if (!texts.empty()) draw_help(64, 480, 384, texts[0]);
  pf::set_draw_bright(255, 255, 255);
}

void run_manual_topics(game_loop& loop) {
  menu_hint topics;
  topics.context = &loop;
  topics.run();
}
