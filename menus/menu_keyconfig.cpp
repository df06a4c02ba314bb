/*
 * Lets the player bind, for each of the menu and play action rows, one pad button and keyboard
 * keys, editing the two key tables held in the game loop in place. init builds the fourteen rows
 * and their vertical offsets from the label table. update reads the pad word and the keyboard each
 * frame while the latch is free, and writes through assign_key, which swaps rather than
 * duplicates. The CONFIG row writes the tables out and fades the screen away. draw shows each
 * action's button number, button picture and key label.
 */
#include "menus/menu_keyconfig.h"

#include <algorithm>
#include <cstdio>

#include "core/game_loop.h"
#include "core/sprite_sheet.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/text.h"

namespace k = pf::key;

// Letters, then digits. update assigns every held key in this order to the same cell, so the last
// held one in the order ends in the cell, and the earlier ones may be swapped into other cells.
const int CAPTURABLE_KEYS[36] = {
    k::A,  k::B,  k::C,  k::D,  k::E,  k::F,  k::G,  k::H,  k::I,  k::J,  k::K,  k::L,
    k::M,  k::N,  k::O,  k::P,  k::Q,  k::R,  k::S,  k::T,  k::U,  k::V,  k::W,  k::X,
    k::Y,  k::Z,  k::K1, k::K2, k::K3, k::K4, k::K5, k::K6, k::K7, k::K8, k::K9, k::K0};

namespace {

// Layout of one row: its label, its row count from the top and the extra pixels that separate its
// block.
struct keyconfig_label {
  const char* label;
  int step;   // offset from the list top: step x row height + gap
  int gap;
};
// Three blocks: RESET, the menu actions, the play actions, and the way out below them.
constexpr keyconfig_label KEYCONFIG_LABELS[KEYCONFIG_ROWS] = {
    {"RESET", 0, 0},    {"OK", 1, 16},      {"BACK", 2, 16},         {"CANCEL", 3, 16},
    {"DELETE", 4, 16},  {"ATTACK", 5, 32},  {"VoBurn", 6, 32},       {"---", 7, 32},
    {"---", 8, 32},     {"---", 9, 32},     {"PAUSE", 10, 32},       {"---", 11, 32},
    {"SCREEN SHOT", 12, 32}, {"CONFIG", 13, 48}};

constexpr int ROW_OFFSET = 2;  // the row's vertical offset lives in extra[2]

}  // namespace

// Ignores a row outside 0..1 or a column outside 0..7. Only the first cell that already holds the
// value takes the old one. Example: row {3,5,7,…} with 7 put in column 0 gives old=3, the third
// cell becomes 3, then column 0 becomes 7: {7,5,3,…}.
void assign_key(key_table& table, int row, int column, int value) {
  if (row < 0 || row > 1 || column < 0 || column > 7) return;
  key_row& r = table[static_cast<size_t>(row)];
  const int old = r[static_cast<size_t>(column)];
  for (int& cell : r) {
    if (cell == value) {
      cell = old;
      break;
    }
  }
  r[static_cast<size_t>(column)] = value;
}

// Masks below 16 have no bit above the low four, so they give 0. Otherwise this counts the shifts
// of mask>>4 until it is zero, which is the position of its highest bit. Examples: 0x10 gives 1,
// 0x80 gives 4, 0x30 gives 2.
int button_number(int mask) {
  if (mask < 16) return 0;
  int n = 0;
  for (unsigned m = static_cast<unsigned>(mask) >> 4; m != 0; m >>= 1) ++n;
  return n;
}

void menu_keyconfig::init() {
  game_loop& g = loop();
  set_list_layout(64, 64, 38);
  input_word = 0;
  item_count = KEYCONFIG_ROWS;
  rows.assign(KEYCONFIG_ROWS, list_item{});
  for (int i = 0; i < KEYCONFIG_ROWS; ++i) {
    list_item& r = rows[static_cast<size_t>(i)];
    r.label = KEYCONFIG_LABELS[i].label;
    // Example: with row height h, OK sits at h+16 and ATTACK at 5h+32, so each new block adds 16
    // pixels more than the last.
    r.extra[ROW_OFFSET] = KEYCONFIG_LABELS[i].step * row_height + KEYCONFIG_LABELS[i].gap;
  }
  load_list_text("list_config_key.txt");
  pf::set_font_size(g.font_size);
}

void menu_keyconfig::update() {
  game_loop& g = loop();
  input_word = g.read_input_word();
  const int pad = read_pad_word(g.save_data.config[CONFIG_PAD_TYPE]);
  if (input_latch == 0) {
    // Moving the cursor may take the latch, and then no assignment is made in the same frame.
    move_cursor_wrapping();
    if (input_latch == 0) {
      auto leave = [&] {
        play_menu_se(SE_SELECT_CANCEL);
        frame_counter = 0;
        fade_state = 2;
        write_key_config(g.keys);
      };
      auto reset = [&] {
        play_menu_se(SE_SELECT_OK);
        reset_key_config(g.keys);
      };
      // Drops the low four bits, the same threshold button_number uses, so only button bits count
      // as a press.
      const int buttons = pad & 0xFFF0;
      if (buttons != 0) {
        input_latch = 1;
        // On the LEAVE and RESET rows, any button acts as a choice there instead of a binding.
        if (cursor == KEYCONFIG_LEAVE) {
          leave();
        } else if (cursor == KEYCONFIG_RESET) {
          reset();
        } else if (cursor < KEYCONFIG_FIRST_PLAY) {
          play_menu_se(SE_SELECT_OK);
          // Subtracting the block's first row gives the column: menu rows 1..4 become columns
          // 0..3, play rows 5..12 become 0..7.
          assign_key(g.keys.menu_key_table, KEY_ROW_PAD, cursor - KEYCONFIG_FIRST_MENU, buttons);
        } else {
          play_menu_se(SE_SELECT_OK);
          assign_key(g.keys.play_key_table, KEY_ROW_PAD, cursor - KEYCONFIG_FIRST_PLAY, buttons);
        }
      }
      // The keyboard is checked after the pad in the same frame, and the latch is not re-tested in
      // between.
      if (pf::any_key_down()) {
        input_latch = 1;
        uint8_t held[256];
        // held is indexed by key code; only the codes in CAPTURABLE_KEYS are looked at.
        pf::all_keys(held);
        if (cursor == KEYCONFIG_LEAVE) {
          leave();
        } else if (cursor == KEYCONFIG_RESET) {
          reset();
        } else {
          play_menu_se(SE_SELECT_OK);
          const bool menu_row = cursor < KEYCONFIG_FIRST_PLAY;
          key_table& table = menu_row ? g.keys.menu_key_table : g.keys.play_key_table;
          const int col = cursor - (menu_row ? KEYCONFIG_FIRST_MENU : KEYCONFIG_FIRST_PLAY);
          for (int code : CAPTURABLE_KEYS)
            if (held[code]) assign_key(table, KEY_ROW_KEY, col, code);
        }
      }
    }
  }
  // Free only once nothing at all is held: any key or button would be taken again.
  if (((input_word | pad) & LATCH_MASK_16) == 0 && !pf::any_key_down()) input_latch = 0;
}

void menu_keyconfig::draw() {
  game_loop& g = loop();
  const int x = list_x, y = list_y, h = row_height;
  pf::set_draw_bright(255, 255, 255);
  draw_common_background();
  // Picks the picture set: pad type 0 or below gives 1, any higher type gives 0.
  const int p = std::clamp(1 - g.save_data.config[CONFIG_PAD_TYPE], 0, 1);
  draw_frame(x - 8, y - 16, 520, (h + 1) * 16);
  draw_frame(x + 632, y - 16, 520, 4 * h + 16);
  for (int i = 0; i < KEYCONFIG_ROWS; ++i) {
    const list_item& r = rows[static_cast<size_t>(i)];
    const int b = i == cursor ? 255 : 100;
    const int ry = y + r.extra[ROW_OFFSET] + 16;
    pf::set_draw_bright(b, b, b);
    draw_glyphs(r.label, 5, x + 8, ry, 16);
    // RESET and the way out carry no binding, so they show only their label.
    if (i < KEYCONFIG_FIRST_MENU || i >= KEYCONFIG_LEAVE) continue;
    const bool menu_row = i < KEYCONFIG_FIRST_PLAY;
    const key_table& table = menu_row ? g.keys.menu_key_table : g.keys.play_key_table;
    const size_t col = static_cast<size_t>(i - (menu_row ? KEYCONFIG_FIRST_MENU : KEYCONFIG_FIRST_PLAY));
    const int n = button_number(table[KEY_ROW_PAD][col]);
    // A button number of 0 or 1 both show cell 0, and numbers above 12 show cell 11.
    if (g.button_sheet)
      blend_draw_rotated(g.button_sheet->cell(p + 1, std::clamp(n - 1, 0, 11)), false,
                         static_cast<float>(x + 288), static_cast<float>(ry), 2.0f, 0.0f, alpha,
                         BLEND_ALPHA);
    char text[48];
    // Shows the button number and, in brackets, the name of the key bound in the same column.
    std::snprintf(text, sizeof text, "%2d     [%s]", n, key_label(table[KEY_ROW_KEY][col]).c_str());
    draw_glyphs(text, 5, x + 232, ry, 16);
  }
  pf::set_draw_bright(255, 255, 255);
  if (g.button_sheet)
    blend_draw_rotated(g.button_sheet->cell(0, p), false, static_cast<float>(x + 896),
                       static_cast<float>(y + 320), 2.0f, 0.0f, alpha, BLEND_ALPHA);
  if (cursor >= 0 && cursor < KEYCONFIG_ROWS)
    draw_help(x + 640, y, 512, rows[static_cast<size_t>(cursor)].text);
}

// The screen lives only for this call; its edits land in the loop's key tables, which outlive it.
void run_keyconfig(game_loop& loop) {
  menu_keyconfig screen;
  screen.context = &loop;
  screen.run();
}
