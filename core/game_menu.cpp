/*
 * Runs a menu screen frame by frame: run calls init, then run_frame until close_flag is set or the
 * fade-out is over. Each pass steps the fade-in, calls update only while the screen is fully in
 * (fade_state 1), counts the fade-out while fade_state is 2, steps the entry objects, draws and
 * flips. The helpers take keys, sounds, sheets and language from the game_loop in context, and
 * several of them do nothing when context is null.
 */
#include "core/game_menu.h"

#include "core/bitmap_font.h"
#include "core/frame.h"
#include "core/game_loop.h"
#include "core/lang_text.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/text.h"

game_menu::game_menu() = default;

game_menu::~game_menu() {
  // Only pointers are dropped here; the pictures themselves are released by game_frame's
  // destructor through sheets.
  menu_sheets.clear();
  row_ids.clear();
  rows.clear();
  entries.clear();
}

int game_menu::run() {
  init();
  // result is reset after init, so a value that init sets is never returned.
  result = 0;
  while (close_flag == 0) {
    // A false pass ends the loop even while close_flag is still 0.
    if (!run_frame()) break;
  }
  return result;
}

void game_menu::fade_in_step(float step) {
  // With step 0.125 from alpha 0, the eighth frame reaches exactly 1.0, which is not past full;
  // the ninth gives 1.125, which is clamped, and the screen becomes active.
  if (fade_state != 0) return;
  frame_counter += 1;
  alpha += step;
  if (alpha > 1.0f) {
    frame_counter = 0;
    alpha = 1.0f;
    fade_state = 1;
  }
}

bool game_menu::fade_out_step(float step) {
  frame_counter += 1;
  alpha -= step;
  // Alpha at exactly 0 still gives true. From 0.25 with step 0.125 the calls give 0.125, then 0,
  // then false.
  if (alpha >= 0.0f) return true;
  alpha = 0.0f;
  return false;
}

bool game_menu::run_frame() {
  fade_in_step(MENU_FADE_STEP);
  if (fade_state == 1) update();
  // update may set fade_state 2, and this block then runs in the same pass. The count before the
  // increment is tested: from 0, passes 0 to 9 are drawn and the eleventh returns false undrawn.
  if (fade_state == 2) {
    const int c = frame_counter;
    frame_counter += 1;
    alpha -= MENU_FADE_STEP;
    if (alpha < 0.0f) alpha = 0.0f;
    if (c >= MENU_FADE_OUT_FRAMES) return false;
  }
  tick_items();
  draw();
  frame_flip();
  return true;
}

void game_menu::tick_items() {
  // The count is read again after every call: an entry may grow the list.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].STATE != EMPTY) entries[i].update();
  }
}

void draw_nine_piece_frame(const sprite_sheet* window_sheet, int x, int y, int w, int h,
                           float alpha) {
  // The blend is set before the null check, so even without a window sheet the alpha blend is left
  // set.
  set_blend_kind(BLEND_ALPHA, alpha);
  if (!window_sheet) return;
  const sprite_sheet& s = *window_sheet;
  pf::draw_extend_graph(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
                        static_cast<float>(y + h), s.cell(2, 0), true);
  // Edge bands are 16 pixels wide and centred 4 pixels outside the rectangle.
  struct band {
    int column, x1, y1, x2, y2;
  };
  // For x 100, y 50, w 200 the top band spans x 88 to 304 and y 38 to 54, using column 0 of the
  // band row.
  const band edges[4] = {
      {0, x - 12, y - 12, x + w + 4, y + 4},
      {1, x - 4, y + h - 4, x + w + 12, y + h + 12},
      {2, x - 12, y - 12, x + 4, y + h + 4},
      {3, x + w - 4, y - 4, x + w + 12, y + h + 12},
  };
  for (const band& e : edges)
    pf::draw_extend_graph(static_cast<float>(e.x1), static_cast<float>(e.y1),
                          static_cast<float>(e.x2), static_cast<float>(e.y2), s.cell(1, e.column),
                          true);
  // Corners are drawn after the bands, centred 4 pixels outside each corner of the rectangle, so
  // they lie over the band ends.
  const int corners[4][2] = {{x - 4, y - 4}, {x + w + 4, y - 4}, {x - 4, y + h + 4},
                             {x + w + 4, y + h + 4}};
  for (int c = 0; c < 4; ++c)
    blend_draw_rotated(s.cell(0, c), false, static_cast<float>(corners[c][0]),
                       static_cast<float>(corners[c][1]), 1.0f, 0.0f, alpha, BLEND_ALPHA);
}

void game_menu::draw_frame(int x, int y, int w, int h) {
  // Without a context the sheet is null, and only the blend mode changes.
  draw_nine_piece_frame(context ? context->window_sheet : nullptr, x, y, w, h, alpha);
}

void game_menu::load_list_text(const std::string& file_name) {
  // The reader never adds rows: the screen sizes the list first.
  const std::vector<std::string> texts =
      read_list_file(context ? context->language : std::string("jpn"), file_name, rows.size());
  // Lines past the row count are dropped, and rows the file does not reach keep their old text.
  for (size_t i = 0; i < texts.size() && i < rows.size(); ++i) rows[i].text = texts[i];
}

void game_menu::play_menu_se(int id) const {
  // Ids outside the loop's sound table are ignored instead of being used as indexes.
  if (!context || id < 0 || id >= static_cast<int>(context->menu_sounds.size())) return;
  play_se(context->menu_sounds[static_cast<size_t>(id)], 1.0f);
}

bool game_menu::row_chosen() const {
  // With the cursor off the rows, as when item_count is 0, a press is silent and gives false.
  if (!menu_ok() || cursor < 0 || cursor >= item_count) return false;
  play_menu_se(SE_SELECT_OK);
  return true;
}

bool game_menu::menu_ok() const {
  return context && (input_word & context->keys.menu_action_bits[0]) != 0;
}

bool game_menu::menu_back() const {
  return context && (input_word & context->keys.menu_action_bits[1]) != 0;
}

void game_menu::move_cursor_wrapping() {
  // The guard keeps the modulo from dividing by zero. Adding item_count first keeps the result
  // non-negative: with 5 rows, up from 0 gives (0+5-1)%5 = 4, and down from 4 gives (4+5+1)%5 = 0.
  if (item_count <= 0) return;
  if (input_word & IN_DOWN) {
    cursor = (cursor + item_count + 1) % item_count;
    input_latch = 1;
    play_menu_se(SE_CURSOR);
  }
  // With both directions held, the cursor moves down and back up, so it stays put but the sound
  // plays twice.
  if (input_word & IN_UP) {
    cursor = (cursor + item_count - 1) % item_count;
    input_latch = 1;
    play_menu_se(SE_CURSOR);
  }
}

void game_menu::set_list_layout(int x, int y, int row_h) {
  list_x = x;
  list_y = y;
  row_height = row_h;
  // loop() dereferences context, so context must be set first. Font 24 gives 24 * 14 / 10 = 33.
  line_height = loop().font_size * 14 / 10;
  column = 0;
  cursor = 0;
  input_latch = 1;
  alpha = 0.0f;
}

void game_menu::release_latch(int mask) {
  // A key held over from the previous screen keeps the latch set until it is let go.
  if ((input_word & mask) == 0) input_latch = 0;
}

void game_menu::auto_repeat(int limit) {
  // Any direction counts, so turning from up to down without a gap keeps the count. With limit 20,
  // the latch is freed on every frame from the 21st held frame on.
  if (input_word & IN_DIRECTIONS) {
    repeat_count += 1;
  } else {
    repeat_count = 0;
  }
  if (repeat_count > limit) input_latch = 0;
}

void game_menu::draw_help(int x, int y, int width, const std::string& text) const {
  if (!context) return;
  button_text_context ctx;
  ctx.keys = &context->keys;
  ctx.pad_type = context->save_data.config[CONFIG_PAD_TYPE];
  ctx.button_sheet = context->button_sheet;
  draw_button_text(ctx, x, y, width, line_height, text);
}

void game_menu::draw_glyphs(std::string_view text, int font, int x, int y, int step) const {
  if (font < 0 || font >= cells::FONT_COUNT) return;
  // "AB" with step 32 at x 100 puts glyphs at 100, 132 and the zero byte at 164.
  for (size_t k = 0; k <= text.size(); ++k) {
    const unsigned char byte = k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
    blend_draw_rotated(font_glyphs[font][byte], false, static_cast<float>(x + static_cast<int>(k) * step),
                       static_cast<float>(y), 1.0f, 0.0f, alpha, BLEND_ALPHA);
  }
}

void game_menu::draw_glyphs_plain(std::string_view text, int font, int x, int y, int step) {
  if (font < 0 || font >= cells::FONT_COUNT) return;
  for (size_t k = 0; k <= text.size(); ++k) {
    const unsigned char byte = k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
    pf::draw_rota_graph(static_cast<float>(x + static_cast<int>(k) * step), static_cast<float>(y),
                        1.0, 0.0, font_glyphs[font][byte], true);
  }
}

void game_menu::draw_common_background() const {
  // Of the four common background slots, only the first is drawn.
  if (!context || context->bg_common_sheets.empty() || !context->bg_common_sheets[0]) return;
  set_alpha_blend();
  pf::draw_rota_graph(640.0f, 360.0f, 1.0, 0.0, context->bg_common_sheets[0]->cell(0, 0), true);
}

void game_menu::set_alpha_blend() const { set_blend_kind(BLEND_ALPHA, alpha); }

void game_menu::start_select_music() const {
  static const char* const SELECT_MUSIC = "sound\\ogg_select.ogg";
  // When the loop's clip already names this file, nothing is loaded or restarted.
  if (!context || context->music.file_name == SELECT_MUSIC) return;
  load_sound_clip(context->music, SELECT_MUSIC, 1.0f);
  play_bgm(context->music, 0, 1.0f, 0);
}

void game_menu::draw_row_labels_and_help(int pitch, int help_y, int help_width) const {
  // row_ids maps each listed position to an index into rows.
  auto row_of = [&](int m) -> const list_item& {
    return rows[static_cast<size_t>(row_ids[static_cast<size_t>(m)])];
  };
  for (int m = 0; m < item_count; ++m)
    draw_glyphs(row_of(m).label, 2, list_x + 52, list_y + pitch * m + 16, 32);
  // The mark is drawn whatever the cursor holds; only the help text checks the range.
  draw_glyphs(">", 2, list_x + 20, list_y + pitch * cursor + 16, 32);
  if (cursor >= 0 && cursor < item_count) {
    // Help is tinted, and the brightness is set back to white afterwards, also when no help is
    // drawn.
    pf::set_draw_bright(0, 255, 192);
    draw_help(list_x, help_y, help_width, row_of(cursor).text);
  }
  pf::set_draw_bright(255, 255, 255);
}
