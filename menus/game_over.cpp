/*
 * Shows the finished run's result table, its materials and one animated weapon box for each box
 * found. It leaves on OK, on back or after a 1200-frame time-out, going to the scene that
 * game_over_next_scene picks from the mode and from whether an ending was reached.
 */
#include "menus/game_over.h"

#include <cstdio>

#include "core/game_loop.h"
#include "core/math.h"
#include "menus/stage_result_table.h"
#include "platform/graphics.h"

namespace {

// The weapon-box animation frames of data\item.bmp.
constexpr int BOX_ROW = 8;
constexpr int BOX_FRAMES = 3;

}  // namespace

int game_over_next_scene(int game_mode, int ending_reached) {
  // Without an ending, every mode except 0 and 4 offers a continue. For example, mode 2 with
  // ending_reached 0 gives the continue screen, while mode 4 falls through to the replay save.
  if (ending_reached == 0 && game_mode != 0 && game_mode != 4) return SCENE_CONTINUE;
  if (game_mode == 0 || game_mode == 2 || game_mode == 6) return SCENE_TITLE;
  return SCENE_REPLAY_SAVE;
}

void game_over::init() {
  game_loop& g = loop();
  timer = TIME_OUT;
  set_list_layout(64, 128, 40);
  load_sound_clip(g.music, "sound\\ogg_over.ogg", 0.8f);
  play_bgm(g.music, 0, 1.0f, -1);
  menu_sheets.assign(8, nullptr);
  menu_sheets[0] = load_sheet_cells(cells::item_sheet);
}

void game_over::draw() {
  const game_loop& g = loop();
  pf::set_draw_bright(255, 255, 255);
  draw_common_background();
  draw_frame(list_x, list_y - 8, 1088, 14 * row_height);
  draw_glyphs("Game Over", 2, list_x + 16, 48, 32);
  draw_stage_result_table(list_x + 8, list_y, alpha, g.current_result);
  char buf[32];
  std::snprintf(buf, sizeof buf, "Material %8d", g.last_materials);
  draw_glyphs(buf, 5, list_x + 648, list_y + 4 * row_height + 16, 16);
  const sprite_sheet* items = menu_sheets.empty() ? nullptr : menu_sheets[0];
  if (!items) return;
  const int n = clamp_int(0, g.found_count, MAX_BOXES);
  for (int e = 0; e < n; ++e) {
    // Each box runs one frame ahead of the one before it and steps through the three cells every
    // six frames. Boxes go 16 to a row, 68 pixels apart, with rows 80 pixels apart.
    const int cell = ((frame_counter + e) / 6) % BOX_FRAMES;
    blend_draw_rotated(items->cell(BOX_ROW, cell < 0 ? 0 : cell), false,
                       static_cast<float>(list_x + 32 + 68 * (e % 16)),
                       static_cast<float>(list_y + 256 + 80 * (e / 16)), 0.5f, 0.0f, alpha,
                       BLEND_ALPHA);
  }
}

void game_over::update() {
  game_loop& g = loop();
  frame_counter += 1;
  input_word = g.read_input_word();
  // The time-out also waits for input_latch to be clear.
  if (input_latch == 0 && (menu_ok() || menu_back() || timer < 0)) {
    frame_counter = 0;
    fade_state = 2;
    stop_sound_clip(g.music);
    next_scene = game_over_next_scene(g.game_mode, g.ending_reached);
  }
  timer -= 1;
  release_latch(LATCH_MASK_8);
}
