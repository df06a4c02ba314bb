// The frame every ENEMY object runs: the play values it reads, the dispatch to its kind,
// and the tail common to all kinds (grave count, hit-flash easing, body contact).
//
// Each enemy kind registers its own function with register_enemy_kind (the kinds the maps
// place without a behaviour of their own one that does nothing, idle_kinds.cpp); an enemy of
// a kind without one stops debug and sanitizer builds naming the kind (a stage whose boss is
// such a kind would never end), and runs nothing in release builds (the object stays as its
// creator left it). A kind's function tests STATE in the order SET, LIVE, DEATH, GRAVE, so a set-up
// that ends in LIVE runs its first LIVE frame in the same call.
#pragma once
#include "core/hook_check.h"
#include "core/object.h"
#include "enemies/enemy_kinds.h"

class game_main;
class object_scene;
struct sprite_sheet;

// Read once at the start of each enemy's frame; every kind writes its formulas with these.
struct enemy_env {
  int R = 0;  // the play's dynamic rank, 0..100
  int L = 0;  // the loop number, 0..4
  int H = 0;  // 1 only in MHN Hard
  float player_x = 0.0f;
  float player_y = 0.0f;
};

using enemy_kind_fn = void (*)(object_main& e, const enemy_env& env);

// One function per SPC (0 to ENEMY_KIND_COUNT - 1). A number outside the table, or one
// registered again with another function (two kinds given one number: the later would take
// the earlier's enemies), stops debug and sanitizer builds naming it and both registration
// lines; release builds ignore the first and let the second replace.
void register_enemy_kind(int spc, enemy_kind_fn fn,
                         source_place at = source_place::here());
enemy_kind_fn find_enemy_kind(int spc);
// Forgets every kind but TK_NONE (tests).
void clear_enemy_kinds();

enemy_env read_enemy_env(const object_main& e);

// One frame of one enemy: the kind's code, then the common tail.
void update_enemy(object_main& e);
// The common tail alone (grave count, flash easing, contact with the FRIEND pool).
void enemy_common_tail(object_main& e);
// Moves crowding enemies apart (the kinds that call it do so once a LIVE frame, after
// deciding their movement and before adding XV, YV).
void push_apart_enemies(object_main& e);

// Installs update_enemy as the ENEMY kind behaviour and TK_NONE's code.
void register_enemy_behaviours();

// ---- the roles the enemy code gives the object's links ----

inline object_main* enemy_owner(const object_main& e) { return e.link.main(); }
inline object_chr* enemy_carrier(const object_chr& e) { return e.link2.get(); }
inline object_scene* enemy_stage(const object_chr& e) { return e.target.scene(); }
// The ground depth of the enemy's stage (0 without a stage).
float enemy_ground_depth(const object_chr& e);
// Entry k of the sprite-sheet list of the enemy's sheet source (null when missing).
sprite_sheet* enemy_source_sheet(const object_chr& e, int k);
// Entry k of the sprite-sheet list of the enemy's stage (null when missing).
sprite_sheet* enemy_stage_sheet(const object_chr& e, int k);
// Plays an entry of the play sound table (nothing without a play or out of range).
void enemy_play_sound(const object_chr& e, int id, float factor);
// The player character of the enemy's play (null when there is none).
object_main* enemy_player(const object_chr& e);
