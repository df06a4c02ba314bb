// The sprite sheets every play loads, in load order, and where the play keeps each one.
#pragma once
#include "core/cell_tables.h"

class game_main;
struct sprite_sheet;

// Which member of the play holds a sheet.
enum class play_sheet_slot {
  player,  // player_sheets[index]
  efx,     // efx_sheets[index]
  ui,      // ui_sheets[index]
  enemy,
  alpha,
  shot_1,
  shot_2,
  bullet,
  tama,
  item,
  gauge,
  caution,
};

struct play_sheet_entry {
  const cells::sheet_layout* layout;
  play_sheet_slot slot;
  int index;
};

inline constexpr play_sheet_entry play_sheet_order[] = {
    {&cells::jiki_002_sheet, play_sheet_slot::player, 0},
    {&cells::efx_shield_sheet, play_sheet_slot::player, 1},
    {&cells::jiki_001_sheet, play_sheet_slot::player, 2},
    {&cells::friend_xx_sheet, play_sheet_slot::player, 3},
    {&cells::teki_st_00_00_sheet, play_sheet_slot::enemy, 0},
    {&cells::efx_01_sheet, play_sheet_slot::efx, 0},
    {&cells::efx_magic_circle_sheet, play_sheet_slot::efx, 2},
    {&cells::efx_frag_sheet, play_sheet_slot::efx, 3},
    {&cells::efx_message_sheet, play_sheet_slot::efx, 4},
    {&cells::teki_tutorial_sheet, play_sheet_slot::efx, 5},
    {&cells::efx_alpha_01_sheet, play_sheet_slot::alpha, 0},
    {&cells::bullet_friend_01_sheet, play_sheet_slot::shot_1, 0},
    {&cells::bullet_friend_02_sheet, play_sheet_slot::shot_2, 0},
    {&cells::bullet_enemy_01_sheet, play_sheet_slot::bullet, 0},
    {&cells::tama_03_sheet, play_sheet_slot::tama, 0},
    {&cells::item_sheet, play_sheet_slot::item, 0},
    {&cells::gauge_sheet, play_sheet_slot::gauge, 0},
    {&cells::caution_common_sheet, play_sheet_slot::caution, 0},
    {&cells::efx_circle_sheet, play_sheet_slot::ui, 0},
    {&cells::chat_window_sheet, play_sheet_slot::ui, 1},
    {&cells::gate_01_sheet, play_sheet_slot::ui, 4},
    {&cells::gate_02_sheet, play_sheet_slot::ui, 5},
};
constexpr int PLAY_SHEET_COUNT = sizeof(play_sheet_order) / sizeof(play_sheet_order[0]);

// The member of the play that holds the entry's sheet.
sprite_sheet*& play_sheet_member(game_main& play, const play_sheet_entry& e);
