/*
 * Runs the tutorial lesson menu. init fills the list rows with fixed lesson labels and loads the
 * list text file. draw shows the list, a cursor mark and the help for the selected row, and update
 * moves the cursor and picks the next scene. Choosing a lesson stores its index as the section to
 * play and resets mode, stage, continues and loop number before closing.
 */
#include "menus/tutorial_select.h"

#include "core/game_loop.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

// Rows allocated for the list. Only the first TUTORIAL_LESSONS + 1 are filled, and item_count
// limits the drawn and selectable rows to those.
constexpr int LESSON_LIST_ROWS = 10;
// The labels end in tabs, which the bitmap font draws as blank glyphs.
const char* const LESSON_LABELS[TUTORIAL_LESSONS + 1] = {
    "1 : Basics\t\t\t\t\t\t",  "2 : Attack\t\t\t\t\t\t", "3 : Recover\t\t\t\t\t",
    "4 : Rank\t\t\t\t\t\t\t",  "5 : Item\t\t\t\t\t\t\t", "6 : Enemy Attack\t",
    "7 : Practice\t\t\t\t\t", "Back\t\t\t\t\t\t\t\t\t\t",
};

}  // namespace

void tutorial_select::init() {
  game_loop& g = loop();
  start_select_music();
  set_list_layout(128, 96, 40);
  // A font size of 20 gives a line height of 28.
  line_height = g.font_size * 14 / 10;
  column = 0;
  rows.assign(LESSON_LIST_ROWS, list_item{});
  for (int i = 0; i <= TUTORIAL_LESSONS; ++i) rows[static_cast<size_t>(i)].label = LESSON_LABELS[i];
  load_list_text("list_tutorial.txt");
  pf::set_font_size(g.font_size);
  item_count = TUTORIAL_LESSONS + 1;
}

void tutorial_select::draw() {
  set_alpha_blend();
  pf::set_draw_bright(255, 255, 255);
  draw_common_background();
  draw_frame(list_x - 8, list_y - 8, MENU_FRAME_WIDTH, item_count * row_height + 8);
  // The help frame starts one row below the list, leaving a blank row between them, and is five
  // rows tall.
  draw_frame(list_x - 8, list_y + (item_count + 1) * row_height - 8, MENU_FRAME_WIDTH,
             5 * row_height + 8);
  for (int i = 0; i < item_count; ++i) {
    const int v = i == cursor ? 255 : 100;
    pf::set_draw_bright(v, v, v);
    draw_glyphs(rows[static_cast<size_t>(i)].label, 2, list_x + 52, list_y + row_height * i + 16,
                32);
  }
  pf::set_draw_bright(255, 255, 255);
  draw_glyphs(">", 2, list_x + 20, list_y + row_height * cursor + 16, 32);
  if (cursor >= 0 && cursor < item_count)
    draw_help(list_x, list_y + (item_count + 1) * row_height, 1024,
              rows[static_cast<size_t>(cursor)].text);
}

void tutorial_select::update() {
  game_loop& g = loop();
  input_word = g.read_input_word();
  if (input_latch == 0) {
    move_cursor_wrapping();
    // The last item is Back, so lessons are cursor 0 to item_count - 2, and the cursor value
    // becomes the section number.
    if (menu_ok() && cursor >= 0 && cursor < item_count - 1) {
      play_menu_se(SE_SELECT_OK);
      next_scene = SCENE_GAME_MAIN;
      g.game_mode = 0;
      g.sel_stage = 0;
      g.sel_section = cursor;
      g.continues_used = 0;
      g.loop_number = 0;
      close_flag = 1;
    } else if (menu_ok() && cursor == item_count - 1) {
      close_flag = 1;
      next_scene = SCENE_MODE_SELECT;
    }
    // This is checked after confirm, so when both are pressed on one frame, the mode select wins
    // as the next scene.
    if (menu_back()) {
      next_scene = SCENE_MODE_SELECT;
      close_flag = 1;
    }
  }
  // Called on every frame, whether or not the menu is latched.
  release_latch(LATCH_MASK_8);
}
