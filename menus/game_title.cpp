/*
 * Runs the title menu: it draws one of two backgrounds, the logo, the player's rank and the eight
 * menu rows, and turns a choice into a scene hand-over or an in-place ending roll. init maps each
 * row through TITLE_ROW_IDS to a title id, whose label and list_title.txt text fill entries.
 * update moves the cursor, passes OK to decide, and counts idle frames until start_demo loads the
 * next attract demo as a replay. The same update runs the debug-mode keys and watches for the
 * Shift+Ctrl key sequence that toggles debug mode.
 */
#include "menus/game_title.h"

#include <cstdio>
#include <ctime>

#include "core/bitmap_font.h"
#include "core/game_loop.h"
#include "core/input_log.h"
#include "core/random.h"
#include "menus/menu_ending.h"
#include "ranking/replay_file.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/text.h"

// Q V D E B U G: letter keys only, and none that a debug key of the title uses.
const std::array<int, 7> DEBUG_SEQUENCE_KEYS = {pf::key::Q, pf::key::V, pf::key::D, pf::key::E,
                                                pf::key::B, pf::key::U, pf::key::G};

namespace {

// Menu order. Ids 7, 8, 10 and 11 are left out, so only a direct call to decide reaches them.
constexpr int TITLE_ROW_IDS[] = {TITLE_START, TITLE_UPGRADE, TITLE_REPLAY, TITLE_RANKING,
                                 TITLE_WORLD_RANKING, TITLE_CONFIG, TITLE_GAME_DATA, TITLE_EXIT};

// Indexed by title id, not by menu row.
const char* const TITLE_LABELS[TITLE_ID_COUNT] = {
    "START", "UPGRADE", "REPLAY", "RANKING", "WORLD RANKING", "CONFIG",
    "GAME DATA", "MANUAL", "CREDIT", "EXIT", "---", "---"};

}  // namespace

const char* title_label(int id) {
  return id >= 0 && id < TITLE_ID_COUNT ? TITLE_LABELS[id] : "";
}

std::string game_title::demo_file_name(int demo_index) {
  // Wraps any index, negative ones included, into 1 to DEMO_COUNT: 7 gives demo_02 and -1 gives
  // demo_06.
  const int n = ((demo_index % DEMO_COUNT) + DEMO_COUNT) % DEMO_COUNT + 1;
  char name[32];
  std::snprintf(name, sizeof name, "data_02\\demo_%02d.dat", n);
  return name;
}

void game_title::init() {
  game_loop& g = loop();
  set_list_layout(40, list_y, 40);
  timer = 0;
  debug_seq_step = 0;
  debug_seq_timer = 0;

  // Texts are looked up by title id rather than by menu row.
  rows.assign(13, list_item{});
  load_list_text("list_title.txt");
  row_ids.assign(std::begin(TITLE_ROW_IDS), std::end(TITLE_ROW_IDS));
  item_count = static_cast<int>(row_ids.size());
  entries.resize(row_ids.size());
  for (size_t j = 0; j < row_ids.size(); ++j) {
    entries[j].name = title_label(row_ids[j]);
    entries[j].text = rows[static_cast<size_t>(row_ids[j])].text;
  }

  // One of two title backgrounds, chosen by the low bit of a random number.
  const cells::sheet_layout& bg =
      (rnd::rand() & 1) ? cells::menu_title_sheets[1] : cells::menu_title_sheets[0];
  menu_sheets.clear();
  menu_sheets.push_back(load_sheet_cells(bg));
  menu_sheets.push_back(load_sheet_cells(cells::menu_logo_sheet));

  // Music is loaded only while g.music has no handle (-1), so a title reached with the music
  // already loaded goes on playing it.
  if (g.music.handle == -1) {
    load_sound_clip(g.music, "sound\\qv_01_title.ogg", 1.0f);
    play_bgm(g.music, 0, 1.0f, 0);
  }
  pf::set_font_size(g.font_size);
}

void game_title::draw() {
  game_loop& g = loop();
  pf::set_draw_bright(255, 255, 255);
  set_alpha_blend();
  if (menu_sheets.size() > 0 && menu_sheets[0])
    pf::draw_rota_graph(640.0f, 360.0f, 1.0, 0.0, menu_sheets[0]->cell(0, 0), true);
  if (menu_sheets.size() > 1 && menu_sheets[1]) {
    pf::draw_rota_graph(1144.0f, 608.0f, 1.0, 0.0, menu_sheets[1]->cell(0, 0), true);
    pf::draw_rota_graph(1144.0f, 680.0f, 1.0, 0.0, menu_sheets[1]->cell(1, 0), true);
  }
  if (g.debug_mode) {
    draw_glyphs_plain("Debug Mode", 1, 648, 24, 16);
    draw_bitmap_text(896, 16, g.save_data.save_key, 1);
    draw_bitmap_text(896, 32, g.player_key, 1);
  }
  char rank_line[64];
  // The experience threshold is (level + 2) * 5000, computed in long long; it is 25000 at level 3.
  const long long threshold = (static_cast<long long>(g.save_data.player_level) + 2) * 5000;
  std::snprintf(rank_line, sizeof rank_line, "Player Rank %3d %9d/%9lld", g.save_data.player_level,
                g.save_data.player_exp, threshold);
  pf::set_draw_bright(0, 255, 192);
  draw_glyphs_plain(rank_line, 1, 24, 24, 16);

  pf::set_draw_bright(255, 255, 255);
  // The help frame sits under the rows: with 8 rows of 40 pixels it starts at 416.
  const int b = row_height * item_count + 96;
  draw_frame(list_x - 8, b - 8, 520, row_height * 4 + 8);
  if (cursor >= 0 && cursor < static_cast<int>(entries.size())) {
    pf::set_draw_bright(0, 255, 192);
    draw_help(list_x, b, 512, entries[static_cast<size_t>(cursor)].text);
  }
  for (size_t j = 0; j < entries.size(); ++j) {
    const int v = static_cast<int>(j) == cursor ? 255 : 100;
    pf::set_draw_bright(v, v, v);
    draw_glyphs(entries[j].name, 2, list_x + 16, row_height * static_cast<int>(j) + 80, 32);
  }
  pf::set_draw_bright(255, 255, 255);
  draw_glyphs(">", 2, list_x - 16, row_height * cursor + 80, 32);
}

void game_title::hand_over(int scene) {
  return_scene = next_scene;
  next_scene = scene;
  fade_state = 2;  // frame_counter runs on: past ten frames the loop leaves at once
}

void game_title::decide(int id) {
  game_loop& g = loop();
  switch (id) {
    case TITLE_START:
      stop_sound_clip(g.music);
      hand_over(SCENE_MODE_SELECT);
      break;
    case TITLE_UPGRADE: hand_over(SCENE_SHOP_SELECT); break;
    case TITLE_REPLAY:
      g.save_data.default_equip();
      g.continues_used = 0;
      g.ending_reached = 0;
      stop_sound_clip(g.music);
      hand_over(SCENE_REPLAY_LOAD);
      break;
    case TITLE_RANKING: hand_over(SCENE_RANKING_LOCAL); break;
    case TITLE_WORLD_RANKING: hand_over(SCENE_RANKING_NET); break;
    case TITLE_CONFIG: hand_over(SCENE_CONFIG_SELECT); break;
    case TITLE_GAME_DATA: hand_over(SCENE_LOG); break;
    case TITLE_MANUAL: hand_over(SCENE_MANUAL); break;
    // The ending-roll ids are not in the row list; the roll runs over the title, which goes
    // on in the same frame and waits for the keys to be released.
    case TITLE_CREDIT:
    case TITLE_ENDING_0:
      run_ending(g, 0);
      input_latch = 1;
      break;
    case TITLE_ENDING_1:
      run_ending(g, 1);
      input_latch = 1;
      break;
    case TITLE_EXIT: pf::exit_program(0);
    default: break;
  }
}

void game_title::update() {
  game_loop& g = loop();
  frame_counter += 1;
  if (g.debug_mode && pf::key_down(pf::key::R)) {
    g.save_data.reset_play_data(g.player_key);
    g.save_data.write_play_data();
    play_menu_se(SE_SELECT_OK);
  }
  input_word = g.read_input_word();
  if (input_latch == 0) {
    // Any input in LATCH_MASK_8 restarts the idle count for the demo.
    if (input_word & LATCH_MASK_8) timer = 0;
    // Left and right move nothing here; they only set the latch and play the cursor sound.
    if (input_word & IN_LEFT) {
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (input_word & IN_RIGHT) {
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    move_cursor_wrapping();
    if (menu_ok() && cursor >= 0 && cursor < static_cast<int>(row_ids.size())) {
      play_menu_se(SE_SELECT_OK);
      decide(row_ids[static_cast<size_t>(cursor)]);
    }
  }
  release_latch(LATCH_MASK_8);
  timer += 1;
  // After TITLE_DEMO_IDLE frames without input, the attract demo starts.
  if (timer > TITLE_DEMO_IDLE) start_demo();
  if (debug_seq_timer > 0) {
    debug_seq_timer -= 1;
    // The sequence must be finished within DEBUG_SEQUENCE_FRAMES of its first key, or matching
    // starts over.
    if (debug_seq_timer == 0) debug_seq_step = 0;
  }
  if (g.debug_mode) debug_keys();
  debug_switch();
}

void game_title::debug_keys() {
  game_loop& g = loop();
  save_data& s = g.save_data;
  if (pf::key_down(pf::key::F1)) s.debug_fill_stage_grid();
  if (pf::key_down(pf::key::F2)) {
    for (result_entry& r : s.results) {
      r.state = 0;
      r.progress = 0;
    }
    s.write_result();
  }
  if (pf::key_down(pf::key::F3)) {
    for (auto& row : s.clear_grid)
      for (auto& stage : row) stage.fill(0);
    s.write_play_data();
  }
  if (pf::key_down(pf::key::F4) && input_latch == 0) {
    input_latch = 1;
    // Seeded from the clock and the frame count, and the latch limits this to once per press.
    rnd::srand(static_cast<uint32_t>(std::time(nullptr)) + static_cast<uint32_t>(frame_counter));
    for (int category = 0; category < 3; ++category) {
      const int a = rnd::rand() % 5;
      const int b = rnd::rand() % 50;
      // a is 0 to 4 and (b + 1) / 10 is 0 to 5, so the id lies in 17 to 42. For example, a = 2 and
      // b = 38 give 10 + 3 + 17 = 30.
      s.add_equip_item(a * 5 + (b + 1) / 10 + 17, 5, category);
    }
    s.write_play_data();
  }
}

void game_title::debug_switch() {
  if (!pf::key_down(pf::key::LSHIFT) || !pf::key_down(pf::key::LCONTROL)) return;
  for (size_t p = 0; p < DEBUG_SEQUENCE_KEYS.size(); ++p) {
    // Keys are checked in sequence order within one frame, so keys held together in that order can
    // advance several steps at once.
    if (pf::key_down(DEBUG_SEQUENCE_KEYS[p]) && debug_seq_step == static_cast<int>(p)) {
      if (p == 0) debug_seq_timer = DEBUG_SEQUENCE_FRAMES;
      debug_seq_step = static_cast<int>(p) + 1;
    }
  }
  // Enter after all seven keys toggles debug mode and resets the sequence.
  if (pf::key_down(pf::key::RETURN) && debug_seq_step == 7) {
    loop().debug_mode = loop().debug_mode ? 0 : 1;
    debug_seq_timer = 0;
    debug_seq_step = 0;
  }
}

void game_title::start_demo() {
  game_loop& g = loop();
  replay_record record;
  // The demo flies its record's support items and weapon slots, in the playback's own set-up
  // (restore_replay): the player's equipment is never touched.
  g.continues_used = 0;
  g.ending_reached = 0;
  stop_sound_clip(g.music);

  const std::string file = demo_file_name(g.title_state);
  std::vector<uint8_t> bytes;
  // A demo outside the play's ranges is treated as a missing one.
  const bool read = pf::read_file(file, bytes) && record.from_bytes(bytes.data(), bytes.size()) &&
                    replay_playable(record, g);
  // A missing file, a record that fails to parse, or one that replay_playable rejects all land
  // here. The reset record is then still passed to restore_replay.
  if (!read) {
    pf::message_box("ファイル読み込みエラー", "エラー", file);
    record.reset();
  }
  restore_replay(record, g);
  frame_counter = 0;
  fade_state = 2;
  // title_state picks the next demo, cycling through the DEMO_COUNT files.
  g.title_state = (g.title_state + 1) % DEMO_COUNT;
}
