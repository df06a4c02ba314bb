// What a play reads at its start, besides its replay record's set-up, from the player's play
// data and the game loop: a recorded play keeps it for the replay-save screen, which writes it
// after the record; a playback sets it for its own run and then gives the player back what
// they own.
#pragma once
#include <array>
#include <memory>

#include "core/equip.h"

class game_loop;
class save_data;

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

// The values of `loop` a play starting now reads; `fighter_slots` are the inventory slots the
// player's ship will take its three weapons from (the play knows which ship it creates).
play_start_values capture_play_start(const game_loop& loop, const int (&fighter_slots)[3]);

// Whether every value lies in the range a play knows (a slot outside the inventory, a
// negative continue count or level, a rank outside 0 to 100... are not).
bool play_start_usable(const play_start_values& v);

// Sets the values for a playback: the loop's counters and the player's level and inventory
// entries (the caller has kept what the player owns first).
void apply_play_start(const play_start_values& v, game_loop& loop);

// A playback sets up the recorded run's equipment and values in the player's own data; what
// the player owns is kept first (once: a second call while kept changes nothing) and given
// back when the playback ends. Settings changed meanwhile (the pause's configuration) stay.
void keep_owned_for_playback(game_loop& loop);
// False when nothing was kept.
bool give_back_owned_after_playback(game_loop& loop);
