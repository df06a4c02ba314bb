// The FRIEND objects that fly with the player or come out of it: the two options, the
// shields after a hit or a regained point, and the three objects of a VoBurn bomb.
#pragma once
#include "core/object.h"

void update_option(object_main& o);      // FR_OPTION_ANOP, FR_OPTION_TRACE
void update_shield(object_main& o);      // FR_SHIELD
void update_shield_bc(object_main& o);   // FR_SHIELD_BC
void update_bomb(object_main& o);        // FR_BOMB_EXP_PARENT
void update_bomb_blast(object_main& o);  // FR_BOMB_EXP_CHILD
void update_sonic_wave(object_main& o);  // FR_SONICWAVE

void register_option_behaviours();
