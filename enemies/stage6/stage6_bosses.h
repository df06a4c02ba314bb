// Registration of the stage-6 first and second bosses (the stage-6 script creates their
// bodies; the bodies make every other piece).
#pragma once

void register_stage6_boss1();        // the face in the ground: body, brow, gun eyes, face, laser eyes, jaws
void register_stage6_boss1_floor();  // the ground it stands on: base, floor plate, turret bases, turrets
void register_stage6_boss2();        // the flying second boss: body, front gun, wings, laser guns
