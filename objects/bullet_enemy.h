// Enemy bullets: the per-frame behaviour of the BULLETENEMY pool, the pieces most bullet
// kinds share, and the hit test against the friends.
//
// update_bullet_enemy is the kind behaviour of BULLETENEMY. It picks the SPC's behaviour
// from the dispatch table (register_behaviour(BULLETENEMY, spc, fn)); a family of bullets
// kept in another file registers its own SPCs there. Only SPC 0 to 97 can have one.
#pragma once

class object_main;

// Behaviour ids (SPC) of enemy bullets.
constexpr int EB_NORMAL = 0;
constexpr int EB_001 = 1;
constexpr int EB_002 = 2;
constexpr int EB_003 = 3;
constexpr int EB_004 = 4;
constexpr int EB_005 = 5;
constexpr int EB_006 = 6;
constexpr int EB_007 = 7;
constexpr int EB_008 = 8;
constexpr int EB_009 = 9;
constexpr int EB_WALL_HIT = 10;
constexpr int EB_SPLIT = 11;
constexpr int EB_SPLIT_CHILD = 12;
constexpr int EB_040 = 40;
constexpr int EB_041 = 41;
constexpr int EB_042 = 42;
constexpr int EB_076 = 76;
constexpr int EB_080 = 80;
constexpr int EB_084 = 84;
constexpr int EB_085 = 85;
constexpr int EB_086 = 86;
constexpr int EB_087 = 87;
constexpr int EB_088 = 88;
constexpr int EB_089 = 89;
constexpr int EB_LASER_BAR_3 = 90;
constexpr int EB_LASER_BAR_3_CHILD = 91;
constexpr int EB_092 = 92;
constexpr int EB_093 = 93;
constexpr int EB_094 = 94;
constexpr int EB_095 = 95;
constexpr int EB_096 = 96;
constexpr int EB_097 = 97;
constexpr int EB_SPC_LIMIT = 98;  // SPCs above 97 have no behaviour

// Enemy-bullet sound of the play sound table.
constexpr int EB_SOUND_SHOT_GUN = 32;

// One frame of a bullet: its SPC's behaviour, then the common tail (GRAVE count-down,
// hit test of a LIVE bullet).
void update_bullet_enemy(object_main& b);
// Installs update_bullet_enemy for the kind and the behaviours of this file.
void register_bullet_behaviours();

// ---- Pieces shared by the bullet behaviours ----

// STATE LIVE, bullet sheet row 31 (the launch flash), additive, hit_r := SCALE x 8,
// tail1 := hit_r, FF1 := the look.
void bullet_enemy_standard_setup(object_main& b);
// A glow effect riding on the bullet.
void bullet_enemy_glow(object_main& b);
// The launch delay of MODE 0: true while the bullet still waits. On the go it switches
// to MODE 1, CNT 0, alpha blend and the row in FF1.
bool bullet_enemy_wait(object_main& b);
// The same launch delay for bullets that keep the picture they have when they go.
bool bullet_enemy_wait_keep_row(object_main& b);
// CNT += 1; velocity from ANGLE and SPEED; move.
void bullet_enemy_flight(object_main& b);
// Velocity from ANGLE and SPEED; move.
void bullet_enemy_move(object_main& b);
// Round pictures spin, long ones point along the flight.
void bullet_enemy_turn_by_row(object_main& b);
// Counts the life (tail2) down; DEATH when it runs out.
void bullet_enemy_life(object_main& b);
// One frame of the standard death burst.
void bullet_enemy_fade(object_main& b);
// The player's position (0, 0 without a player).
void bullet_enemy_player_point(const object_main& b, float& px, float& py);
// The bullet's death phase ends: GRAVE, counted down by the tail.
void bullet_enemy_to_grave(object_main& b);
// The hit test of a LIVE bullet against the FRIEND pool.
void bullet_enemy_hit_friends(object_main& b);
