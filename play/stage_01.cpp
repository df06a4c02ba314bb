// The script of stage 1: the first map, the mid-boss, the second map and the boss.
#include <cmath>

#include "core/game_loop.h"
#include "core/math.h"
#include "core/object_classes.h"
#include "core/sound.h"
#include "play/background.h"
#include "play_state/game_main.h"
#include "play_state/map.h"
#include "play/progress.h"
#include "play/stage.h"

namespace {

using namespace cells;

constexpr stage_setup stage1_setup{
    1, 1, 640.0f, 16, "sound\\qv_01_st_01.ogg",
    {{-3184.0f, 0, 0}, {0.0f, 1, 108}, {-3184.0f, 3, 176}, {0.0f, 4, 200}}};

constexpr section_map stage1_map1{MAP_DEPTH, 16, 32, "data\\map\\map_01_01.fmf", 1.0f, true, 8,
                                  &map_st_01_01_sheet, nullptr, false, 0.9f, 2.0f, true};
constexpr section_map stage1_map2{MAP_DEPTH, 16, 32, "data\\map\\map_01_02.fmf", 1.0f, true, 9,
                                  &map_st_01_02_sheet, nullptr, false, 0.9f, 2.0f, true};

constexpr map_section_phase stage1_first{1.5f, 1.5f, true, 448.0f, 4.0f, false, 30, true,
                                         0, 0, 1408.0f, stage1_map1};
constexpr map_section_phase stage1_second{1.0f, 1.0f, true, 448.0f, 4.0f, true, 30, true,
                                          2, 1, 1152.0f, stage1_map2};

constexpr boss_def stage1_midboss{25, 3, &teki_st_01_midboss_sheet, -256.0f, 1.0f, 0.0f, 616.0f, false};
constexpr midboss_phase stage1_midboss_phase{1.4f, 384.0f, false, &stage1_midboss, 3, -3184.0f};
constexpr boss_def stage1_boss{29, 3, &teki_st_01_boss_sheet, -64.0f, 1.0f, 0.0f, 616.0f, false};

void stage_01(object_scene& s) {
  if (s.STATE == SET) {
    begin_stage_setup(s, stage1_setup);
    load_scene_sheet(s, 11, bg_st_01_01_sheet);
    load_scene_sheet(s, 12, bg_st_01_02_sheet);
    build_background_layer(s, 1024.0f, 1, 1024.0f, s.tail5 + 3.0f, 1.0f, 11, 3);
    build_background_layer(s, 1024.0f, 1, 1024.0f, s.tail5 + 2.0f, 1.0f, 12, 4);
    finish_stage_setup(s, stage1_setup);
  }
  if (s.STATE != LIVE) return;
  add_rank_gauge(s, 1, 1, false);

  if (s.MODE == PHASE_FIRST_MAP) run_map_section(s, stage1_first, nullptr);
  if (s.MODE == PHASE_TO_MIDBOSS) run_transit(s, caution_st_01_01_sheet, 0);
  if (s.MODE == PHASE_MIDBOSS) run_midboss_phase(s, stage1_midboss_phase);
  if (s.MODE == PHASE_SECOND_MAP) run_map_section(s, stage1_second, nullptr);
  if (s.MODE == PHASE_TO_BOSS) run_transit(s, caution_st_01_02_sheet, 1);
  if (s.MODE == PHASE_BOSS) {
    s.CNT += 1;
    ease_speed(s, 1.0f, 0.08f);
    apply_scroll(s);
    if (s.CNT > 240 && s.CNT < 720) ease_width(s, 384.0f, 4.0f);
    if (s.CNT == 180) spawn_boss(s, stage1_boss, 3);
    if (boss_in_grave(s)) finish_stage(s);
  }
  run_end_phases(s, true, false);
}

}  // namespace

void register_stage_01_script() { register_scene_script(SCENE_STAGE_01, stage_01); }
