// Hits and damage: the player taking a hit, an enemy taking a shot, the drops and score of
// a kill, and the small area helpers. They are members of the object classes
// (object_main::damage_player, object_main::damage_enemy, object_chr::register_shadow,
// object_chr::grave_if_outside_area, object_chr::spawn_shield_bc); this header names the
// behaviour ids they create.
#pragma once

constexpr int FR_SHIELD = 3;
constexpr int FR_SHIELD_BC = 4;
constexpr int EFX_EXP_FIRE = 3;
constexpr int ITEM_RANK_UP = 6;
constexpr int ITEM_RANK_DOWN = 7;
constexpr int ITEM_BOX_WEAPON = 8;
constexpr int NUMBER_POPUP = 0;
constexpr int SHADOW_SLOTS = 1024;
