// The achievement list: one line per result entry (earned icon, progress gauge, notice
// picture) that the player pushes up and down with momentum.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/game_loop.h"
#include "core/input.h"
#include "core/lang_text.h"
#include "menus/game_data.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

// The label of list row i in init; result_identifier gives an empty string for an index past this
// table.
constexpr const char* const RESULT_IDS[RESULT_IDENTIFIERS] = {
    "RSD_ST_01",      "RSD_ST_02",      "RSD_ST_03",      "RSD_ST_04",
    "RSD_ST_05",      "RSD_ST_06",      "RSD_EASY",       "RSD_NORMAL",
    "RSD_HARD_01",    "RSD_EXTRA_01",   "RSD_NO_CONTINUE", "RSD_SCORE_1",
    "RSD_SCORE_2",    "RSD_SCORE_3",    "RSD_SCORE_4",    "RSD_MAT_1",
    "RSD_MAT_2",      "RSD_MAT_3",      "RSD_MAT_4",      "RSD_TIME_01",
    "RSD_TIME_02",    "RSD_TIME_04",    "RSD_TIME_08",    "RSD_PLAY_08",
    "RSD_PLAY_16",    "RSD_PLAY_32",    "RSD_PLAY_64",    "RSD_FIGHTER_01",
    "RSD_FIGHTER_02", "RSD_FIGHTER_03", "RSD_FIGHTER_04", "RSD_FIGHTER_05",
    "RSD_RANK_100",   "RSD_CHIP",       "RSD_MEDAL",      "RSD_RANK_ITEM",
    "RSD_TOTAL_CHIP", "RSD_TOTAL_MEDAL", "RSD_TOTAL_RANK_ITEM", "RSD_TOTAL_WEP_BOX",
};

// A held Up or Down changes the speed by one pixel per frame, up to 32 pixels per frame either
// way.
constexpr float MAX_SCROLL_SPEED = 32.0f;
constexpr float FRICTION = 0.2f;

// The entry a row shows; a blank entry for an index the record does not have.
const result_entry& entry_of(const save_data& s, int id) {
  // Static, so the reference returned for an unknown index stays valid after the call.
  static const result_entry none{};
  return id >= 0 && id < save::RESULT_COUNT ? s.results[static_cast<size_t>(id)] : none;
}

}  // namespace

const char* result_identifier(int i) {
  return i >= 0 && i < RESULT_IDENTIFIERS ? RESULT_IDS[i] : "";
}

std::string menu_result::header_text(int achieved, int count) {
  // A count of zero gives 0% instead of a division by zero; 10 of 40 gives 25.00.
  const float share = count > 0 ? static_cast<float>(achieved) / static_cast<float>(count) * 100.0f
                                : 0.0f;
  char buf[128];
  // For 10 of 40 this gives "Bouken Medal 10/40  25.00%".
  std::snprintf(buf, sizeof buf, "Bouken Medal %2d/%2d  %5.2f%%", achieved, count,
                static_cast<double>(share));
  return buf;
}

int menu_result::gauge_width(int progress, int goal) {
  // A goal of zero counts as one, and the product is taken in long long so that progress * 128
  // cannot overflow an int. Progress 30 of goal 60 gives 64 pixels.
  const long long g = goal == 0 ? 1 : goal;
  // A hand-edited record may hold a progress past its goal or below zero: the fill stays
  // inside its frame.
  return static_cast<int>(std::clamp(static_cast<long long>(progress) * 128 / g, 0LL, 128LL));
}

void menu_result::init() {
  game_loop& g = loop();
  set_list_layout(40, 128, 64);
  scroll_speed = 0.0f;
  // The label count is clamped to the record's size, so a row's item_id always indexes inside the
  // save data's results.
  const int count = std::clamp(g.result_label_count, 0, save::RESULT_COUNT);
  item_count = count;
  rows.assign(static_cast<size_t>(count), list_item{});
  load_list_text("list_result.txt");
  picture = load_sheet_cells(cells::menu_result_title_sheet);
  // Sheet slot 1 holds the title picture; slot 0 stays null.
  menu_sheets.assign(2, nullptr);
  menu_sheets[1] = picture;
  for (int i = 0; i < count; ++i) {
    list_item& r = rows[static_cast<size_t>(i)];
    r.label = strip_tabs_cr(result_identifier(i));
    r.item_id = i;
  }
  pf::set_font_size(g.font_size);
  achieved_count = 0;
  for (int i = 0; i < count; ++i)
    if (g.save_data.achieved(i)) ++achieved_count;
}

void menu_result::update() {
  // The word is read even while latched, so that release_latch can see the key go up.
  input_word = loop().read_input_word();
  if (input_latch == 0) {
    float v = scroll_speed;
    // cursor is a pixel offset: 0 shows the top, and -64 per row reaches the bottom. Down
    // therefore pushes the speed negative.
    if (input_word & IN_DOWN) v = std::clamp(v - 1.0f, -MAX_SCROLL_SPEED, MAX_SCROLL_SPEED);
    if (input_word & IN_UP) v = std::clamp(v + 1.0f, -MAX_SCROLL_SPEED, MAX_SCROLL_SPEED);
    v = v + std::clamp(-v, -FRICTION, FRICTION);
    scroll_speed = v;
    // Truncation goes toward zero: a cursor of -10 with a speed of 0.5 becomes -9.
    cursor = static_cast<int>(std::trunc(static_cast<float>(cursor) + v));
    // For 40 rows the bottom is -2560.
    const int bottom = -64 * item_count;
    if (cursor < bottom) {
      cursor = bottom;
      // At either end the list bounces back at half speed, so a speed of -20 becomes 10.
      scroll_speed = -0.5f * scroll_speed;
    }
    if (cursor > 0) {
      cursor = 0;
      scroll_speed = -0.5f * scroll_speed;
    }
    if (menu_ok()) {
      play_menu_se(SE_SELECT_OK);
      if (cursor == 0) input_latch = 1;
    }
    if (menu_back()) {
      frame_counter = 0;
      fade_state = 2;
      play_menu_se(SE_SELECT_CANCEL);
    }
  }
  release_latch(LATCH_MASK_8);
}

void menu_result::draw() {
  const game_loop& g = loop();
  draw_common_background();
  set_alpha_blend();
  for (int i = 0; i < item_count && i < static_cast<int>(rows.size()); ++i) {
    // Rows are 64 pixels apart from 224, shifted by cursor; with a cursor of -128, row 2 sits at y
    // 224.
    const int y = 224 + 64 * i + cursor;
    // Lines wholly off the screen are skipped; what is drawn is the same.
    if (y < -64 || y > 720 + 64) continue;
    const result_entry& e = entry_of(g.save_data, rows[static_cast<size_t>(i)].item_id);
    if (picture) {
      pf::draw_rota_graph(128.0f, static_cast<float>(y), 1.0, 0.0,
                          picture->cell(4, e.state == 2 ? 0 : 1), true);
      pf::draw_rota_graph(240.0f, static_cast<float>(y + 4), 1.0, 0.0, picture->cell(3, 0), true);
      const int w = gauge_width(e.progress, e.goal);
      // An empty gauge is not drawn. The fill is stretched from x 176 to x 176 + w.
      if (w > 0)
        pf::draw_extend_graph(176.0f, static_cast<float>(y - 11), static_cast<float>(176 + w),
                              static_cast<float>(y + 17), picture->cell(2, 0), true);
      pf::draw_rota_graph(240.0f, static_cast<float>(y), 1.0, 0.0, picture->cell(1, 0), true);
    }
    if (i < static_cast<int>(g.result_labels.size())) {
      const int notice = g.result_labels[static_cast<size_t>(i)];
      int w = 0, h = 0;
      // A notice whose size cannot be read is skipped. Because the picture is drawn centred,
      // adding w / 2 puts its left edge at x 336.
      if (pf::graph_size(notice, &w, &h))
        pf::draw_rota_graph(static_cast<float>(336 + w / 2), static_cast<float>(y), 1.0, 0.0,
                            notice, true);
    }
  }
  draw_frame(56, 56, MENU_FRAME_WIDTH, 72);
  // The header counts against item_count, the clamped number of rows.
  draw_glyphs(header_text(achieved_count, item_count), 2, 80, 96, 32);
}
