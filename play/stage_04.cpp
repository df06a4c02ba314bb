// The script of stage 4: the high first map above the clouds, the mid-boss, the second map
// nearer the ground and the boss.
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

// Stage 4 starts far above its ground: only the first map and the clouds are near until the
// second map lowers the depth base.
constexpr float STAGE4_HIGH_BASE = 15000.0f;
// The second map's base. stage4_second_map writes it into tail5 on every one of its frames.
constexpr float STAGE4_LOW_BASE = 256.0f;
// The boss's base. stage4_boss_fight writes it into tail5 every frame, so the boss and its layers
// sit at 640, not 256.
constexpr float STAGE4_BOSS_BASE = 640.0f;

// tail5 starts at 15000, so any layer placed with with_tail5 during the first map lies far off.
// Area 2 starts the second map at -3712.
constexpr stage_setup stage4_setup{
    .stage = 4, .screen_efx_on = 0, .tail5 = STAGE4_HIGH_BASE, .sheet_slots = 16,
    .music = "sound\\qv_01_st_04.ogg",
    .starts = {{-2560.0f, 0, 0}, {0.0f, 1, 128}, {-3712.0f, 3, 144}, {0.0f, 4, 160}}};

// Without with_tail5 this map ignores the high base: its depth is screen_depth + 17.
constexpr section_map stage4_map1{
    .spc = MAP_WALLS, .w = 32, .h = 64, .fmf = "data\\map\\map_04_01.fmf", .depth = 17.0f,
    .scene_sheet = -1, .own_picture = &map_st_04_01_sheet, .own_list = true, .bright = 0.9f,
    .ft1 = 0.0f};
// With with_tail5 this map sits at screen_depth + 1 + tail5, which is 257 once the second map has
// lowered the base.
constexpr section_map stage4_map2{
    .spc = MAP_DEPTH, .w = 16, .h = 64, .fmf = "data\\map\\map_04_02.fmf", .depth = 1.0f,
    .with_tail5 = true, .scene_sheet = -1, .own_picture = &map_st_04_02_sheet, .own_list = true,
    .bright = 0.9f, .ft1 = 0.0f};

// The scroll aims at 12 through CNT 119, then cruises at 1.2.
constexpr map_section_phase stage4_first{
    .fast = 12.0f, .cruise = 1.2f, .ease_always = true, .width = 832.0f, .width_step = 4.0f,
    .map_frame = 120, .section = 0, .slot = 0, .end_y = 1792.0f, .map = stage4_map1};

constexpr boss_def stage4_midboss{
    .spc = TK_ST_04_MIDBOSS, .sheet_index = 3, .sheet = &teki_st_04_midboss_sheet, .depth = -64.0f,
    .jitter_sign = 1.0f, .x = 0.0f, .y = 616.0f};
// Entry 3 is released when the mid-boss falls. stage4_boss then loads teki_st_03_boss_sheet into
// it.
constexpr midboss_phase stage4_midboss_phase{
    .speed = 1.4f, .width = 768.0f, .music_fade_in = true, .boss = &stage4_midboss,
    .released_sheet = 3, .second_map_y = -3968.0f};
constexpr boss_def stage4_boss{
    .spc = TK_ST_04_BOSS, .sheet_index = 3, .sheet = &teki_st_03_boss_sheet, .depth = -64.0f,
    .jitter_sign = 1.0f, .x = 0.0f, .y = 616.0f};

// The second map: a quick run in that settles to a slow cruise.
void stage4_second_map(object_scene& s) {
  game_main& play = *s.parent;
  s.tail5 = STAGE4_LOW_BASE;
  s.CNT += 1;
  if (s.CNT == 30) play.hud_hold = 0;
  // Through CNT 119 the target is 8 at 0.3 a frame, and from 120 to 479 it is 1.5 at 0.5. From CNT
  // 480 on, the speed is left where it is.
  if (s.CNT < 480) ease_speed(s, s.CNT <= 119 ? 8.0f : 1.5f, s.CNT <= 119 ? 0.3f : 0.5f);
  apply_scroll(s);
  if (s.CNT < 480) {
    ease_width(s, 384.0f, 4.0f);
    music_fade_in(s);
  }
  if (s.CNT == 120) {
    // The map uses map_start_y, which comes from begin_second_map (-3968) or, for an Area 2 start,
    // from set-up (-3712).
    create_section_map(s, stage4_map2, 1, s.map_start_y);
    s.FF2 = 1;
    start_section(s, 2);
  }
  const object_chr* map = s.maps.size() > 1 ? s.maps[1].get() : nullptr;
  // The section ends once maps[1] passes Y 2304. end_map_section then moves MODE to 4, the transit
  // to the boss.
  if (map != nullptr && map->Y > 2304.0f) end_map_section(s);
}

void stage4_to_midboss(object_scene& s) {
  // This is only true on the transit's last frame, so FF2 and FT2 are cleared once, just as the
  // mid-boss phase begins.
  if (run_transit(s, caution_st_04_01_sheet, 1)) {
    s.FF2 = 0;
    s.FT2 = 0.0f;
  }
}

void stage4_boss_fight(object_scene& s) {
  s.tail5 = STAGE4_BOSS_BASE;
  s.CNT += 1;
  ease_speed(s, 1.0f, 0.08f);
  apply_scroll(s);
  if (s.CNT > 240 && s.CNT < 720) ease_width(s, 768.0f, 4.0f);
  // The boss comes at CNT 6, section 3.
  if (s.CNT == 6) spawn_boss(s, stage4_boss, 3);
  if (boss_in_grave(s)) finish_stage(s);
}

constexpr stage_phase_step stage4_phases[] = {
    {PHASE_FIRST_MAP, [](object_scene& s) { run_map_section(s, stage4_first, nullptr); }},
    {PHASE_TO_MIDBOSS, stage4_to_midboss},
    {PHASE_MIDBOSS, [](object_scene& s) { run_midboss_phase(s, stage4_midboss_phase); }},
    {PHASE_SECOND_MAP, stage4_second_map},
    {PHASE_TO_BOSS, [](object_scene& s) { run_transit(s, caution_st_04_02_sheet, 1); }},
    {PHASE_BOSS, stage4_boss_fight},
};

void stage_04(object_scene& s) {
  game_main& play = *s.parent;
  if (s.STATE == SET) {
    begin_stage_setup(s, stage4_setup);
    load_scene_sheet(s, 0, teki_st_04_01_sheet);
    load_scene_sheet(s, 8, bg_st_03_03_sheet);
    load_scene_sheet(s, 10, bg_st_04_01_sheet);
    // The cloud field comes after entries 0, 8 and 10 are loaded and before finish_stage_setup.
    spawn_cloud_field(s);
    finish_stage_setup(s, stage4_setup);
  }
  if (s.STATE != LIVE) return;
  // Factor 3 and base 12, counted whether or not the player is live.
  add_rank_gauge(s, 3, 12, false);
  // This runs before the phases, so FT1 holds the scroll speed that the previous frame left.
  s.FT1 = play.scroll_speed;

  run_phases(s, stage4_phases);
  // In phase 98 the scroll eases to 16, and the maps are left alive.
  run_end_phases(s, true, false);
}

}  // namespace

// Registers stage 4's script under SPC 4.
void register_stage_04_script() { register_scene_script(SCENE_STAGE_04, stage_04); }
