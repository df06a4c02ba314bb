// The script of stage 2: the first map, the mid-boss, the second map and the boss, whose
// fight turns the scroll round.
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

// These are the same four starts as stage 1. Area 2's -3184 matches
// stage2_midboss_phase.second_map_y.
constexpr stage_setup stage2_setup{
    .stage = 2, .screen_efx_on = 1, .tail5 = 640.0f, .sheet_slots = 16,
    .music = "sound\\qv_01_st_02.ogg",
    .starts = {{-3184.0f, 0, 0}, {0.0f, 1, 108}, {-3184.0f, 3, 176}, {0.0f, 4, 200}}};

// There is no scene sheet (-1). The map's own picture goes into its own one-entry plist3[0].
constexpr section_map stage2_map1{
    .spc = MAP_DEPTH, .w = 32, .h = 32, .fmf = "data\\map\\map_02_01.fmf", .depth = 1.0f,
    .with_tail5 = true, .scene_sheet = -1, .own_picture = &map_st_02_01_sheet, .own_list = true,
    .bright = 0.7f, .ft1 = 2.0f};
constexpr section_map stage2_map2{
    .spc = MAP_DEPTH, .w = 32, .h = 32, .fmf = "data\\map\\map_02_02.fmf", .depth = 1.0f,
    .with_tail5 = true, .scene_sheet = -1, .own_picture = &map_st_02_02_sheet, .own_list = true,
    .bright = 0.7f, .ft1 = 2.0f};

// The target is 12 while CNT <= 119 and 1 from CNT 120 on. The map is created at CNT 120 and
// reaches 1024 wide at 4 a frame.
constexpr map_section_phase stage2_first{
    .fast = 12.0f, .cruise = 1.0f, .width = 1024.0f, .width_step = 4.0f, .map_frame = 120,
    .section = 0, .slot = 0, .end_y = 1408.0f, .map = stage2_map1};
constexpr map_section_phase stage2_second{
    .fast = 12.0f, .cruise = 1.0f, .width = 768.0f, .width_step = 4.0f, .fade_in = true,
    .map_frame = 120, .section = 2, .slot = 1, .end_y = 1280.0f, .map = stage2_map2};

// The mid-boss starts at Y -1024 with its jitter subtracted (jitter_sign -1), rather than at 616
// as in stage 1.
constexpr boss_def stage2_midboss{
    .spc = TK_ST_02_MIDBOSS, .sheet_index = 3, .sheet = &teki_st_02_midboss_sheet, .depth = -16.0f,
    .jitter_sign = -1.0f, .x = 0.0f, .y = -1024.0f, .clear_link2 = true};
// The mid-boss fight scrolls toward 32, and the music fades in while the width eases. With
// released_sheet -1, entry 3 keeps the mid-boss sheet after it falls.
constexpr midboss_phase stage2_midboss_phase{
    .speed = 32.0f, .width = 1024.0f, .music_fade_in = true, .boss = &stage2_midboss,
    .released_sheet = -1, .second_map_y = -3184.0f};
// The boss takes entry 4, so it does not overwrite the mid-boss's entry 3.
constexpr boss_def stage2_boss{
    .spc = TK_ST_02_BOSS, .sheet_index = 4, .sheet = &teki_st_02_boss_sheet, .depth = -16.0f,
    .jitter_sign = -1.0f, .x = 0.0f, .y = -1024.0f, .clear_link2 = true};

void stage2_boss_fight(object_scene& s) {
  s.CNT += 1;
  // Late in the fight the scroll turns round.
  ease_speed(s, s.CNT < 1020 ? 2.0f : -2.0f, 0.1f);
  apply_scroll(s);
  if (s.CNT > 240 && s.CNT < 720) ease_width(s, 1024.0f, 4.0f);
  // The boss comes at CNT 60, far sooner than stage 1's 180.
  if (s.CNT == 60) spawn_boss(s, stage2_boss, 3);
  if (boss_in_grave(s)) finish_stage(s);
}

constexpr stage_phase_step stage2_phases[] = {
    {PHASE_FIRST_MAP, [](object_scene& s) { run_map_section(s, stage2_first, nullptr); }},
    {PHASE_TO_MIDBOSS, [](object_scene& s) { run_transit(s, caution_st_02_01_sheet, 0); }},
    {PHASE_MIDBOSS, [](object_scene& s) { run_midboss_phase(s, stage2_midboss_phase); }},
    {PHASE_SECOND_MAP, [](object_scene& s) { run_map_section(s, stage2_second, nullptr); }},
    {PHASE_TO_BOSS, [](object_scene& s) { run_transit(s, caution_st_02_02_sheet, 1); }},
    {PHASE_BOSS, stage2_boss_fight},
};

void stage_02(object_scene& s) {
  if (s.STATE == SET) {
    begin_stage_setup(s, stage2_setup);
    // These are zeroed after begin_stage_setup and before finish_stage_setup, so stage 2 starts
    // with them cleared.
    s.FT1 = s.FT2 = s.FT3 = 0.0f;
    s.FF3 = 0;
    load_scene_sheet(s, 0, teki_st_02_01_sheet);
    load_scene_sheet(s, 8, bg_st_02_sheet);
    // The layer reads entry 8, loaded just above, at depth tail5 + 2.
    build_background_layer(s, 1024.0f, 2, 1024.0f, s.tail5 + 2.0f, 0.6f, 8, 5);
    finish_stage_setup(s, stage2_setup);
  }
  if (s.STATE != LIVE) return;
  // Factor 2 and base 4; the gauge only grows while the player is live.
  add_rank_gauge(s, 2, 4, true);

  run_phases(s, stage2_phases);
  run_end_phases(s, true, false);
}

}  // namespace

// Registers stage 2's script under SPC 2.
void register_stage_02_script() { register_scene_script(SCENE_STAGE_02, stage_02); }
