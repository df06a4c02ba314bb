// The player characters: the FRIEND frame every friend object shares, the six playable
// ships (set-up, control, move, death) and the recovery and extend effects.
#pragma once
#include "play_state/hits.h"
#include "core/object.h"

class game_main;
class game_loop;
struct equip_item;
struct character_record;

// FRIEND kinds (data\list_friend.csv order). FR_SHIELD and FR_SHIELD_BC come from hits.h.
constexpr int FR_SONICWAVE = 7;
constexpr int FR_BOMB_EXP_PARENT = 9;
constexpr int FR_BOMB_EXP_CHILD = 10;
constexpr int FR_ANOPHELES = 17;
constexpr int FR_FIGHTER_01 = 18;
constexpr int FR_FIGHTER_05 = 22;
constexpr int FR_OPTION_ANOP = 23;
constexpr int FR_OPTION_TRACE = 24;
constexpr int FR_ANOP_02 = 25;
constexpr int FR_SELECT_PREVIEW = 26;
constexpr int FR_DUMMY = 27;

// Entries of the player's counters (ilist2).
enum player_counter : int {
  PC_VOBURN = 0,
  PC_VOBURN_LIMIT = 1,
  PC_VOBURN_EXTEND = 2,
  PC_VOBURN_EXTEND_AT = 3,
  PC_VOBURN_REFILL = 4,
  PC_VOBURN_REFILL_AT = 5,
  PC_HEAL = 6,
  PC_HEAL_AT = 7,
  PC_FIRE_HOLD = 8,
  PC_ATTACK_HELD = 9,
  PC_MAIN_SLOT = 12,
  PC_SUB_SLOT = 13,
  PC_WIGGLER_SLOT = 14,
  PC_COUNT = 24,
};

constexpr int PLAYER_TRAIL = 160;
constexpr int PLAYER_LASER_SLOT = 2;  // plist1 entry of the held laser

// The player's ship as the play creates it (SET at X 0, Y 120); null when the FRIEND pool
// is full. Stored as the play's `player`.
object_main* create_player(game_main& play, int spc);

// The FRIEND kind behaviour: saves the frame's start position, runs the SPC, frees GRAVE.
void update_friend(object_main& o);

// The inventory slots a ship of kind `spc` takes its main, sub and WIGGLER weapons from: the
// play's weapon slots for the first fighter, the character table's fixed ones for the others.
void ship_weapon_slots(const game_loop& loop, int spc, int (&out)[3]);

void friend_setup_common(object_main& o);
void fighter_setup(object_main& o, int type);
// Pieces of a fighter's set-up that other ships share: the trail ring around the start
// position; the two options of the WIGGLER item at X +-side_x (plist1 sized 4, the held
// laser cleared); the engine flash.
void fighter_trail(object_main& o);
void fighter_options(object_main& o, float side_x);
void fighter_flash(object_main& o);
// A fighter's body after its sheets: look, trail, scale, options `side_x` to either side, flash.
void fighter_body(object_main& o, sprite_sheet* sheet, float side_x);
void fighter_control(object_main& o);
void friend_move_clamp(object_main& o);
void friend_death_sequence(object_main& o);
void spawn_recover_effect(object_main& o, int flag);
void spawn_extend_effect(object_main& o, int flag);

// The record in an equipped slot of the play's inventory, or null for a slot outside it.
const equip_item* equipped_item(const game_loop& loop, int slot);
// The weapon id of the record in that slot; -1 when there is none.
int equipped_weapon_id(const game_loop& loop, int slot);

// Every behaviour of the player family: ships, options, shields, bombs and player shots.
void register_player_behaviours();
// The picture a player craft of `spc` loads in its first frame.
const char* fighter_sheet_path(int spc);
