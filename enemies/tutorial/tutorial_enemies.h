// The tutorial's enemy kinds, all in tutorial_enemies.cpp, and their registration.
// A new family of the tutorial adds its register line here and the call in
// register_tutorial_enemies().
#pragma once

// Every kind of this folder (register_stage_enemies calls it).
void register_tutorial_enemies();
