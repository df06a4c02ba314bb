// Stage 6's enemy families, one file each in this folder, the stage's registration, and the
// values of their rules that tests pin. A new family of stage 6 adds its line here and in
// stage6_enemies.cpp.
#pragma once

// The walker of the first map and its legs.
void register_stage6_walker();
// The flying carrier with its pod, gun pod, wings, fins and legs.
void register_stage6_carrier();
// The floor turret, the hatch turret and the shutter.
void register_stage6_floor();
// The first and second bosses (the stage script creates their bodies; the bodies make every
// other piece).
void register_stage6_boss1();        // the face in the ground: body, brow, gun eyes, face, laser eyes, jaws
void register_stage6_boss1_floor();  // the ground it stands on: base, floor plate, turret bases, turrets
void register_stage6_boss2();        // the flying second boss: body, front gun, wings, laser guns
// The last boss: the flying machine that ends every loop, its burning wreck, and the
// armoured parts it carries.
void register_stage6_lastboss();        // the body and its burning wreck
void register_stage6_lastboss_parts();  // hover unit, wing, tail, boosters, rotor, laser gun

// Every family above (register_stage_enemies calls it).
void register_stage6_enemies();

// The floor turret fires every this many frames at rank R.
int floor_turret_interval(int R);
// Ways of its aimed fan at rank R with the MHN flag H.
int floor_turret_ways(int R, int H);
// The hatch turret's CNT when it first sees the screen: its first wait is 31 minus this.
int hatch_first_wait_start(int param);
// Where a shutter placed at x slides to.
float shutter_slide_target(float x);
// The push a shutter centred on (x, y) gives a craft at (fx, fy): vertical off its long
// sides, sideways off its ends, both off a corner; only the touched axes are written.
void shutter_push(float x, float y, float fx, float fy, float& px, float& py);

// The step group of the walker's leg on side `side` of pair `pair`: diagonal legs share one.
int walker_step_group(int pair, int side);
// The walker's fan: ways and bullets a way at rank R with the MHN flag H.
int walker_fan_ways(int R, int H);
int walker_fan_depth(int R);
// The carrier's gun-pod ring: directions and bullets a direction.
int carrier_ring_directions(int R, int H);
int carrier_ring_depth(int R);
// Both fire every this many frames with the MHN flag H.
int stage6_fire_interval(int H);
