// The script of stage 1: the first map, the mid-boss, the second map and the boss.
#include <cmath>

#include "core/game_loop.h"
#include "core/math.h"
#include "core/object_classes.h"
#include "core/sound.h"
#include "enemies/enemy_kinds.h"
#include "play/background.h"
#include "play_state/game_main.h"
#include "play_state/map.h"
#include "play/progress.h"
#include "play/stage.h"

namespace {

using namespace cells;

// The four starts are picked by Area (the start section) in finish_stage_setup. Areas 0 and 2
// start in MODE 0 and 3 with the map at -3184, the same Y that stage1_midboss_phase hands to the
// second map. A start at section 2 therefore lays the second map where a full run would. The 16
// sheet entries cover every index this script loads (3, 8, 9, 11 and 12).
constexpr stage_setup stage1_setup{
    .stage = 1, .screen_efx_on = 1, .tail5 = 640.0f, .sheet_slots = 16,
    .music = "sound\\qv_01_st_01.ogg",
    .starts = {{-3184.0f, 0, 0}, {0.0f, 1, 108}, {-3184.0f, 3, 176}, {0.0f, 4, 200}}};

// The map's layout is cut into scene sheet 8 before the map draws from it. Its depth is
// screen_depth plus 1 plus tail5 (640 here).
constexpr section_map stage1_map1{
    .spc = MAP_DEPTH, .w = 16, .h = 32, .fmf = "data\\map\\map_01_01.fmf", .depth = 1.0f,
    .with_tail5 = true, .scene_sheet = 8, .scene_sheet_layout = &map_st_01_01_sheet, .bright = 0.9f,
    .ft1 = 2.0f, .depth_marks = true};
constexpr section_map stage1_map2{
    .spc = MAP_DEPTH, .w = 16, .h = 32, .fmf = "data\\map\\map_01_02.fmf", .depth = 1.0f,
    .with_tail5 = true, .scene_sheet = 9, .scene_sheet_layout = &map_st_01_02_sheet, .bright = 0.9f,
    .ft1 = 2.0f, .depth_marks = true};

// fast equals cruise, so the scroll's target stays 1.5 through the whole section. map_once keeps
// the map from being created again at CNT 30 once FF2 is set.
constexpr map_section_phase stage1_first{
    .fast = 1.5f, .cruise = 1.5f, .ease_always = true, .width = 448.0f, .width_step = 4.0f,
    .map_frame = 30, .map_once = true, .section = 0, .slot = 0, .end_y = 1408.0f,
    .map = stage1_map1};
constexpr map_section_phase stage1_second{
    .fast = 1.0f, .cruise = 1.0f, .ease_always = true, .width = 448.0f, .width_step = 4.0f,
    .fade_in = true, .map_frame = 30, .map_once = true, .section = 2, .slot = 1, .end_y = 1152.0f,
    .map = stage1_map2};

// The mid-boss and the boss both use sheet entry 3. The mid-boss phase releases that entry when it
// falls, and spawn_boss loads it again.
constexpr boss_def stage1_midboss{
    .spc = TK_ST_01_MIDBOSS, .sheet_index = 3, .sheet = &teki_st_01_midboss_sheet, .depth = -256.0f,
    .jitter_sign = 1.0f, .x = 0.0f, .y = 616.0f};
constexpr midboss_phase stage1_midboss_phase{
    .speed = 1.4f, .width = 384.0f, .boss = &stage1_midboss, .released_sheet = 3,
    .second_map_y = -3184.0f};
constexpr boss_def stage1_boss{
    .spc = TK_ST_01_BOSS, .sheet_index = 3, .sheet = &teki_st_01_boss_sheet, .depth = -64.0f,
    .jitter_sign = 1.0f, .x = 0.0f, .y = 616.0f};

// CNT counts the frames of this phase. At step 0.08 the scroll needs a few dozen frames to settle
// on 1.0.
void stage1_boss_fight(object_scene& s) {
  s.CNT += 1;
  ease_speed(s, 1.0f, 0.08f);
  apply_scroll(s);
  // The width eases only on frames 241 to 719: from 448 at 4 a frame it reaches 384 in 16 frames.
  if (s.CNT > 240 && s.CNT < 720) ease_width(s, 384.0f, 4.0f);
  if (s.CNT == 180) spawn_boss(s, stage1_boss, 3);
  // finish_stage moves MODE to 97 or 98. run_end_phases then picks that phase up in the same
  // frame.
  if (boss_in_grave(s)) finish_stage(s);
}

// Rows follow MODE order 0 to 5. A phase that ends with MODE + 1 therefore lets the next row run
// its first frame at once.
constexpr stage_phase_step stage1_phases[] = {
    {PHASE_FIRST_MAP, [](object_scene& s) { run_map_section(s, stage1_first, nullptr); }},
    {PHASE_TO_MIDBOSS, [](object_scene& s) { run_transit(s, caution_st_01_01_sheet, 0); }},
    {PHASE_MIDBOSS, [](object_scene& s) { run_midboss_phase(s, stage1_midboss_phase); }},
    {PHASE_SECOND_MAP, [](object_scene& s) { run_map_section(s, stage1_second, nullptr); }},
    {PHASE_TO_BOSS, [](object_scene& s) { run_transit(s, caution_st_01_02_sheet, 1); }},
    {PHASE_BOSS, stage1_boss_fight},
};

void stage_01(object_scene& s) {
  // There is no return after set-up. Once begin_stage_setup has made the scene LIVE, the same
  // frame goes on into the phases.
  if (s.STATE == SET) {
    begin_stage_setup(s, stage1_setup);
    load_scene_sheet(s, 11, bg_st_01_01_sheet);
    load_scene_sheet(s, 12, bg_st_01_02_sheet);
    // Both layers read entries 11 and 12, so those must be loaded first. With tail5 at 640 the
    // layers sit at 643 and 642.
    build_background_layer(s, 1024.0f, 1, 1024.0f, s.tail5 + 3.0f, 1.0f, 11, 3);
    build_background_layer(s, 1024.0f, 1, 1024.0f, s.tail5 + 2.0f, 1.0f, 12, 4);
    finish_stage_setup(s, stage1_setup);
  }
  if (s.STATE != LIVE) return;
  // With factor 1 and base 1, the gauge gains (a + b) + 8 L + 10 H + 1 each frame, whether or not
  // the player is live.
  add_rank_gauge(s, 1, 1, false);

  run_phases(s, stage1_phases);
  // In phase 98 the scroll eases to 16 and keeps moving; maps[0] and maps[1] are left alive.
  run_end_phases(s, true, false);
}

}  // namespace

// Registering SPC 1 a second time with another script stops debug builds.
void register_stage_01_script() { register_scene_script(SCENE_STAGE_01, stage_01); }
