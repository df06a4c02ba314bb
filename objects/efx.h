// Effects: the per-frame behaviour of the EFX pool, the pieces every effect family shares
// and the creators other behaviours call.
//
// update_efx is the kind behaviour of EFX. SPC 0 to 198 pick a behaviour from the dispatch
// table (register_behaviour(EFX, spc, fn), or register_efx with a set-up look); any other
// SPC runs nothing. After the behaviour, update_efx runs the grave count-down for every
// effect, so behaviours never count GRAVE themselves: they only move into it.
#pragma once

#include "core/dispatch.h"
#include "play_state/hits.h"  // EFX_EXP_FIRE
#include "core/object.h"

class game_main;
struct sprite_sheet;

// Behaviour ids (SPC) of effects, besides EFX_EXP_FIRE (3) of play_state/hits.h.
constexpr int EFX_EXP_BLOOD = 1;
constexpr int EFX_EXP_FIRE_BIG = 4;
constexpr int EFX_EXP_SHELL = 5;
constexpr int EFX_EXP_02 = 7;
constexpr int EFX_SPARK = 8;
constexpr int EFX_SHOT_SIGN = 9;
constexpr int EFX_ALCHEMY_CIRCLE = 12;
constexpr int EFX_014 = 14;
constexpr int EFX_BOSS_CHARGE = 21;
constexpr int EFX_BOSS_CHARGE_LIGHT = 22;
constexpr int EFX_BOSS_EXP_MAIN = 33;
constexpr int EFX_BOSS_EXP_SONIC = 34;
constexpr int EFX_BOSS_EXP_SUB = 35;
constexpr int EFX_058 = 58;
constexpr int EFX_063 = 63;
constexpr int EFX_098 = 98;
constexpr int EFX_099 = 99;
constexpr int EFX_101 = 101;
constexpr int EFX_102 = 102;
constexpr int EFX_103 = 103;
constexpr int EFX_FLASH_BIG = 152;
constexpr int EFX_BULLET_GLOW = 153;
constexpr int EFX_FRAG = 155;
constexpr int EFX_ST_02_BOSS_01 = 156;
constexpr int EFX_ST_02_MIDBOSS_01 = 159;
constexpr int EFX_ST_02_MIDBOSS_02 = 160;
constexpr int EFX_BOOSTER_01 = 161;
constexpr int EFX_BOOSTER_02 = 168;
constexpr int EFX_SPARK_ABSOLUTE = 177;
constexpr int EFX_ST_06_SONIC = 178;
constexpr int EFX_ST_06_LIGHT = 179;
constexpr int EFX_ST_06_DEATH_01 = 180;
constexpr int EFX_ST_06_DEATH_02 = 181;
constexpr int EFX_ST_06_JIKI_EXPLODE = 182;
// SPC 0..198 are dispatched; above that nothing runs.
constexpr int EFX_SPC_LIMIT = 199;

// Play sounds the effects use (entries of the play sound table).
constexpr int EFX_SOUND_BOMB_01 = 9;
constexpr int EFX_SOUND_BOMB_JIKI = 11;
constexpr int EFX_SOUND_SIGN_03 = 43;
constexpr int EFX_SOUND_FLASH_02 = 48;

// One frame of an effect: its SPC's behaviour, then the grave count-down.
void update_efx(object_main& o);
// Installs update_efx for the kind and the behaviours of every effect family written so
// far. Safe to call more than once.
void register_efx_behaviours();

// ---- Creators (other behaviours call these) ----

// create_object (EFX, spc) of the object's play, typed; null when the pool is full or
// there is no play. The effect is in SET with every default; the caller writes its fields.
object_main* create_efx(game_main* play, int spc);
// The same, placed at (x, y, z).
object_main* create_efx_at(game_main* play, int spc, float x, float y, float z);
// The sign before an enemy's shot: EFX_SHOT_SIGN when size < 255, else EFX_BOSS_CHARGE;
// it follows the enemy at `distance` along the enemy's ANGLE + `offset_angle` and grows
// for `frames` frames. Nothing when the pool is full.
void show_shot_sign(object_main& enemy, float offset_angle, float distance, int frames,
                    float size);
// The magic circle round an enemy; when the enemy is killed it wipes out the enemy
// bullets inside it. Nothing when the pool is full.
void attach_alchemy_circle(object_main& enemy);

// ---- Shared pieces of the effect behaviours ----

// Where an effect's picture comes from.
enum class efx_sheet_id : int {
  none,      // no picture (sheet null, row -1)
  keep,      // as the creator or the behaviour sets it
  efx_01,    // efx_sheets[0]
  magic,     // efx_sheets[2]
  frag,      // efx_sheets[3]
  message,   // efx_sheets[4]
  tutorial,  // efx_sheets[5]
  alpha,     // alpha_sheet
  player_2,  // player_sheets[2]
  item,
  shot_1,
  shot_2,
  bullet,
};

// What an effect's set-up writes before its own steps. Negative values (and KEEP) leave
// the field as the creator wrote it.
constexpr int EFX_KEEP = -1;
struct efx_look {
  int spc;
  const char* name;  // debug name; null leaves "NULL"
  efx_sheet_id sheet;
  int row;
  int proj_mode;
  int blend_kind;
  float alpha;
  float scale;
  int quad;          // 1: draw_kind 1 from four corners (lists sized to four)
  int screen_fixed;  // 1: drawn relative to the screen
};

// Registers a behaviour with its set-up look (the look must outlive the play: a constant).
void register_efx(const efx_look& look, behaviour_fn fn);
// On the first update (STATE SET): writes the SPC's look, STATE := LIVE, true. The caller
// then makes its own set-up draws. Later updates: false.
bool efx_set_up(object_main& o);
// The picture of a sheet id in the object's play (null without a play or sheet).
sprite_sheet* efx_sheet(const object_main& o, efx_sheet_id id);

// Rules shared by the families.
void efx_heading_velocity(object_chr& o);  // XV, YV := SPEED (cos, sin) ANGLE
void efx_move(object_chr& o);              // X += XV, Y += YV
float efx_random_angle(int modulus);       // (rand % m) x 2 pi / m, one draw
int efx_random_sign();                     // (rand % 2) x 2 - 1, one draw
// A random spin of 0.03 to 0.07 either way and a life (FF2) of life_base to life_base + 11;
// four draws, the third of which nothing reads.
void efx_random_spin(object_main& o, int life_base);
// true when the link is in DEATH or GRAVE, or no longer exists.
bool efx_link_gone(const obj_link& l);
// Puts the effect on its link's place, dz deeper (a negative dz: in front of it); the link,
// or null when it no longer exists (the effect then stays where it is).
const object_chr* efx_ride_link(object_chr& o, float dz);
// DEATH then, in the same update, GRAVE.
void efx_to_grave(object_main& o);
// Plays an entry of the play sound table (nothing without a play or out of range).
void efx_play_sound(const object_main& o, int id, float factor);
// Makes sure the corner lists hold four entries.
void efx_size_corners(object_chr& o);
