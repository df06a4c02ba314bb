// The script of stage 6 (SCENE_STAGE_06): its extra phases, the bosses it creates and waits
// for, and the allied fighters it sends in.
#pragma once

class game_main;
class object_main;
class object_scene;

// Phases of stage 6 beyond the shared ones (stage.h).
constexpr int STAGE6_LAST_FLIGHT = 7;  // the flight to the last boss
constexpr int STAGE6_LAST_BOSS = 8;    // the last boss and its flight decorations
constexpr int STAGE6_ENDING = 9;       // the ending flight and the ending
constexpr int STAGE6_SKY_START = 16;   // a start at the last section (Area 3)
// The next loop's stage 1 follows. The same number as PHASE_LEAVE: stage 6 never calls
// run_end_phases, which would take it for the leave phase (play/README.md, step 3).
constexpr int STAGE6_NEXT_LOOP = 99;

// The bosses the script creates in the ENEMY pool (their SPCs) and waits for.
constexpr int TK_STAGE6_BOSS = 164;       // first boss, phase 2 at CNT 6
constexpr int TK_STAGE6_BOSS_02 = 177;    // second boss, phase 5 at CNT 240
constexpr int TK_STAGE6_LAST_BOSS = 181;  // last boss, phase 7 at CNT 480

// One allied fighter (FR_ANOP_02) sent in below the screen beside the player, drawn in
// `row` of the fighters' sheet; null when the FRIEND pool is full.
object_main* send_escort_fighter(object_scene& scene, int row);
// Allied fighters come when no continue was used, or in game modes 6 and 8.
bool escort_allowed(const game_main& play);

void register_stage_06_script();
