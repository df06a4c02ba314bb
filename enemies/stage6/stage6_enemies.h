// Registration of the stage-6 kinds, and the values of their rules that tests pin.
#pragma once

// The walker of the first map and its legs.
void register_stage6_walker();
// The flying carrier with its pod, gun pod, wings, fins and legs.
void register_stage6_carrier();
// The floor turret, the hatch turret and the shutter.
void register_stage6_floor();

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
