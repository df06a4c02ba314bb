// What a play reads at its start. The player's level, support items, weapon slots and
// inventory are copied into the play's own set-up, which the play reads from then on: a play
// takes the player's own, a playback the recorded run's, and no screen that saves the
// player's data ever sees a recorded run's values. Besides, what a play reads that its replay
// record lacks: a recorded play keeps it for the replay-save screen, which writes it after
// the record, and a playback sets it for its own run.
#pragma once
#include <array>
#include <vector>

#include "core/equip.h"
#include "core/save_data.h"

class game_loop;

// The player's things as a play sees them, fixed when it starts.
struct play_setup {
  int player_level = 1;
  std::array<int, save::SUPPORT_SLOTS> support_levels{};
  std::array<int, save::WEAPON_SLOTS> weapon_slots{};
  std::vector<equip_item> inventory;
  int sc_rate = 50;  // the materials a chip gives, in percent of its score (set by the play)

  // The entry at an inventory slot; null for a slot outside the inventory.
  const equip_item* item(int slot) const;
};

// The player's own, as they stand now.
play_setup player_setup(const save_data& save);

// Fixes the set-up of a play starting now: a playback takes the one restore_replay prepared,
// any other play (and a playback nothing was prepared for) the player's own.
void begin_play_setup(game_loop& loop);

struct play_start_values {
  // The weapon slots of the play data (4) and the fighter's own three slots.
  static constexpr int SLOT_COUNT = 7;

  int continues_used = 0;  // the run's continues when the play started (escorts, VoBurn stock)
  int start_rank = 16;     // the rank the play starts at
  int sel_loop = 0;        // the loop the stage select chose
  int loop_number = 0;     // the loop the play started in
  int mode_flag = 0;       // the hard flag
  int player_level = 1;    // weapons found in the play are made for it
  // The inventory slot each equipped weapon was read from (-1: none) and the whole entry
  // found there.
  std::array<int, SLOT_COUNT> slots{-1, -1, -1, -1, -1, -1, -1};
  std::array<equip_item, SLOT_COUNT> entries{};

  bool operator==(const play_start_values&) const = default;
};

// The values of `loop` and its play set-up a play starting now reads; `fighter_slots` are the
// inventory slots the player's ship will take its three weapons from (the play knows which
// ship it creates).
play_start_values capture_play_start(const game_loop& loop, const int (&fighter_slots)[3]);

// Whether every value lies in the range a play knows (a slot outside the inventory, a
// negative continue count or level, a rank outside 0 to 100... are not).
bool play_start_usable(const play_start_values& v);

// Sets the values for a playback: the loop's counters, and the level and inventory entries of
// `setup`, the set-up the playback will run with.
void apply_play_start(const play_start_values& v, game_loop& loop, play_setup& setup);
