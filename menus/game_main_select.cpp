/*
 * Turns a full play setup into a character select: start_preview builds pools, sheets, a shadow
 * HUD, a player and a scene object as a play would, then init builds the list of unlocked
 * characters. Each preview frame updates all play objects before the menu's own update, then draws
 * them under the list, rating icons and description. Choosing or cancelling sets fade_state 2,
 * closing the loop after that frame is shown; end_preview releases the play.
 */
#include "menus/game_main_select.h"

#include "core/bitmap_font.h"
#include "core/config_files.h"
#include "core/frame.h"
#include "core/game_loop.h"
#include "core/game_menu.h"
#include "core/input.h"
#include "core/lang_text.h"
#include "core/random.h"
#include "menus/select_charactor.h"
#include "objects/hud.h"
#include "objects/player.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "play_state/play_sheets.h"
#include "play/stage.h"

namespace {

// Put into the loop's character during init; it lies outside the item ids 1 to 5 that
// choose_character is given.
constexpr int NO_CHARACTER = 9;

// The play sheets the preview needs: the players, shots, enemies and effects, not the enemy
// bullets, items, gauges, banners or window pictures.
constexpr int PREVIEW_PLAY_SHEETS = 13;
constexpr float PREVIEW_PLAYER_Y = 240.0f;
// A play keeps its extends by character; the preview has none to give.
constexpr int PREVIEW_EXTEND = 100000;
constexpr int PREVIEW_SCORE_RATE = 100;
constexpr int PREVIEW_AREA_LEFT = 600;
constexpr int PREVIEW_AREA_CENTER_X = 960;
constexpr int GLYPH_FONT = 2;
constexpr int GLYPH_STEP = 32;


struct character_row {
  const char* label;
  int item_id;
  std::array<int, game_main_select::RATINGS> ratings;
};
// Rows 0 to 4 of the list: label (tabs removed in init), item id, and three ratings, each the
// number of animated icons drawn, at most 5.
constexpr character_row CHARACTERS[game_main_select::CHARACTER_ROWS] = {
    {"Anopheles\t", 1, {3, 5, 5}},
    {"Culex\t\t", 2, {2, 4, 4}},
    {"Aedes\t\t", 3, {5, 3, 3}},
    {"Mansonia\t\t", 4, {3, 4, 4}},
    {"Armigeres\t", 5, {1, 2, 4}},
};

void play_menu_se(game_loop& g, int id) {
  // Ids without a loaded sound are ignored.
  if (id >= 0 && id < static_cast<int>(g.menu_sounds.size()))
    play_se(g.menu_sounds[static_cast<size_t>(id)], 1.0f);
}

// Frame of an icon's eight: one step every 3 frames, each icon one step behind its left
// neighbour and four behind the icon above; a 24-step cycle that holds the last frame.
int icon_frame(int frame_counter, int rating, int slot) {
  // With rating 1 and slot 2 the icon reaches 0 at frame 39 ((13-4-2+17)%24 = 0), 7 at frame 60,
  // and holds 7 until it wraps at frame 111; the subtracted 4*rating+slot is at most 12, so v is
  // never negative from frame 0.
  const int v = (frame_counter / 3 - 4 * rating - slot + 17) % 24;
  return v < 0 ? 0 : (v > 7 ? 7 : v);
}

}  // namespace

int select_preview_character(const game_main& play) { return play.preview_character(); }

int game_main_select::cursor_character() const {
  // Falls back to 1 for a cursor or row outside the built tables, which covers an empty list.
  if (cursor < 0 || cursor >= item_count || cursor >= static_cast<int>(row_ids.size())) return 1;
  const int row = row_ids[static_cast<size_t>(cursor)];
  if (row < 0 || row >= static_cast<int>(rows.size())) return 1;
  return rows[static_cast<size_t>(row)].item_id;
}

int game_main_select::run() {
  start_preview();
  init();
  while (close_flag == 0) run_preview_frame();
  end_preview();
  return 0;
}

void game_main_select::start_preview() {
  game_loop& loop = *context;
  close_flag = 0;
  frame_counter = 0;
  fade_state = 0;
  input_word = 0;
  if (loop.music.handle != -1) stop_sound_clip(loop.music);
  // The preview is drawn 320 pixels right of where a play is.
  loop.area_left = PREVIEW_AREA_LEFT;
  loop.area_center_x = PREVIEW_AREA_CENTER_X;
  build_pools();
  begin_play_setup(loop);
  loop.play_setup.sc_rate = PREVIEW_SCORE_RATE;
  reset_play_state(PREVIEW_EXTEND, PREVIEW_EXTEND);

  // Only the first PREVIEW_PLAY_SHEETS of play_sheet_order are loaded, never past
  // PLAY_SHEET_COUNT; the ratings sheet goes into ui_sheets[GAUGE_SHEET] for draw.
  for (int i = 0; i < PREVIEW_PLAY_SHEETS && i < PLAY_SHEET_COUNT; ++i)
    play_sheet_member(*this, play_sheet_order[i]) = load_sheet_cells(*play_sheet_order[i].layout);
  ui_sheets[GAUGE_SHEET] = load_sheet_cells(cells::menu_select_chr_gauge_sheet);

  set_up_input_and_camera();
  if (object_hud* h = create_hud_object(hud_pool.data(), 0, 0, HUD_SHADOW)) {
    h->target = nullptr;
    shadow_hud = h;
  }
  create_player(FR_SELECT_PREVIEW, PREVIEW_PLAYER_Y);
  if (object_chr* o = create_object(SCENE, SCENE_SELECT_PREVIEW)) {
    auto* scene = static_cast<object_scene*>(o);
    scene->STATE = SET;
    scene->Area = loop.sel_section;
  }

  load_play_sounds();
  // Seeding with 0 makes the preview's random play the same each time the screen opens.
  rnd::srand(0);
  start_run_record();
  // The fade starts at 1.0 with a step of -1/60, 60 steps to reach 0.
  spawn_screen_fade(1.0f, -1.0f / 60.0f);
}

void game_main_select::run_preview_frame() {
  if (fade_state == 0) fade_state = 1;
  if (fade_state == 1) {
    frame_counter += 1;
    update_all_objects();
    update();
    if (draw_skip == 0) {
      draw_objects();
      draw();
      capture_screen();
      // draw_skip is read again after capture_screen, so a skip set during these calls also drops
      // the flip.
      if (draw_skip == 0) frame_flip();
    }
  }
  // The frame that chose was still drawn and shown; there is no fade-out.
  if (fade_state == 2) close_flag = 1;
}

void game_main_select::end_preview() { release_play(); }

void game_main_select::init() {
  game_loop& g = *context;
  list_x = 80;
  list_y = 48;
  column = 0;
  cursor = 0;
  item_count = 0;
  input_latch = 1;
  row_height = 30;
  alpha = 1.0f;
  line_height = g.font_size * 14 / 10;

  row_ids.assign(ROW_COUNT, 0);
  rows.assign(ROW_COUNT, list_item{});
  load_list_text("list_character.txt");
  // Text is stripped for all 18 rows, labels only for the five character rows.
  for (list_item& r : rows) r.text = strip_tabs_cr(r.text);
  for (int i = 0; i < CHARACTER_ROWS; ++i) {
    list_item& r = rows[static_cast<size_t>(i)];
    r.label = strip_tabs_cr(CHARACTERS[i].label);
    r.item_id = CHARACTERS[i].item_id;
  }
  pf::set_font_size(g.font_size);

  // Only unlocked rows enter row_ids; item_count is their count, so the cursor wraps over them
  // alone.
  for (int row : unlocked_character_rows(g)) row_ids[static_cast<size_t>(item_count++)] = row;
  g.character = NO_CHARACTER;
  for (int i = 0; i < CHARACTER_ROWS; ++i) stat_table[static_cast<size_t>(i)] = CHARACTERS[i].ratings;
}

void game_main_select::load_list_text(const std::string& file_name) {
  // Without a loop the file is read in "jpn".
  const std::vector<std::string> texts =
      read_list_file(context != nullptr ? context->language : std::string("jpn"), file_name,
                     rows.size());
  // Texts past the row count are dropped; rows without a text keep theirs.
  for (size_t i = 0; i < texts.size() && i < rows.size(); ++i) rows[i].text = texts[i];
}

void game_main_select::update() {
  game_loop& g = *context;
  input_word = g.read_input_word();
  if (input_latch == 0 && item_count > 0) {
    if (input_word & IN_DOWN) {
      // Adding item_count keeps the remainder non-negative: from 0 with three rows, up gives
      // (0-1+3)%3 = 2; down and up in one frame cancel.
      cursor = (cursor + 1 + item_count) % item_count;
      input_latch = 1;
      play_menu_se(g, SE_CURSOR);
    }
    if (input_word & IN_UP) {
      cursor = (cursor - 1 + item_count) % item_count;
      input_latch = 1;
      play_menu_se(g, SE_CURSOR);
    }
    // The first action bit chooses without setting next_scene; if the second is pressed in the
    // same frame, the character is still chosen and next_scene becomes mode select.
    if (input_word & g.keys.menu_action_bits[0]) {
      play_menu_se(g, SE_SELECT_OK);
      choose_character(g, cursor_character());
      fade_state = 2;
    }
    if (input_word & g.keys.menu_action_bits[1]) {
      fade_state = 2;
      next_scene = SCENE_MODE_SELECT;
      play_menu_se(g, SE_SELECT_CANCEL);
    }
  }
  // Only directions and play actions hold the latch, so a decide button still held from
  // the screen before chooses on the second frame.
  if ((input_word & LATCH_MASK_8) == 0) input_latch = 0;
}

void game_main_select::put(int graph, float x, float y, float scale) const {
  blend_draw_rotated(graph, false, x, y, scale, 0.0f, alpha, BLEND_ALPHA);
  if (draw_record != nullptr) draw_record->push_back({graph, x, y, scale});
}

void game_main_select::put_glyphs(const std::string& text, int x, int y) const {
  // The loop runs to k == size and also puts glyph 0, so "Culex" puts six pictures 32 pixels
  // apart.
  for (size_t k = 0; k <= text.size(); ++k) {
    const unsigned char byte = k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
    put(font_glyphs[GLYPH_FONT][byte], static_cast<float>(x + GLYPH_STEP * static_cast<int>(k)),
        static_cast<float>(y), 1.0f);
  }
}

void game_main_select::draw_text(int x, int y, int line_h, const std::string& text) const {
  button_text_context ctx;
  ctx.keys = &context->keys;
  ctx.pad_type = context->save_data.config[CONFIG_PAD_TYPE];
  ctx.button_sheet = context->button_sheet;
  pf::set_draw_bright(0, 255, 192);
  draw_button_text(ctx, x, y, 640, line_h, text);
  pf::set_draw_bright(255, 255, 255);
}

void game_main_select::draw_frame(int x, int y, int height) const {
  draw_nine_piece_frame(context != nullptr ? context->window_sheet : nullptr, x, y, 496, height,
                        alpha);
}

void game_main_select::draw() {
  if (rows.size() < static_cast<size_t>(ROW_COUNT)) return;  // not initialised
  const game_loop& g = *context;
  const int X = list_x, Y = list_y, R = row_height, L = line_height;
  pf::set_draw_bright(255, 255, 255);

  // Only the right half of the background shows, over the left half of the screen.
  if (!g.bg_common_sheets.empty() && g.bg_common_sheets[0] != nullptr)
    put(g.bg_common_sheets[0]->cell(0, 0), 0.0f, 360.0f, 1.0f);
  // The list frame is six rows tall whatever item_count is; the legend frame starts 216 below the
  // list.
  draw_frame(X - 8, Y - 8, 6 * R + 8);
  draw_frame(X - 8, Y + 216, 4 * R + 8);

  for (int m = 0; m < item_count; ++m) {
    const int row = row_ids[static_cast<size_t>(m)];
    put_glyphs(rows[static_cast<size_t>(row)].label, X + 52, Y + 16 + (R + 4) * m);
  }
  put_glyphs(">", X + 20, Y + 16 + (R + 4) * cursor);

  const sprite_sheet* gauge = ui_sheets[GAUGE_SHEET];
  auto cell = [&](int row, int column) { return gauge != nullptr ? gauge->cell(row, column) : 0; };
  put(cell(0, 0), 320.0f, 552.0f, 1.0f);
  for (int r = 0; r < RATINGS; ++r)
    put(cell(4 + r, 0), 160.0f, static_cast<float>(472 + 80 * r), 1.0f);
  const int id = cursor_character();
  if (id >= 1 && id <= CHARACTER_ROWS) {
    const auto& ratings = stat_table[static_cast<size_t>(id - 1)];
    // Each rating draws at most 5 icons 64 pixels apart, each animated by icon_frame with its
    // slot.
    for (int r = 0; r < RATINGS; ++r)
      for (int j = 0; j < 5 && j < ratings[static_cast<size_t>(r)]; ++j)
        put(cell(1 + r, icon_frame(frame_counter, r, j)), static_cast<float>(240 + 64 * j),
            static_cast<float>(472 + 80 * r), 1.0f);
  }
  for (int k = 0; k < RATINGS; ++k)
    put(cell(4 + k, 0), static_cast<float>(X + 32), static_cast<float>(Y + 240 + (L + 8) * k),
        0.5f);

  // Row 6 of the list file is the legend, beside half-size copies of the three rating headers.
  draw_text(X + 48, Y + 232, L + 8, rows[LEGEND_ROW].text);

  pf::set_draw_blend_mode(pf::Blend::alpha, 192);
  // A brown box at alpha 192 sits behind the description, five lines plus a margin tall; the blend
  // mode is set back to 255 after it.
  pf::draw_box(X + 632, Y - 8, X + 1032, Y + 5 * L + 8, pf::get_color(64, 32, 16), true);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);

  if (cursor >= 0 && cursor < item_count)
    draw_text(X + 640, Y, L, rows[static_cast<size_t>(row_ids[static_cast<size_t>(cursor)])].text);
}
