// What an enemy attaches to itself or shares with its body: HP gauges, the flash of a part,
// the stage-clear jingle of a dying stage boss and the hit-point bonus of the later loops.
// (The alchemy circle: attach_alchemy_circle in objects/efx.h; the revenge volley:
// fire_revenge_bullets in enemies/enemy_fire.h.)
#pragma once
#include "core/object.h"

class object_hud;

// A boss HP gauge watching the enemy; null when the HUD pool is full.
object_hud* attach_boss_gauge(object_main& e);
// A small HP gauge that follows the enemy; null when the HUD pool is full.
object_hud* attach_zako_gauge(object_main& e);
// The owner's green and blue flash and their targets (not red), so a part flashes with
// its body.
void copy_owner_flash(object_main& part);
// Every DEATH frame of a stage boss: fades the music out until MODE 4, then starts the
// clear jingle on MODE 4, CNT 2.
void play_stage_clear_jingle(object_main& boss);
// Extra hit points by the loop number for the reference HP a (0 in loop 0).
int enemy_hp_bonus(const object_main& e, int a);
int enemy_hp_bonus_for_loop(int loop, int a);
