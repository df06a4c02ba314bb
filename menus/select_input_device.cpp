/*
 * Lets the player choose the pad type on a three-position screen: X input on the left, the arrows
 * in the middle and direct input on the right. LEFT and RIGHT step the column and stop at the
 * ends. A play button on either side saves the choice to the config and starts the fade out; in
 * the middle it only plays a sound. input_latch makes each press act once until the buttons are
 * released.
 */
#include "menus/select_input_device.h"

#include "core/game_loop.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

// Play actions 0 to 7; the menu actions do not choose.
constexpr int PLAY_ACTION_MASK = 0xFF0;

void device_set_bright(int level) { pf::set_draw_bright(level, level, level); }

}  // namespace

void select_input_device::init() {
  input_latch = 1;
  alpha = 0.0f;
  column = POS_MIDDLE;
  rows.assign(3, list_item{});
  rows[0].label = "X INPUT";
  rows[1].label = "DIRECT INPUT";
  rows[2].label = "( KEYBOARD )";
  pf::set_font_size(loop().font_size);
}

void select_input_device::draw() {
  const game_loop& g = loop();
  pf::set_draw_bright(64, 64, 64);
  draw_common_background();
  device_set_bright(255);
  draw_glyphs("Select Input Device", 2, 80, 80, 32);
  // A missing button sheet gives -1 for both images.
  const int pads[2] = {g.button_sheet ? g.button_sheet->cell(0, 0) : -1,
                       g.button_sheet ? g.button_sheet->cell(0, 1) : -1};
  device_set_bright(column == POS_X_INPUT ? 255 : 128);
  blend_draw_rotated(pads[0], false, 320.0f, 360.0f, 2.0f, 0.0f, alpha, BLEND_ALPHA);
  draw_glyphs(rows[0].label, 5, 136, 504, 16);
  draw_glyphs(rows[2].label, 5, 136, 536, 16);
  device_set_bright(column == POS_MIDDLE ? 255 : 128);
  draw_glyphs("<-  ->", 5, 552, 376, 16);
  device_set_bright(column == POS_DIRECT_INPUT ? 255 : 128);
  blend_draw_rotated(pads[1], false, 960.0f, 360.0f, 2.0f, 0.0f, alpha, BLEND_ALPHA);
  draw_glyphs(rows[1].label, 5, 776, 504, 16);
  draw_glyphs(rows[2].label, 5, 776, 536, 16);
  device_set_bright(255);
}

void select_input_device::update() {
  game_loop& g = loop();
  input_word = g.read_input_word();
  if (input_latch == 0) {
    if (input_word & IN_RIGHT) {
      // Clamped at the right end rather than wrapped.
      column = column + 1 > POS_DIRECT_INPUT ? POS_DIRECT_INPUT : column + 1;
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (input_word & IN_LEFT) {
      column = column - 1 < POS_X_INPUT ? POS_X_INPUT : column - 1;
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (input_word & PLAY_ACTION_MASK) {
      play_menu_se(SE_SELECT_OK);
      // Latched so that a held button sounds once, not every frame.
      input_latch = 1;
      if (column != POS_MIDDLE) {
        frame_counter = 0;
        fade_state = 2;
        // X input stores 1 and direct input 0, and the config is written at once.
        g.save_data.config[CONFIG_PAD_TYPE] = column == POS_X_INPUT ? 1 : 0;
        g.save_data.write_config();
      }
    }
  }
  // Every play button counts, not only the first four: a held S, D, Q or W must not sound
  // again each frame.
  release_latch(LATCH_MASK_12);
}
