// The script of stage 2: the first map, the mid-boss, the second map and the boss, whose
// fight turns the scroll round.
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

constexpr stage_setup stage2_setup{
    2, 1, 640.0f, 16, "sound\\qv_01_st_02.ogg",
    {{-3184.0f, 0, 0}, {0.0f, 1, 108}, {-3184.0f, 3, 176}, {0.0f, 4, 200}}};

constexpr section_map stage2_map1{MAP_DEPTH, 32, 32, "data\\map\\map_02_01.fmf", 1.0f, true, -1,
                                  nullptr, &map_st_02_01_sheet, true, 0.7f, 2.0f, false};
constexpr section_map stage2_map2{MAP_DEPTH, 32, 32, "data\\map\\map_02_02.fmf", 1.0f, true, -1,
                                  nullptr, &map_st_02_02_sheet, true, 0.7f, 2.0f, false};

constexpr map_section_phase stage2_first{12.0f, 1.0f, false, 1024.0f, 4.0f, false, 120, false,
                                         0, 0, 1408.0f, stage2_map1};
constexpr map_section_phase stage2_second{12.0f, 1.0f, false, 768.0f, 4.0f, true, 120, false,
                                          2, 1, 1280.0f, stage2_map2};

constexpr boss_def stage2_midboss{42, 3, &teki_st_02_midboss_sheet, -16.0f, -1.0f, 0.0f, -1024.0f, true};
constexpr midboss_phase stage2_midboss_phase{32.0f, 1024.0f, true, &stage2_midboss, -1, -3184.0f};
constexpr boss_def stage2_boss{45, 4, &teki_st_02_boss_sheet, -16.0f, -1.0f, 0.0f, -1024.0f, true};

void stage_02(object_scene& s) {
  if (s.STATE == SET) {
    begin_stage_setup(s, stage2_setup);
    s.FT1 = s.FT2 = s.FT3 = 0.0f;
    s.FF3 = 0;
    load_scene_sheet(s, 0, teki_st_02_01_sheet);
    load_scene_sheet(s, 8, bg_st_02_sheet);
    build_background_layer(s, 1024.0f, 2, 1024.0f, s.tail5 + 2.0f, 0.6f, 8, 5);
    finish_stage_setup(s, stage2_setup);
  }
  if (s.STATE != LIVE) return;
  add_rank_gauge(s, 2, 4, true);

  if (s.MODE == PHASE_FIRST_MAP) run_map_section(s, stage2_first, nullptr);
  if (s.MODE == PHASE_TO_MIDBOSS) run_transit(s, caution_st_02_01_sheet, 0);
  if (s.MODE == PHASE_MIDBOSS) run_midboss_phase(s, stage2_midboss_phase);
  if (s.MODE == PHASE_SECOND_MAP) run_map_section(s, stage2_second, nullptr);
  if (s.MODE == PHASE_TO_BOSS) run_transit(s, caution_st_02_02_sheet, 1);
  if (s.MODE == PHASE_BOSS) {
    s.CNT += 1;
    // Late in the fight the scroll turns round.
    ease_speed(s, s.CNT < 1020 ? 2.0f : -2.0f, 0.1f);
    apply_scroll(s);
    if (s.CNT > 240 && s.CNT < 720) ease_width(s, 1024.0f, 4.0f);
    if (s.CNT == 60) spawn_boss(s, stage2_boss, 3);
    if (boss_in_grave(s)) finish_stage(s);
  }
  run_end_phases(s, true, false);
}

}  // namespace

void register_stage_02_script() { register_scene_script(SCENE_STAGE_02, stage_02); }
