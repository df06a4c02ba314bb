/*
 * Offers a continue after a game over, with a 30-second countdown and a rotating hint chosen for
 * the game mode. init picks the hint range and a random starting hint. update steps the hint every
 * HINT_PERIOD frames within that range and resets the countdown when the cursor moves. On YES it
 * restarts the main game at the run's continue stage and counts one more continue.
 */
#include "menus/menu_continue.h"

#include <cstdio>

#include "core/game_loop.h"
#include "core/random.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

constexpr int CONTINUE_ROWS = 34;
constexpr int ITEM_YES = 0;

struct hint_range {
  int first;
  int count;
};

// Mode 2 uses texts 0 to 3, mode 6 uses texts 10 to 13, and every other mode uses texts 4 to 8.
hint_range hints_of_mode(int game_mode) {
  if (game_mode == 2) return {0, 4};
  if (game_mode == 6) return {10, 4};
  return {4, 5};
}

}  // namespace

void menu_continue::init() {
  game_loop& g = loop();
  set_list_layout(64, 128, 48);
  cursor = ITEM_YES;
  input_word = 0;
  countdown_start = COUNTDOWN;
  countdown = COUNTDOWN;
  item_count = 2;
  rows.assign(CONTINUE_ROWS, list_item{});
  rows[0].label = "YES";
  rows[1].label = "NO";
  load_list_text("list_continue.txt");
  pf::set_font_size(g.font_size);
  const hint_range h = hints_of_mode(g.game_mode);
  hint_first = h.first;
  hint_count = h.count;
  hint_index = rnd::rand() % hint_count + hint_first;
}

void menu_continue::draw() {
  pf::set_draw_bright(255, 255, 255);
  draw_common_background();
  draw_frame(list_x - 8, list_y - 8, 512, item_count * row_height + 8);
  draw_frame(list_x - 8, list_y + 248, 768, 4 * row_height + 8);
  char buf[32];
  std::snprintf(buf, sizeof buf, "Continue %3d", countdown / 60);
  draw_glyphs(buf, 2, list_x + 16, 80, 32);
  for (int i = 0; i < item_count; ++i) {
    const int b = i == cursor ? 255 : 100;
    pf::set_draw_bright(b, b, b);
    draw_glyphs(rows[static_cast<size_t>(i)].label, 2, list_x + 48, list_y + row_height * i + 24, 32);
  }
  pf::set_draw_bright(255, 255, 255);
  draw_glyphs(">", 5, list_x + 8, list_y + row_height * cursor + 24, 16);
  if (hint_index >= 0 && hint_index < static_cast<int>(rows.size())) {
    pf::set_draw_bright(0, 255, 192);
    draw_help(list_x, list_y + 256, 768, rows[static_cast<size_t>(hint_index)].text);
  }
  pf::set_draw_bright(255, 255, 255);
}

void menu_continue::update() {
  game_loop& g = loop();
  frame_counter += 1;
  if (frame_counter % HINT_PERIOD == 0) {
    hint_index += 1;
    if (hint_index >= hint_first + hint_count) hint_index = hint_first;
  }
  input_word = g.read_input_word();
  if (input_latch == 0) {
    move_cursor_wrapping();
    // Moving the cursor restores the full countdown.
    if ((input_word & (IN_DOWN | IN_UP)) != 0 && item_count > 0) countdown = countdown_start;
    // OK is ignored for the first three updates after init or a cursor move, since from 1800 the
    // countdown must fall to 1797.
    if (menu_ok() && countdown < countdown_start - 2) {
      input_latch = 1;
      frame_counter = 0;
      fade_state = 2;
      if (cursor == ITEM_YES) {
        play_menu_se(SE_SELECT_OK);
        g.sel_stage = g.continue_stage;
        // Only mode 2 resumes from the continue section; other modes restart the stage at section
        // 0.
        g.sel_section = g.game_mode == 2 ? g.continue_section : 0;
        next_scene = SCENE_GAME_MAIN;
        g.continues_used += 1;
      } else {
        play_menu_se(SE_SELECT_CANCEL);
        const int m = g.game_mode;
        next_scene = (m == 0 || m == 2 || m == 6) ? SCENE_TITLE : SCENE_REPLAY_SAVE;
      }
    }
  }
  release_latch(LATCH_MASK_16);
  countdown -= 1;
  // Running out of time goes to the replay save in every mode, unlike NO.
  if (countdown <= 0) {
    fade_state = 2;
    frame_counter = 0;
    next_scene = SCENE_REPLAY_SAVE;
  }
}
