/*
 * Runs the configuration group list and, for a chosen group, a modal screen of that group's rows.
 * The list builds a config_item on the stack over the same game loop, calls setup with the cursor
 * and then run, and writes the configuration once that screen is gone. The item screen changes the
 * loop's save_data.config in place through the config_values helpers, so volumes and window size
 * take effect before the list saves.
 */
#include "menus/config_select.h"

#include <vector>

#include "core/game_loop.h"
#include "core/sprite_sheet.h"
#include "menus/config_values.h"
#include "menus/menu_keyconfig.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

// The labels as they are drawn: the tabs are glyph 9 of the font, part of the look.
constexpr const char* SELECT_LABELS[CONFIG_SELECT_ROWS] = {
    "Game\t\t\t\t", "Input\t\t\t\t", "Sound\t\t\t\t", "Default Setting\t", "Back\t\t\t\t"};

// The catalogue rows each group offers, before its BACK row.
const std::vector<int>& group_rows(int group) {
  // Each group's catalogue ids in display order; any other group number gets the empty list, so
  // setup then lists only the BACK row.
  static const std::vector<int> game = {CONFIG_SCREEN_SHOT, CONFIG_WINDOW_SIZE, CONFIG_NET_RANKING};
  static const std::vector<int> input = {CONFIG_KEY_CONFIG, CONFIG_PAD_TYPE};
  static const std::vector<int> sound = {CONFIG_VOL_BGM, CONFIG_VOL_WAV};
  static const std::vector<int> none;
  switch (group) {
    case CONFIG_GROUP_GAME: return game;
    case CONFIG_GROUP_INPUT: return input;
    case CONFIG_GROUP_SOUND: return sound;
    default: return none;
  }
}

// The pad picture of a PAD TYPE value: the right picture for 0, the left one for 1.
int pad_picture_column(int pad_type) { return ((pad_type + 1) % 2 + 2) % 2; }

}  // namespace

// ---- the group list ----

void config_select::init() {
  game_loop& g = loop();
  set_list_layout(64, 64, 40);
  item_count = CONFIG_SELECT_ROWS;
  rows.assign(CONFIG_SELECT_ROWS, list_item{});
  for (int i = 0; i < CONFIG_SELECT_ROWS; ++i) rows[static_cast<size_t>(i)].label = SELECT_LABELS[i];
  pf::set_font_size(g.font_size);
}

void config_select::update() {
  game_loop& g = loop();
  input_word = g.read_input_word();
  if (input_latch == 0) {
    move_cursor_wrapping();
    auto leave = [&] {
      frame_counter = 0;
      fade_state = 2;
      next_scene = 0;
      play_menu_se(SE_SELECT_CANCEL);
    };
    if (menu_ok()) {
      play_menu_se(SE_SELECT_OK);
      switch (cursor) {
        case CONFIG_ROW_GAME:
        case CONFIG_ROW_INPUT:
        case CONFIG_ROW_SOUND: {
          {
            // The first three list rows are numbered like config_group (0, 1, 2), so the cursor is
            // passed as the group; the inner block ends the item screen's lifetime before the
            // configuration is written.
            config_item group;
            group.context = &g;
            group.setup(cursor);
            group.run();
          }
          // Latching keeps the key that closed the group screen from acting again here until
          // release_latch clears it.
          input_latch = 1;
          g.save_data.write_config();
          break;
        }
        case CONFIG_ROW_DEFAULT:
          play_menu_se(SE_SELECT_OK);
          // The defaults are applied at once, the same three settings the group screens apply
          // while stepping, before they are written.
          g.save_data.default_config();
          apply_bgm_volume(g);
          apply_se_volume(g);
          apply_window_size(g);
          input_latch = 1;
          g.save_data.write_config();
          break;
        case CONFIG_ROW_BACK: leave(); break;
        default: break;
      }
    }
    if (menu_back()) leave();
  }
  release_latch(LATCH_MASK_8);
}

void config_select::draw() {
  set_alpha_blend();
  draw_common_background();
  draw_frame(list_x - 8, list_y - 8, 1128, item_count * row_height + 8);
  for (int i = 0; i < item_count; ++i)
    draw_glyphs(rows[static_cast<size_t>(i)].label, 2, list_x + 48, list_y + 40 * i + 16, 32);
  draw_glyphs(">", 2, list_x + 16, list_y + 40 * cursor + 16, 32);
}

void run_config_select(game_loop& loop) {
  config_select screen;
  screen.context = &loop;
  screen.run();
}

// ---- one group ----

void config_item::setup(int group) {
  game_loop& g = loop();
  set_list_layout(64, 64, 40);
  // Both tables hold 16 entries: rows is indexed by catalogue id (12 of them), row_ids by list
  // position.
  rows.assign(16, list_item{});
  row_ids.assign(16, 0);
  load_list_text("list_config.txt");
  for (int i = 0; i < CONFIG_ROW_COUNT; ++i) rows[static_cast<size_t>(i)].label = config_label(i);
  item_count = 0;
  // item_count ends at the group's size plus one; for the game group that is 3 rows and BACK, so
  // 4.
  for (int id : group_rows(group)) row_ids[static_cast<size_t>(item_count++)] = id;
  row_ids[static_cast<size_t>(item_count++)] = CONFIG_BACK;
  pf::set_font_size(g.font_size);
}

int config_item::run() {
  result = 0;
  while (close_flag == 0) {
    if (!run_frame()) break;
  }
  return result;
}

void config_item::update() {
  game_loop& g = loop();
  auto& config = g.save_data.config;
  input_word = g.read_input_word();
  auto leave = [&] {
    frame_counter = 0;
    fade_state = 2;
    next_scene = 0;
    play_menu_se(SE_SELECT_CANCEL);
  };
  if (input_latch == 0) {
    move_cursor_wrapping();
    // The id is read right after the cursor moves, so the steps and the OK check below act on the
    // row the cursor reaches in this same frame.
    const int id = row_ids[static_cast<size_t>(cursor)];
    if (id != CONFIG_TUTORIAL && config_has_value(id)) {
      int v = config[static_cast<size_t>(id)];
      bool stepped = false;
      // Right and left in one frame both step: VOL BGM at 5 goes to (5+12)%11 = 6 and back to 5,
      // yet the latch and sound still fire.
      if (input_word & IN_RIGHT) {
        v = config_step(id, v, true);
        stepped = true;
        input_latch = 1;
        play_menu_se(SE_CURSOR);
      }
      if (input_word & IN_LEFT) {
        v = config_step(id, v, false);
        stepped = true;
        input_latch = 1;
        play_menu_se(SE_CURSOR);
      }
      // Screen shot and net ranking are stored here every frame, stepped or not; any other row
      // that store_config_step does not handle is never stored by this screen.
      if (!store_config_step(g, id, v, stepped, input_latch != 0) &&
          (id == CONFIG_SCREEN_SHOT || id == CONFIG_NET_RANKING))
        config[static_cast<size_t>(id)] = v;
    }
    if (menu_ok()) {
      if (id == CONFIG_KEY_CONFIG) {
        play_menu_se(SE_SELECT_OK);
        run_keyconfig(g);
        input_latch = 1;
      } else if (id == CONFIG_BACK) {
        leave();
      }
    }
  }
  // Back leaves even while a held key keeps the latch.
  if (menu_back()) leave();
  release_latch(LATCH_MASK_8);
}

void config_item::draw() {
  game_loop& g = loop();
  const int x = list_x, y = list_y, h = row_height, n = item_count;
  set_alpha_blend();
  draw_common_background();
  draw_frame(x, y - 16, 800, n * h + 16);
  // The help frame starts two rows below the list: with 4 rows of 40 pixels it is at y+232 and 88
  // high.
  draw_frame(x, y + (n + 2) * h - 8, 800, 2 * h + 8);
  for (int m = 0; m < n; ++m) {
    const int id = row_ids[static_cast<size_t>(m)];
    const int b = m == cursor ? 255 : 100;
    const int ry = y + m * h + 16;
    pf::set_draw_bright(b, b, b);
    draw_glyphs(rows[static_cast<size_t>(id)].label, 5, x + 40, ry, 16);
    // The pad picture goes at a fixed spot (x+672, y+56), not on the row's line.
    if (id == CONFIG_PAD_TYPE) {
      const int v = g.save_data.config[CONFIG_PAD_TYPE];
      const int starts[2] = {x + 232, x + 440};
      for (int t = 0; t < 2; ++t) {
        const int lit = v == t ? 255 : 100;
        pf::set_draw_bright(lit, lit, lit);
        draw_glyphs(PAD_TYPE_TEXTS[t], 5, starts[t], ry, 16);
      }
      pf::set_draw_bright(b, b, b);
      if (g.button_sheet)
        blend_draw_rotated(g.button_sheet->cell(0, pad_picture_column(v)), false,
                           static_cast<float>(x + 672), static_cast<float>(y + 56), 1.0f, 0.0f,
                           alpha, BLEND_ALPHA);
    } else if (config_has_value(id)) {
      draw_glyphs(config_value_text(id, g.save_data.config[static_cast<size_t>(id)]), 5, x + 328,
                  ry, 16);
    }
  }
  pf::set_draw_bright(0, 255, 192);
  draw_glyphs(">", 5, x + 24, y + cursor * h + 16, 16);
  if (cursor >= 0 && cursor < n)
    draw_help(x + 32, y + (n + 2) * h, 800,
              rows[static_cast<size_t>(row_ids[static_cast<size_t>(cursor)])].text);
  pf::set_draw_bright(255, 255, 255);
}
