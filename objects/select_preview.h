// The fighter of the character select's live preview: set up like a fixed fighter, it
// takes the look and weapons of the character under the cursor and demonstrates them on
// its own, holding and tapping the attack button by a clock.
#pragma once

class object_main;

// Its counters (ilist2) beyond the player's.
constexpr int PREVIEW_COUNTERS = 64;
constexpr int PC_PREVIEW_CHARACTER = 32;  // character index shown
constexpr int PC_PREVIEW_CLOCK = 33;      // demonstration clock, 0 after a switch

// The attack button at a clock value: held for 120 frames, then 10-frame pulses for 120
// frames, over and over. 1 held, 0 released.
int preview_attack_button(int clock);

// Shows character `index` (2 to 5; anything else shows the first fighter) when it is not
// the one shown: sheet, weapon slots, clock restart, a 24-frame firing pause, the change
// flashes. True when it switched.
bool preview_switch_character(object_main& o, int index);

void register_select_preview_behaviour();
