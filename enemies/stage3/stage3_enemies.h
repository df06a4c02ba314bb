// Registration of the stage-3 kinds and of the boss arena's fixtures and necks.
#pragma once

void register_stage3_midboss();
void register_stage3_rotorcraft();
void register_stage3_craft();
void register_stage4_fixtures();
