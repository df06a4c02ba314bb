// The two manual pages (the system and the keys), flipped with left and right and
// cross-faded; a play button leads back to the title.
#include <algorithm>

#include "core/frame.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "menus/game_data.h"
#include "platform/graphics.h"

namespace {
// Any input bit in this mask closes the manual.
constexpr int PLAY_BUTTONS_0_TO_3 = 0xF0;
constexpr float PAGE_STEP = 0.1f;
}  // namespace

void menu_manual::init() {
  // Starts latched, so a press still held from the screen that opened the manual does nothing
  // until released.
  input_latch = 1;
  alpha = 0.0f;
  column = 0;
  item_count = 2;
  page_alpha[0] = page_alpha[1] = 0.0f;
  page_target[0] = page_target[1] = 0.0f;
  menu_sheets.assign(2, nullptr);
  menu_sheets[0] = load_sheet_cells(cells::wall_manual_system_sheet);
  menu_sheets[1] = load_sheet_cells(cells::wall_manual_key_sheet);
}

int menu_manual::run() {
  init();
  while (close_flag == 0) manual_frame();
  // Every way out of the manual leads to the title.
  next_scene = SCENE_TITLE;
  return 0;
}

void menu_manual::manual_frame() {
  fade_in_step(FADE_STEP);
  if (fade_state == 1) {
    frame_counter += 1;
    update();
    // Only the shown page aims at full opacity. Each page moves at most 0.1 per frame, so a full
    // cross-fade takes ten frames.
    page_target[0] = column == 0 ? 1.0f : 0.0f;
    page_target[1] = column == 1 ? 1.0f : 0.0f;
    for (int i = 0; i < 2; ++i)
      page_alpha[i] += std::clamp(page_target[i] - page_alpha[i], -PAGE_STEP, PAGE_STEP);
  }
  draw();
  frame_flip();
}

void menu_manual::update() {
  input_word = loop().read_input_word();
  if (input_latch == 0 && item_count > 0) {
    if (input_word & IN_LEFT) {
      // With two pages, left and right both toggle: (0+2+1)%2 and (0+2-1)%2 are both 1.
      column = (column + item_count + 1) % item_count;
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (input_word & IN_RIGHT) {
      column = (column + item_count - 1) % item_count;
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (input_word & PLAY_BUTTONS_0_TO_3) {
      play_menu_se(SE_SELECT_OK);
      close_flag = 1;
    }
  }
  release_latch(LATCH_MASK_8);
}

void menu_manual::draw() {
  for (int i = 0; i < 2; ++i) {
    set_blend_kind(BLEND_ALPHA, page_alpha[i]);
    if (menu_sheets.size() > static_cast<size_t>(i) && menu_sheets[static_cast<size_t>(i)])
      pf::draw_rota_graph(640.0f, 360.0f, 1.0, 0.0, menu_sheets[static_cast<size_t>(i)]->cell(0, 0),
                          true);
  }
  set_alpha_blend();
  // The arrows blink, shown for 30 frames and hidden for the next 30.
  if ((frame_counter / 30) % 2 == 0) {
    draw_glyphs_plain("<", 2, 16, 400, 32);
    draw_glyphs_plain(">", 2, 1264, 400, 32);
  }
}
