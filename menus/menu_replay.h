// The replay slot screens: the table of the 24 replay slots under a "CANCEL" row, read once
// when the screen opens. The load screen (scene 10) plays the chosen slot back, and the
// playback then hands over to the title; the save screen (scene 11) writes the last recorded
// run into the chosen slot, asking first when the slot already holds a saved run.
#pragma once
#include <array>
#include <string>

#include "core/game_menu.h"
#include "core/input_log.h"
#include "ranking/replay_file.h"

// What the scan found in a slot file.
enum class slot_state { empty, saved, damaged };

class menu_replay : public game_menu {
 public:
  explicit menu_replay(std::string title);
  ~menu_replay() override = default;

  void init() override;
  // The screen's own loop: a fade of a tenth per frame; returns 0.
  int run() override;
  // One pass of that loop (fade, update, draw, flip). False when the fade-out is over: that
  // pass is neither drawn nor shown.
  bool run_replay_frame();
  void draw() override;

  // Reads the name and header of every slot file; a missing one is created with the default
  // record. A file that is not a whole record shows as an empty slot.
  void scan_slots();
  void draw_slot_list(int x, int y) const;

  static constexpr int ITEM_COUNT = REPLAY_SLOT_COUNT + 1;  // "CANCEL" and the slots
  static constexpr int SAVE_TIMEOUT = 1800;
  static constexpr float FADE_STEP = 0.1f;

  replay_record record;  // the screen's own: a load reads into it, a save captures into it
  std::array<char[replay_record::NAME_SIZE], REPLAY_SLOT_COUNT> slot_names{};
  std::array<slot_header, REPLAY_SLOT_COUNT> slot_headers{};
  std::array<slot_state, REPLAY_SLOT_COUNT> slot_states{};
  std::string screen_title;

 protected:
  // The release latch over the twelve lowest bits of this frame's input word. False when
  // the latch keeps this frame from acting.
  bool common_input();
  // "CANCEL": back to the title.
  void cancel_to_title();
};

class menu_replay_load : public menu_replay {
 public:
  menu_replay_load() : menu_replay("REPLAY LOAD") {}
  void update() override;

 private:
  // Reads the slot and starts its playback; an empty slot only sounds the cancel, a slot
  // that cannot be played shows the read error; both leave the screen open.
  void load_slot(int slot);
};

class menu_replay_save : public menu_replay {
 public:
  menu_replay_save() : menu_replay("REPLAY SAVE") {}
  void update() override;
  void draw() override;

  // The slot the overwrite question is about (0: no question open) and its cursor (0 "OK",
  // 1 "CANCEL").
  int confirm_slot = 0;
  int confirm_cursor = 1;

 private:
  void confirm_input();
  void save_slot(int slot);
};
