// The stage-2 enemy families: one registration per family.
#pragma once

void register_stage2_ground();   // towers, carriers and their pods
void register_stage2_midboss();  // the mid-boss and its turrets
void register_stage2_boss();     // the boss, its head, pods and tail
void register_stage2_legs();     // the boss's feet and leg segments
