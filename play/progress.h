// Stage progress records: sections reached, clear bits, bosses felled in this play, stage
// clears and their achievements. The stage scripts call them at section starts and ends.
#pragma once

class object_scene;

constexpr int CLEAR_BIT_CLEARED = 1;
constexpr int CLEAR_BIT_NO_BOMB = 2;
constexpr int CLEAR_BIT_NO_MISS = 4;
constexpr int CLEAR_BIT_PERFECT = 8;

// Achievement entries the stage clears mark.
constexpr int RSD_ST_01 = 0;
constexpr int RSD_ST_06 = 5;
constexpr int RSD_EASY = 6;
constexpr int RSD_NORMAL = 7;
constexpr int RSD_HARD_01 = 8;
constexpr int RSD_EXTRA_01 = 9;
constexpr int RSD_NO_CONTINUE = 10;
constexpr int RSD_FIGHTER_01 = 27;

constexpr int EFX_FADE = 53;

// Row of reached_grid for a game mode (mode 6 by loop), -1 when the mode records nothing.
int reached_row(int game_mode, int loop_number);

// reached_grid[row][stage][section] := 1 when it was 0 (not during replays).
void mark_mode_reached(object_scene& scene);
// The play's section_grid[stage][section] := 1 (not during replays).
void mark_section_reached(object_scene& scene);
// Adds the clear bits the section earned (not during replays), then zeroes the section's bombs
// and misses.
void record_section_clear(object_scene& scene);
// Counts the clear, marks the achievements (not during replays) and leaves the scene in phase 97 (score attack,
// result 1, with a closing fade) or 98 (result 0), CNT 0.
int stage_clear(object_scene& scene);
