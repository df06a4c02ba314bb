// The play's sound table: 73 effects at fixed entries of 128.
#pragma once

// id is the entry of sound_table the file is loaded into, and base_volume is passed with it to
// load_sound_entry.
struct play_sound_file {
  int id;
  const char* name;  // sound\wav_<name>.wav
  float base_volume;
};

// Ids run from 1 to 78 but skip 0, 20–23 and 63, so those table entries are left as
// make_sound_table makes them; every entry here must keep a distinct id or a later load overwrites
// an earlier one.
inline constexpr play_sound_file play_sound_files[] = {
    {1, "hit", 0.7f},           {2, "jiki_shot_1", 0.8f},     {3, "jiki_shot_2", 0.8f},
    {4, "jiki_shot_3", 0.8f},   {5, "bomb_boss", 0.8f},       {6, "bomb_shell", 0.8f},
    {7, "bomb_meat", 0.8f},     {8, "bomb_00", 0.8f},         {9, "bomb_01", 0.7f},
    {10, "bomb_02", 0.7f},      {11, "bomb_jiki", 0.8f},      {12, "bomb_bubble", 0.8f},
    {13, "bomb_magic", 0.8f},   {14, "coin", 0.8f},           {15, "heart", 0.8f},
    {16, "shot_charge_fire_02", 0.8f}, {17, "rumble_01", 0.8f}, {18, "rumble_00", 0.8f},
    {19, "kasuri", 0.7f},       {24, "extend", 0.8f},         {25, "shot_laser", 0.8f},
    {26, "shot_gabon", 0.8f},   {27, "shot_dosin", 0.8f},     {28, "shot_don", 0.8f},
    {29, "shot_dosyu", 0.8f},   {30, "shot_burner_1", 0.8f},  {31, "shot_burner_2", 0.8f},
    {32, "shot_gun", 0.8f},     {33, "shot_metal", 0.8f},     {34, "shot_bubble", 0.8f},
    {35, "shot_zakohaki", 0.8f}, {36, "shot_boss", 0.8f},     {37, "shot_boss_2", 0.8f},
    {38, "shot_otama", 0.8f},   {39, "shot_missile", 0.8f},   {40, "rock", 0.8f},
    {41, "sign_01", 0.8f},      {42, "sign_02", 0.8f},        {43, "sign_03", 0.8f},
    {44, "sign_04_2sec", 0.8f}, {45, "sign_05_1sec", 0.8f},   {46, "sign_06", 0.8f},
    {47, "flash_01", 0.8f},     {48, "flash_02", 0.8f},       {49, "flash_03", 0.8f},
    {50, "flash_04", 0.8f},     {51, "mana", 0.8f},           {52, "mana_enemy", 0.8f},
    {53, "change", 0.8f},       {54, "docking", 0.8f},        {55, "suction", 0.8f},
    {56, "spurt", 0.8f},        {57, "thunder", 0.8f},        {58, "thunder_2", 0.8f},
    {59, "glass_break", 0.8f},  {60, "enemy_powerup", 0.8f},  {61, "power_shot", 0.8f},
    {62, "power_shot_2", 0.8f}, {64, "buzzer", 0.8f},         {65, "buzzer_2", 0.8f},
    {66, "metal_01", 0.8f},     {67, "metal_02", 0.8f},       {68, "metal_03", 0.8f},
    {69, "rank_up_item", 0.8f}, {70, "rank_up_time", 0.8f},   {71, "rank_down", 0.8f},
    {72, "get_wep_box", 0.8f},  {73, "get_voburn", 0.8f},     {74, "recover", 0.8f},
    {75, "recover_voburn", 0.8f}, {76, "laser_charge", 1.0f}, {77, "bullet_reflect", 0.8f},
    {78, "muteki_hit", 0.8f},
};
// The count is taken from the array itself, so it follows any row that is added or removed.
constexpr int PLAY_SOUND_COUNT = sizeof(play_sound_files) / sizeof(play_sound_files[0]);
// Adding or removing a row without updating this count stops compilation, keeping the table at the
// 73 effects the header names.
static_assert(PLAY_SOUND_COUNT == 73);
