/*
 * Runs the character select: a list of the character rows unlocked by the save's achievements and
 * play hours, with a help frame below it. init fills the rows from a text file and the fixed
 * labels, then keeps the unlocked row numbers in row_ids. update maps the cursor through row_ids
 * to an item id and stores that character through choose_character, which also picks the next
 * scene.
 */
#include "menus/select_charactor.h"

#include "core/game_loop.h"
#include "core/lang_text.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

constexpr int RSD_ST_02 = 1;
constexpr int RSD_ST_03 = 2;
constexpr int RSD_NO_CONTINUE = 10;
constexpr int PLAY_HOURS = 3;
constexpr int CHARACTER_MODE_MHN_HARD = 4;

struct character_item {
  const char* label;
  int character;
};
// Rows 5 to 7 are filled, but unlocked_character_rows only ever gives rows 0 to 4, so they are not
// listed here.
constexpr character_item ITEMS[8] = {{"Anopheles", 1}, {"Culex", 2},  {"Aedes", 3},
                                     {"Mansonia", 4},  {"Armigeres", 5}, {"Nokndhi", 1},
                                     {"Tukuyu", 2},    {"Back", CHARACTER_NONE}};

}  // namespace

std::vector<int> unlocked_character_rows(const game_loop& g) {
  const save_data& s = g.save_data;
  // Row 0 is always present, and the others follow the save in row order; stage 2 achieved plus
  // one play hour gives {0, 1, 3}.
  std::vector<int> rows = {0};
  if (s.achieved(RSD_ST_02)) rows.push_back(1);
  if (s.achieved(RSD_NO_CONTINUE)) rows.push_back(2);
  if (s.play_counters[PLAY_HOURS] >= 1) rows.push_back(3);
  if (s.achieved(RSD_ST_03)) rows.push_back(4);
  return rows;
}

void choose_character(game_loop& g, int character) {
  g.character = character;
  // The scene the menu had named as next becomes the return scene before next_scene is
  // overwritten.
  return_scene = next_scene;
  if (g.game_mode == CHARACTER_MODE_MHN_HARD) {
    // MHN Hard skips the stage select and goes straight to play at stage 1, section 0, with no
    // continues used.
    g.sel_stage = 1;
    g.sel_section = 0;
    g.continues_used = 0;
    next_scene = SCENE_GAME_MAIN;
  } else {
    next_scene = SCENE_STAGE_SELECT;
  }
}

void select_charactor::init() {
  game_loop& g = loop();
  start_select_music();
  set_list_layout(128, 96, 30);
  rows.assign(16, list_item{});
  load_list_text("list_character.txt");
  // Tabs and carriage returns are stripped from the loaded texts, then the first 8 labels and ids
  // are overwritten from ITEMS.
  for (list_item& r : rows) r.text = strip_tabs_cr(r.text);
  for (size_t i = 0; i < 8; ++i) {
    rows[i].label = ITEMS[i].label;
    rows[i].item_id = ITEMS[i].character;
  }
  pf::set_font_size(g.font_size);

  row_ids = unlocked_character_rows(g);
  item_count = static_cast<int>(row_ids.size());
  g.character = 9;
}

namespace {
// The help frame below the list, from the list's top; its text starts a margin inside.
constexpr int CHARACTER_HELP_Y = 216;
}  // namespace

void select_charactor::draw() {
  pf::set_draw_bright(255, 255, 255);
  draw_common_background();
  draw_glyphs("Character Select", 2, list_x + 16, 48, 32);
  draw_frame(list_x - 8, list_y - 8, 648, 6 * row_height + 8);
  draw_frame(list_x - 8, list_y + CHARACTER_HELP_Y, 648, 12 * row_height + 8);
  draw_row_labels_and_help(row_height + 4, list_y + CHARACTER_HELP_Y + MENU_FRAME_MARGIN, 640);
}

void select_charactor::update() {
  game_loop& g = loop();
  input_word = g.read_input_word();
  if (input_latch == 0) {
    move_cursor_wrapping();
    if (row_chosen()) {
      // The cursor indexes row_ids, which names the row; with rows {0, 1, 3}, cursor 2 picks row
      // 3, Mansonia, character 4.
      const int c = rows[static_cast<size_t>(row_ids[static_cast<size_t>(cursor)])].item_id;
      if (c != CHARACTER_NONE) {
        choose_character(g, c);
        fade_state = 2;
      }
    }
    if (menu_back()) {
      fade_state = 2;
      next_scene = SCENE_MODE_SELECT;
      play_menu_se(SE_SELECT_CANCEL);
    }
  }
  // The latch is released after the checks, so a press acts once until its buttons are let go.
  release_latch(LATCH_MASK_8);
}
