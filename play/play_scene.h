// The play scene (scene 1): what a recorded run leaves for the result screens, and the
// screens and services of higher floors the scene opens; their own modules define them.
#pragma once
#include "play_state/game_main.h"

struct rank_entry;

// What the last recorded run left for the result screens.
struct play_result_record {
  score_tally last_run_tally;
  score_tally last_stage_tallies[STAGE_TALLY_COUNT];
  int last_fps = 0;
  int last_time_ms = 0;
};
extern play_result_record last_play_result;

// The pause menu, run modally over the play (its parent is the play).
void run_pause_menu(game_main& play);
// The ending screen for ending number 0 or 1, run modally after the play.
void run_ending(game_loop& loop, int ending_number);
// Sends a recorded result to the score server for the board.
void upload_play_result(game_loop& loop, const rank_entry& entry, int board);
// Scene 1 in the scene registry.
void register_play_scene();
