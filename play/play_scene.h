// The play scene (scene 1): what a recorded run leaves for the result screens, and the
// hooks through which it opens screens and services that stand above it.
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

// What a play opens that lives above it: the pause menu and the ending roll (menus) and the
// score server (ranking). Those modules install them when the program registers its scenes
// (install_play_hooks; every test program does it at start, tests/support/test_env.cpp). A
// play that needs one never installed stops with the hook's name in debug and sanitizer
// builds, and skips what it would do in release builds (core/hook_check.h).
struct play_scene_hooks {
  // The pause menu, run modally over the play (its parent is the play).
  void (*pause_menu)(game_main& play) = nullptr;
  // The ending screen for ending number 0 or 1, run modally after the play.
  void (*ending)(game_loop& loop, int ending_number) = nullptr;
  // Sends a recorded result to the score server for the board.
  void (*upload_result)(game_loop& loop, const rank_entry& entry, int board) = nullptr;
};
extern play_scene_hooks play_hooks;
// Scene 1 in the scene registry.
void register_play_scene();
