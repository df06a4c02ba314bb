// The stage-6 last boss: the flying machine that ends every loop, its burning wreck, and
// the armoured parts it carries.
#pragma once

void register_stage6_lastboss();        // the body and its burning wreck
void register_stage6_lastboss_parts();  // hover unit, wing, tail, boosters, rotor, laser gun
