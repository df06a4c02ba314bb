#include "menus/menu_replay.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "core/bitmap_font.h"
#include "core/config_files.h"
#include "core/frame.h"
#include "core/game_loop.h"
#include "menus/faded_screen.h"
#include "platform/graphics.h"
#include "platform/system.h"

namespace {

constexpr const char* READ_ERROR_TEXT = "ファイル読み込みエラー";
constexpr const char* READ_ERROR_CAPTION = "エラー";
constexpr int REPLAY_LIST_ROWS = 16;

// The overwrite question, in the look of the confirmation windows.
constexpr int CONFIRM_X = 320;
constexpr int CONFIRM_Y = 272;
constexpr int CONFIRM_W = 640;
constexpr int CONFIRM_H = 160;
constexpr const char* CONFIRM_TITLE = "Replay Overwrite";
constexpr const char* CONFIRM_ROWS[2] = {"OK", "CANCEL"};

void replay_set_bright(int v) { pf::set_draw_bright(v, v, v); }

}  // namespace

menu_replay::menu_replay(std::string title) : screen_title(std::move(title)) { record.reset(); }

void menu_replay::init() {
  set_list_layout(64, 64, 20);
  close_flag = 0;
  item_count = ITEM_COUNT;
  frame_counter = 0;
  fade_state = 0;
  timer = SAVE_TIMEOUT;
  rows.assign(REPLAY_LIST_ROWS, list_item{});
  rows[0].label = "CANCEL";
  scan_slots();
}

namespace {

// One line for the empty slots that could not be made, by reason: a full disk refuses all 24 at
// once, and the player needs to hear it once.
void say_slots_not_made(const std::map<std::string, std::vector<int>>& by_reason) {
  for (const auto& [why, slots] : by_reason) {
    std::vector<std::string> names;
    for (size_t i = 0; i < slots.size();) {
      size_t j = i;
      while (j + 1 < slots.size() && slots[j + 1] == slots[j] + 1) ++j;
      const std::string first = pf::file_name_of(replay_slot_path(slots[i]));
      names.push_back(j - i >= 2 ? first + " to " + pf::file_name_of(replay_slot_path(slots[j])) : first);
      if (j - i == 1) names.push_back(pf::file_name_of(replay_slot_path(slots[j])));
      i = j + 1;
    }
    std::fprintf(stderr, "taliverne: cannot make the empty replay slots %s in the save folder %s: %s\n",
                 save_io::listed(names).c_str(), pf::save_dir().c_str(), why.c_str());
  }
}

}  // namespace

void menu_replay::scan_slots() {
  std::map<std::string, std::vector<int>> not_made;
  for (int i = 1; i <= REPLAY_SLOT_COUNT; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    const std::string path = replay_slot_path(i);
    replay_record slot;
    // The list shows only the name and header: the log and a trailer are not read here.
    const replay_read got = read_replay_head(path, slot);
    if (got == replay_read::missing) {
      make_default_slot_record(slot);
      // A slot that cannot be created still shows the default values. Nothing said where the run
      // does not have its save folder (its own line said so) or saves nothing.
      std::string why;
      if (!write_replay_file(path, slot, nullptr, &why) && !why.empty()) not_made[why].push_back(i);
      slot_states[k] = slot_state::empty;
    } else if (got == replay_read::wrong_size || got == replay_read::unreadable) {
      // Not a record, or not readable: shown as an empty slot and left on disk as it is (a
      // save replaces a wrong one). An unreadable one may hold a recording the player keeps:
      // it is held, so a save the empty-looking row invited never replaces it, even once it
      // can be read again, until a later listing shows what it holds.
      if (got == replay_read::unreadable)
        save_io::hold_unreadable(path, "until a listing of the slots can read it");
      make_default_slot_record(slot);
      slot_states[k] = slot_state::damaged;
    } else {
      // Held at an earlier listing and read now: the row shows what the file holds, so a save
      // into it is the player's choice (a saved run's is asked first) and writes.
      pf::release_unwritten(path);
      slot_states[k] = is_default_slot_record(slot) ? slot_state::empty : slot_state::saved;
    }
    std::memcpy(slot_names[k], slot.name, sizeof slot_names[k]);
    slot_headers[k] = slot_header_of(slot);
  }
  say_slots_not_made(not_made);
}

int menu_replay::run() {
  init();
  while (close_flag == 0) {
    if (!run_replay_frame()) break;
  }
  return 0;
}

bool menu_replay::run_replay_frame() { return faded_screen_frame(*this, FADE_STEP); }

void menu_replay::draw() {
  set_alpha_blend();
  draw_common_background();
  draw_frame(list_x - 8, list_y + 16, 576, row_height * item_count + 96);
  set_alpha_blend();
  draw_glyphs_plain(screen_title, 2, list_x + 16, 48, 32);
  if (timer > 10) {
    char count[16];
    std::snprintf(count, sizeof count, "%2d", timer / 60);
    draw_glyphs_plain(count, 2, list_x + 656, 48, 32);
  }
  draw_slot_list(list_x, list_y);
}

void menu_replay::draw_slot_list(int x, int y) const {
  replay_set_bright(cursor == 0 ? 255 : 100);
  draw_bitmap_text(x, y + 32, rows[0].label, 2);
  replay_set_bright(255);
  draw_bitmap_text(x, y + 80, replay_list_heading(), 0);
  for (int i = 1; i <= REPLAY_SLOT_COUNT; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    replay_set_bright(cursor == i ? 255 : 100);
    draw_bitmap_text(x, y + 88 + row_height * i, replay_slot_line(slot_headers[k], slot_names[k]), 0);
  }
  replay_set_bright(255);
}

bool menu_replay::common_input() {
  if ((input_word & LATCH_MASK_12) == 0) {
    input_latch = 0;
  } else if (input_latch != 0) {
    return false;
  }
  return true;
}

void menu_replay::cancel_to_title() {
  play_menu_se(SE_SELECT_CANCEL);
  next_scene = SCENE_TITLE;
  fade_state = 2;
}

// ---- load ----

void menu_replay_load::update() {
  timer = 0;  // no time-out here
  input_word = loop().read_input_word();
  if (!common_input()) return;
  move_cursor_wrapping();
  if (menu_ok()) {
    input_latch = 1;
    if (cursor == 0) {
      cancel_to_title();
    } else {
      load_slot(cursor);
    }
  }
  if (fade_state == 1 && menu_back()) cancel_to_title();
}

void menu_replay_load::load_slot(int slot) {
  game_loop& g = loop();
  replay_record read;
  std::optional<play_start_values> start;
  const replay_read got = read_replay_file(replay_slot_path(slot), read, &start);
  if (got == replay_read::ok && is_default_slot_record(read)) {
    // Nothing was ever saved there: nothing to play, and nothing went wrong.
    play_menu_se(SE_SELECT_CANCEL);
    return;
  }
  play_menu_se(SE_SELECT_OK);
  if (got != replay_read::ok || !replay_playable(read, g)) {
    // A damaged file or a run this game cannot set up is never played.
    pf::message_box(READ_ERROR_TEXT, READ_ERROR_CAPTION, replay_slot_path(slot));
    return;
  }
  record = read;
  restore_replay(record, g, start ? &*start : nullptr);
  fade_state = 2;
}

// ---- save ----

void menu_replay_save::update() {
  input_word = loop().read_input_word();
  if ((input_word & LATCH_MASK_12) != 0) timer = SAVE_TIMEOUT;
  if (common_input()) {
    if (confirm_slot != 0) {
      confirm_input();
    } else {
      move_cursor_wrapping();
      if (menu_ok()) {
        input_latch = 1;
        if (cursor == 0) {
          cancel_to_title();
        } else if (slot_states[static_cast<size_t>(cursor - 1)] == slot_state::saved) {
          // A saved run is only replaced once the player agrees.
          play_menu_se(SE_SELECT_OK);
          confirm_slot = cursor;
          confirm_cursor = 1;
        } else {
          save_slot(cursor);
        }
      }
    }
  }
  timer -= 1;
  if (timer < 0) {
    fade_state = 2;
    next_scene = SCENE_TITLE;
  }
}

void menu_replay_save::confirm_input() {
  if (input_word & (IN_DOWN | IN_UP)) {
    confirm_cursor = 1 - confirm_cursor;
    input_latch = 1;
    play_menu_se(SE_CURSOR);
  }
  if (menu_ok()) {
    input_latch = 1;
    if (confirm_cursor == 0) {
      save_slot(confirm_slot);
    } else {
      play_menu_se(SE_SELECT_CANCEL);
    }
    confirm_slot = 0;
  } else if (menu_back()) {
    input_latch = 1;
    play_menu_se(SE_SELECT_CANCEL);
    confirm_slot = 0;
  }
}

void menu_replay_save::save_slot(int slot) {
  play_menu_se(SE_SELECT_OK);
  capture_replay(record, loop());
  // Written beside the old file and renamed over it: a failed save leaves the slot as it was.
  // The trailer after the record holds what the play read besides its set-up.
  if (!write_replay_file(replay_slot_path(slot), record, &loop().recorded_start))
    pf::message_box(READ_ERROR_TEXT, READ_ERROR_CAPTION, replay_slot_path(slot));
  fade_state = 2;
  next_scene = SCENE_TITLE;
}

void menu_replay_save::draw() {
  menu_replay::draw();
  if (confirm_slot == 0) return;
  draw_frame(CONFIRM_X, CONFIRM_Y, CONFIRM_W, CONFIRM_H);
  set_alpha_blend();
  replay_set_bright(255);
  draw_glyphs_plain(CONFIRM_TITLE, 2, CONFIRM_X + 32, CONFIRM_Y + 32, 32);
  for (int i = 0; i < 2; ++i) {
    replay_set_bright(confirm_cursor == i ? 255 : 100);
    draw_glyphs_plain(CONFIRM_ROWS[i], 2, CONFIRM_X + 80, CONFIRM_Y + 48 + (i + 1) * 40, 32);
  }
  replay_set_bright(255);
  draw_glyphs_plain(">", 2, CONFIRM_X + 48, CONFIRM_Y + 48 + (confirm_cursor + 1) * 40, 32);
}
