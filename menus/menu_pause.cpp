/*
 * Shows the pause menu over a running play in its own loop. The menu fades in, and takes input
 * only once the fade is done. The manual and configuration screens open modally and return here.
 * The two closing choices leave in the frame of the choice and mark the play's close_flag, which
 * run reads to pick the next scene. run saves the random seed and object serial before anything
 * opens and puts them back at the end.
 */
#include "menus/menu_pause.h"

#include "core/game_loop.h"
#include "core/lang_text.h"
#include "core/object.h"
#include "core/random.h"
#include "menus/game_data.h"
#include "menus/config_select.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "play_state/game_main.h"

namespace {

// Indexed by the item enum: label i is item i.
constexpr const char* const PAUSE_LABELS[4] = {"Back to Game", "Manual", "Config",
                                               "Back to Title Menu"};

}  // namespace

void menu_pause::init() {
  game_loop& g = loop();
  set_list_layout(128, 96, 40);
  texts.assign(1, load_lang_text(g.language, "comment_pause.txt"));
  rows.assign(12, list_item{});
  for (int i = 0; i < 4; ++i) rows[static_cast<size_t>(i)].label = PAUSE_LABELS[i];
  item_count = 4;
  load_list_text("list_pause.txt");
  pf::set_font_size(g.font_size);
}

int menu_pause::run() {
  // Whatever opens here (its nested screens build objects and may draw random numbers),
  // the play goes on with its own numbering and random sequence.
  const uint32_t seed = rnd::seed();
  const int serial = object_serial;
  init();
  while (close_flag == 0) pause_frame();
  // QUIT sets the play's close flag to 1 and leads to the title; the other choices clear it. A
  // back press leaves the flag as it was.
  next_scene = (paused_play && paused_play->close_flag == 1) ? SCENE_TITLE : SCENE_GAME_MAIN;
  rnd::srand(seed);
  object_serial = serial;
  return 0;
}

void menu_pause::pause_frame() {
  fade_in_step(FADE_STEP);
  // Input is taken only once the fade-in has finished (state 1).
  if (fade_state == 1) update();
  draw();
  frame_flip();
}

void menu_pause::update() {
  game_loop& g = loop();
  input_word = g.read_input_word();
  if (input_latch == 0) {
    move_cursor_wrapping();
    if (menu_ok()) {
      play_menu_se(SE_SELECT_OK);
      input_latch = 1;
      switch (cursor) {
        case ITEM_BACK_TO_GAME:
          close_flag = 1;
          // Clearing the play's flag after each choice keeps it from reading an earlier QUIT.
          if (paused_play) paused_play->close_flag = 0;
          break;
        case ITEM_MANUAL:
          run_manual_topics(g);
          // The manual leaves its own font size set, so the configured one is put back.
          pf::set_font_size(g.font_size);
          if (paused_play) paused_play->close_flag = 0;
          input_latch = 1;
          break;
        case ITEM_CONFIG:
          run_config_select(g);
          if (paused_play) paused_play->close_flag = 0;
          input_latch = 1;
          break;
        case ITEM_QUIT:
          close_flag = 1;
          if (paused_play) paused_play->close_flag = 1;
          break;
        default:
          break;
      }
    }
    // Back closes the menu without touching the play's flag.
    if (menu_back()) {
      close_flag = 1;
      play_menu_se(SE_SELECT_CANCEL);
    }
  }
  release_latch(LATCH_MASK_8);
}

namespace {
// Below the list, from its top: the frame of the row under the cursor's help and the frame of
// the screen's own text; each text starts a frame's margin inside its frame.
constexpr int PAUSE_ROW_HELP_Y = 216;
// Offsets from the list top for the two frames below the list.
constexpr int PAUSE_TEXT_Y = 312;
}  // namespace

void menu_pause::draw() {
  draw_common_background();
  draw_glyphs("Pause", 2, list_x + 16, 48, 32);
  draw_frame(list_x - 8, list_y - 8, MENU_FRAME_WIDTH, item_count * row_height + 8);
  draw_frame(list_x - 8, list_y + PAUSE_ROW_HELP_Y, MENU_FRAME_WIDTH, row_height + 8);
  draw_frame(list_x - 8, list_y + PAUSE_TEXT_Y, MENU_FRAME_WIDTH, 6 * row_height + 8);
  for (int i = 0; i < item_count; ++i)
    draw_glyphs(rows[static_cast<size_t>(i)].label, 2, list_x + 52, list_y + row_height * i + 16, 32);
  // The cursor mark shares the label rows' formula, placed left of the labels.
  draw_glyphs(">", 2, list_x + 20, list_y + row_height * cursor + 16, 32);
  if (cursor >= 0 && cursor < item_count)
    draw_help(list_x, list_y + PAUSE_ROW_HELP_Y + MENU_FRAME_MARGIN, 640,
              rows[static_cast<size_t>(cursor)].text);
  if (!texts.empty())
    draw_help(list_x, list_y + PAUSE_TEXT_Y + MENU_FRAME_MARGIN, 640, texts[0]);
}

// The play is kept so the choices can set its close flag; the menu shares the play's context.
void run_pause_menu(game_main& play) {
  menu_pause menu;
  menu.paused_play = &play;
  menu.context = play.context;
  menu.run();
}
