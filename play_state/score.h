// The play's scoring rules as plain functions: the rank multiplier, extend steps, the
// material rate, experience, and which rank list and score board a run goes to.
#pragma once
#include <array>

// Achievement entries whose progress the play itself keeps.
constexpr int RSD_SCORE_1 = 11;
constexpr int RSD_MAT_1 = 15;
constexpr int RSD_TIME_01 = 19;
constexpr int RSD_PLAY_08 = 23;
constexpr int RSD_RANK_100 = 32;
constexpr int RSD_CHIP = 33;
constexpr int RSD_MEDAL = 34;
constexpr int RSD_RANK_ITEM = 35;

// The order in which check_medals looks at the achievements.
inline constexpr std::array<int, 40> medal_check_order = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 27, 28, 29, 30, 31, 11, 12, 13, 14,
    19, 20, 21, 22, 23, 24, 25, 26, 15, 16, 17, 18, 33, 34, 35, 36, 37, 38, 39, 32};

constexpr int MEDAL_NOTICE_GAP = 60;

// Behaviour ids (SPC) of the objects the play's rules create (add_score, check_medals,
// show_stage_result and the screen effects); the objects that run them take these names
// from here (objects/number.h, hud.h, efx2.h).
constexpr int NUMBER_RESULT_LINE = 1;
constexpr int NUMBER_BANNER = 2;
constexpr int HUD_SCREEN_EFX = 11;
constexpr int HUD_RESULT = 12;
namespace efx2 {
constexpr int EFX_FADE = 53;
constexpr int EFX_STAGE_RESULT = 176;
}  // namespace efx2

class object_main;
// The extend's effect around the player, shown by add_score on every extend. The player's
// behaviours install it when they register (objects/player.cpp): the rules sit below the
// objects and reach the effect only through this. Found empty at an extend, it stops debug
// and sanitizer builds with its name (core/hook_check.h).
extern void (*player_extend_effect)(object_main& player, int flag);
constexpr int SCORE_POINTS_MAX = 1000000000;
constexpr int PLAY_COUNTER_MAX = 999999999;
constexpr int FRAMES_PER_HOUR = 216000;

// rank / 10 + 1, within 1..11.
int score_multiplier(int rank);
// multiplier x value within 0..1000000000.
int score_points(int rank, int value);
// What the next threshold gains when the extend count has just become `extend_count`.
int extend_increment(int extend_count, int extend_step);
// Material rate of a game mode; `equip_load` counts only for modes 2, 6 and 7.
int material_rate_for(int game_mode, int equip_load);
// Experience from a run total; levels rise while the experience exceeds (level + 2) x 5000.
void gain_experience(int& level, int& exp, int run_total);
// save\ file of the mode's local rank list; "" for a mode without one.
const char* rank_list_file(int game_mode, int sc_stage);
// Score-server board of a run.
int score_board(int game_mode, int sc_stage);
// a + b within 0..999999999.
int add_play_counter(int a, int b);
