// A game loop as a stage-1 play in the default mode finds it: the default keys, a new
// player's save data (and the play's set-up taken from it) and the tables a play reads.
#pragma once
#include "core/game_loop.h"
#include "core/input.h"
#include "core/tables.h"

inline void prepare_play_loop(game_loop& g) {
  reset_key_config(g.keys);
  g.language = "jpn";
  g.save_data.owner = &g;
  g.save_data.reset_play_data(g.player_key);
  g.play_setup = player_setup(g.save_data);
  tables::load_shop_table(g.shop_table, g.language);
  tables::load_weapon_table(g.weapon_table, g.language);
  tables::load_friend_table(g.friend_table, g.language);
  tables::load_character_table(g.character_table);
  g.character = 0;
  g.game_mode = 2;
  g.sel_stage = 1;
}
