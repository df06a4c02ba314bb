// Player shots that do more than fly straight: rockets, homing and piercing missiles and
// their blasts, the reflecting shot, the three lasers with their segments and the
// bullet-cancelling shot. They run inside update_bullet_friend (objects/shot_friend.h).
#pragma once

class object_main;

// The firer's fields a laser reads: its hold counter (ilist2[9]) and its laser slot
// (plist1[2], the FB_LASER object while that laser lasts).
constexpr int FIRER_HOLD_COUNTER = 9;
constexpr int FIRER_LASER_SLOT = 2;

// Laser sound and the muzzle segment index of the heads of SPC 9 and 16.
constexpr int SE_POWER_SHOT = 61;
constexpr int LASER_LAST_SEGMENT = 12;

// Target choice of the homing missiles: the nearest LIVE, hittable enemy on screen, or
// null; stops after 64 successive improvements.
object_main* choose_homing_target(object_main& shot);

void register_guided_behaviours();
