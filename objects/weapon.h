// Weapon firing: one trigger of a weapon row becomes a volley of player shots.
#pragma once
#include "core/object.h"

// Weapon patterns (the FB_ ids of data_02\list_weapon.csv), also the shots' SPCs.
constexpr int FB_ANOP_OPTION = 0;
constexpr int FB_ANOP_OPTION_2 = 1;
constexpr int FB_ANOP_02_MAIN = 2;
constexpr int FB_ANOP_MAIN = 3;
constexpr int FB_MG_01 = 4;
constexpr int FB_MG_PIERCE = 5;
constexpr int FB_MG_ROCKET = 6;
constexpr int FB_MG_02 = 7;
constexpr int FB_ANOP_HORMING = 8;
constexpr int FB_LASER = 9;
constexpr int FB_ROCKET = 10;
constexpr int FB_REFLECT = 11;
constexpr int FB_MISSILE_PIERCE = 12;
constexpr int FB_NOKUNDHI_MAIN = 13;
constexpr int FB_NOKUNDHI_POWER = 14;
constexpr int FB_NOKUNDHI_OPTION = 15;
constexpr int FB_NOK_LASER_PARENT = 16;
constexpr int FB_NOK_LASER_CHILD = 17;
constexpr int FB_TUKUYU_MAIN = 18;
constexpr int FB_TUKUYU_POWER = 19;
constexpr int FB_TUKUYU_POW_2 = 20;
constexpr int FB_LASER_CHILD = 21;
constexpr int FB_HYPER = 23;
constexpr int FB_SPARE_26 = 26;
constexpr int FB_BOMB_CIRCLE = 27;
constexpr int FB_SPARE_28 = 28;
constexpr int FB_SPARE_29 = 29;
constexpr int FB_DUMMY = 30;

// Fires the weapon row in the firer's FF6 (a FRIEND): counts the firer's shots of that
// weapon in flight, makes the pattern's volley, plays its sound and sets FF1 to the row's
// interval. A row whose number is not its pattern fires no shot (its shots would read
// another row than the one fired) and only sets the cooldown, as a pattern without shots
// does; a row outside the weapon table does nothing at all.
void fire_weapon(object_main& firer);
