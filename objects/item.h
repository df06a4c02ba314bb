// Items: hearts, coins, medals, rank items and weapon boxes. They fall or float, hearts,
// coins and medals are pulled in by a magnet, and touching the player applies them.
#pragma once
#include "play_state/hits.h"  // ITEM_RANK_UP, ITEM_RANK_DOWN, ITEM_BOX_WEAPON
#include "core/object.h"

class game_main;

// Item kinds (SPC). 3, 4 (ITEM_MANA) and 5 (ITEM_HEART_BIG) have no behaviour.
constexpr int ITEM_HEART = 0;
constexpr int ITEM_COIN = 1;
constexpr int ITEM_MEDAL = 2;
constexpr int ITEM_MANA = 4;
constexpr int ITEM_HEART_BIG = 5;
constexpr int ITEM_BOX_WEAPON_BIG = 9;

// Items leave the play area below this Y.
constexpr float ITEM_BOTTOM = 424.0f;
// Found-weapon notices stay this many frames after the last box.
constexpr int FOUND_NOTICE_FRAMES = 300;

// The kind behaviour of ITEM: one frame of an item.
void update_item(object_main& o);
// Depth settling, side walls and scroll riding of hearts, coins and medals.
void item_drift(object_main& o);
// Pushes overlapping items apart (every fourth frame of an item's life).
void item_separate(object_main& o);

// Creates an item of kind `spc` at (x, y, z) with its stable depth offset; a medal takes
// the play's medal level. Null when the item pool is full.
object_main* drop_item(game_main& play, int spc, float x, float y, float z);
