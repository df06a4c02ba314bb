// A player who has played a while, as their files stand on disk: every file start-up reads (play
// data, equipment, settings, achievements, key assignment) and a rank list, each with a value a
// new player's would not have, so that a test tells the returning player's next start from a new
// player's by what it reads.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "core/config_files.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/rank_list.h"
#include "core/save_data.h"
#include "platform/input.h"

struct returning_player {
  int launches;
  int materials;
  int bgm;
  int key;  // the third play key
  int total;  // the rank entry's total
  const char* rank_file;
};

// The returning player the save-folder tests start from: five launches, BGM at 3, the third play
// key on V, a rank entry of 4321 in the Normal list.
inline constexpr returning_player RETURNING = {5, 100000, 3, pf::key::V, 4321, "rank_list_normal.dat"};

// Writes the player's files through the game's own writers, from `loop`'s record; `more` sets what
// a test needs besides before anything is written.
inline void write_returning_player_files(game_loop& loop, const returning_player& p,
                                         const std::function<void(save_data&)>& more = nullptr) {
  save_data& s = loop.save_data;
  s.launch_count = p.launches;
  s.play_counters[0] = p.materials;
  s.support_levels[0] = 2;
  s.config[CONFIG_VOL_BGM] = p.bgm;
  s.results[0] = {2, 1, 1};
  if (more) more(s);
  ASSERT_TRUE(s.write_play_data());
  ASSERT_TRUE(s.write_equip());
  ASSERT_TRUE(s.write_config());
  ASSERT_TRUE(s.write_result());
  loop.keys.play_key_table[KEY_ROW_KEY][2] = p.key;
  ASSERT_TRUE(write_key_config(loop.keys));
  rank_list list;
  list.read(p.rank_file);
  rank_entry e;
  e.run_tally[rank::TALLY_TOTAL] = p.total;
  ASSERT_GE(list.insert(p.rank_file, e), 0);
}

// A start: every save file read as the game reads it, into a fresh record, with the notices the
// reading queued dropped (a test looks at the files, not at the boxes).
inline void start_reading_save_files(game_loop& loop) {
  loop.save_data = save_data{};
  loop.save_data.owner = &loop;
  reset_key_config(loop.keys);
  loop.read_save_files();
  loop.save_data.notices.clear();
  save_io::take_save_notices();
}
