/*
 * Builds the game-mode list from the modes the save data has unlocked, and on a choice writes that
 * mode's game mode, character and next scene into the shared game loop for a new run. init gives
 * the rows their labels from MODE_CHOICES and loads their help texts. It also fills row_ids, whose
 * order maps the cursor to a mode_item, and clears the stage, section, rank and loop selections
 * that later scenes read. update reads row_ids[cursor] and looks the item up through
 * mode_item_choice.
 */
#include "menus/game_mode_select.h"

#include "core/game_loop.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

// Achievements that unlock modes.
constexpr int RSD_ST_01 = 0;
constexpr int RSD_EASY = 6;
constexpr int RSD_NORMAL = 7;
// Character 9: chosen on the character select with live preview.
constexpr int CHARACTER_UNCHOSEN = 9;

// Indexed by mode_item. The entries with character 9 go on to the main select scene; the others
// fix character 0 or 1 and go straight to the preparation.
const mode_choice MODE_CHOICES[MODE_ITEM_COUNT] = {
    {"Tutorial", 0, 1, SCENE_SELECT_TUTORIAL},
    {"Very Hard", 2, 0, SCENE_PREPARE},
    {"Genocide Hard", 3, CHARACTER_UNCHOSEN, SCENE_MAIN_SELECT},
    {"MHN Hard", 4, CHARACTER_UNCHOSEN, SCENE_MAIN_SELECT},
    {"Extra Genocide", 6, 0, SCENE_PREPARE},
    {"Extra Carnage", 7, 0, SCENE_PREPARE},
    {"ScoreAttack", 8, CHARACTER_UNCHOSEN, SCENE_MAIN_SELECT},
};

}  // namespace

const mode_choice& mode_item_choice(int item) {
  // An out-of-range item falls back to the Tutorial entry, so the returned reference always points
  // into the table.
  if (item < 0 || item >= MODE_ITEM_COUNT) item = MODE_ITEM_TUTORIAL;
  return MODE_CHOICES[item];
}

void game_mode_select::init() {
  game_loop& g = loop();
  start_select_music();
  set_list_layout(128, 96, 40);
  rows.assign(12, list_item{});
  for (int i = 0; i < MODE_ITEM_COUNT; ++i) rows[static_cast<size_t>(i)].label = MODE_CHOICES[i].label;
  load_list_text("list_game_mode.txt");
  pf::set_font_size(g.font_size);

  // Tutorial and Very Hard are always listed, and each achievement appends its modes, so the row
  // order and item_count follow what is unlocked.
  row_ids = {MODE_ITEM_TUTORIAL, MODE_ITEM_VERY_HARD};
  if (g.save_data.achieved(RSD_ST_01)) row_ids.push_back(MODE_ITEM_GENOCIDE_HARD);
  if (g.save_data.achieved(RSD_NORMAL)) row_ids.push_back(MODE_ITEM_MHN_HARD);
  if (g.save_data.achieved(RSD_EASY)) {
    row_ids.push_back(MODE_ITEM_EXTRA_GENOCIDE);
    row_ids.push_back(MODE_ITEM_SCORE_ATTACK);
  }
  item_count = static_cast<int>(row_ids.size());

  g.sel_stage = 0;
  g.sel_section = 0;
  g.sel_rank = 16;
  g.sel_loop = 0;
  g.loop_number = 0;
  g.mode_flag = 0;
  g.found_count = 0;
}

namespace {
// The help frame below the list, from the list's top; its text starts a margin inside.
constexpr int MODE_HELP_Y = 280;
}  // namespace

void game_mode_select::draw() {
  pf::set_draw_bright(255, 255, 255);
  draw_common_background();
  draw_glyphs("GameModeSelect", 2, list_x + 16, 48, 32);
  draw_frame(list_x - 8, list_y - 8, MENU_FRAME_WIDTH, item_count * row_height + 8);
  draw_frame(list_x - 8, list_y + MODE_HELP_Y, MENU_FRAME_WIDTH, 7 * row_height + 8);
  draw_row_labels_and_help(row_height, list_y + MODE_HELP_Y + MENU_FRAME_MARGIN, 1024);
}

void game_mode_select::update() {
  game_loop& g = loop();
  input_word = g.read_input_word();
  if (input_latch == 0) {
    move_cursor_wrapping();
    if (row_chosen()) {
      g.save_data.default_equip();
      g.continues_used = 0;
      g.ending_reached = 0;
      g.loop_number = 0;
      g.sc_stage = 9;
      // The previous next_scene is kept as the scene to return to before the chosen mode's scene
      // overwrites it.
      return_scene = next_scene;
      fade_state = 2;
      const int item = row_ids[static_cast<size_t>(cursor)];
      const mode_choice& c = mode_item_choice(item);
      next_scene = c.next_scene;
      g.game_mode = c.game_mode;
      g.character = c.character;
      // init cleared mode_flag, so only MHN Hard leaves it at 1.
      if (item == MODE_ITEM_MHN_HARD) g.mode_flag = 1;
      g.replay_playing = 0;
      g.input_log.clear();
      g.input_pos = 0;
    }
    if (menu_back()) {
      fade_state = 2;
      next_scene = SCENE_TITLE;
      play_menu_se(SE_SELECT_CANCEL);
    }
  }
  release_latch(LATCH_MASK_8);
}
