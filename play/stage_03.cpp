// The script of stage 3: the cloud flight, the mid-boss, the change of sky to the ground,
// the second map, and the boss arena (the arena itself is the boss).
#include <cmath>

#include "core/game_loop.h"
#include "core/math.h"
#include "core/object_classes.h"
#include "core/sound.h"
#include "enemies/enemy_kinds.h"
#include "objects/scenery_kinds.h"
#include "play/background.h"
#include "play_state/game_main.h"
#include "play_state/map.h"
#include "play/progress.h"
#include "play/stage.h"

namespace {

using namespace cells;

// MODE 6 lies past PHASE_BOSS. Only the mid-boss fight sets it, and it ends by handing MODE 3 back
// through begin_second_map.
constexpr int STAGE3_SKY_CHANGE = 6;

// Area 2 starts at -3584, the same Y stage3_descent gives begin_second_map. screen_efx_on starts
// at 0.
constexpr stage_setup stage3_setup{
    .stage = 3, .screen_efx_on = 0, .tail5 = 640.0f, .sheet_slots = 16,
    .music = "sound\\qv_01_st_03.ogg",
    .starts = {{-3456.0f, 0, 0}, {0.0f, 1, 128}, {-3584.0f, 3, 144}, {0.0f, 4, 160}}};

// own_list without own_picture gives the first map an empty one-entry plist3.
constexpr section_map stage3_map1{
    .spc = MAP_DEPTH, .w = 16, .h = 32, .fmf = "data\\map\\map_03_01.fmf", .depth = 1.0f,
    .with_tail5 = true, .scene_sheet = -1, .own_list = true, .bright = 0.9f, .ft1 = 2.0f};
constexpr section_map stage3_map2{
    .spc = MAP_DEPTH, .w = 32, .h = 32, .fmf = "data\\map\\map_03_02.fmf", .depth = 1.0f,
    .with_tail5 = true, .scene_sheet = -1, .own_picture = &map_st_03_02_sheet, .own_list = true,
    .bright = 0.7f, .ft1 = 2.0f};
// Without with_tail5 the walls' depth is screen_depth + 1 only. Entry 3 holds no layout here:
// stage3_build_arena loads it before creating this map.
constexpr section_map stage3_arena_walls{
    .spc = MAP_WALLS, .w = 32, .h = 16, .fmf = "data\\map\\map_04_boss.fmf", .depth = 1.0f,
    .scene_sheet = 3, .own_list = true, .bright = 1.0f, .ft1 = 0.0f};
// The floor draws entry 7, which stage3_build_arena also loads first.
constexpr section_map stage3_arena_floor{
    .spc = MAP_DEPTH, .w = 16, .h = 16, .fmf = "data\\map\\map_04_boss_floor.fmf", .depth = 1.0f,
    .with_tail5 = true, .scene_sheet = 7, .bright = 0.5f, .ft1 = 0.0f};

constexpr map_section_phase stage3_first{
    .fast = 12.0f, .cruise = 1.0f, .ease_always = true, .width = 640.0f, .width_step = 4.0f,
    .map_frame = 120, .section = 0, .slot = 0, .end_y = 1408.0f, .map = stage3_map1};
// The width step is 1, so widening to 768 takes a quarter as many frames per unit as a step of 4.
constexpr map_section_phase stage3_second{
    .fast = 12.0f, .cruise = 1.0f, .ease_always = true, .width = 768.0f, .width_step = 1.0f,
    .fade_in = true, .map_frame = 120, .section = 2, .slot = 1, .end_y = 1536.0f,
    .map = stage3_map2};

constexpr boss_def stage3_midboss{
    .spc = TK_ST_03_MIDBOSS, .sheet_index = 3, .sheet = &teki_st_03_midboss_sheet, .depth = -256.0f,
    .jitter_sign = 1.0f, .x = 8.0f, .y = 872.0f};

// Called at set-up for a start in Area 2 or 3; otherwise the descent calls it at its CNT 180.
// Entries 13 and 14 must be loaded before the layers read them.
void stage3_ground_layers(object_scene& s) {
  load_scene_sheet(s, 13, bg_st_03_ground_02_sheet);
  load_scene_sheet(s, 14, bg_st_03_ground_01_sheet);
  build_background_layer(s, 1024.0f, 2, 1024.0f, s.tail5 + 256.0f, 0.7f, 13, 5);
  build_background_layer(s, 1024.0f, 2, 1024.0f, s.tail5 + 1024.0f, 0.4f, 14, 5);
}

// This builds 8 depth columns (c) × 8 rows (i) × 2 sides (k), 128 pieces in all, at X -1500 and
// +1500.
void stage3_cloud_grid(object_scene& s) {
  for (int c = 0; c < 8; ++c) {
    const int o = 11 * c, b = 3 * c;
    for (int i = 0; i < 8; ++i) {
      for (int k = 0; k < 2; ++k) {
        cloud_piece p{};
        p.scale = 4.0f;
        p.near_z = 0.0f;
        p.far_z = 10000.0f;
        // c = 7 gives screen_depth + about 10000, the same as far_z. The 0.001 × k keeps the two
        // sides of a pair at different depths.
        p.z = screen_depth + 1428.5714f * static_cast<float>(c) + 0.001f * static_cast<float>(k);
        p.x = k == 0 ? -1500.0f : 1500.0f;
        // Each column's offset comes from o and b. For example, c = 1 gives (11 + 3) × 200 = 2800,
        // c = 2 gives (22 % 13 + 6) × 200 = 3000, and c = 0 gives 0. Each row adds 4096, and the
        // right side adds 500 more.
        p.y = static_cast<float>(((o % 13) + (b % 7)) * 200 + 4096 * i + 500 * k);
        p.sheet_index = 10;
        p.sheet_row = 0;
        p.ilist[0] = 2;
        p.ilist[1] = 8;
        p.ilist[3] = 3;
        p.draw_w1 = 2.0f;
        p.draw_h1 = 8.0f;
        spawn_cloud_piece(s, p);
      }
    }
  }
}

void stage3_sky_change(object_scene& s) {
  game_main& play = *s.parent;
  load_scene_sheet(s, 11, bg_st_03_02_01_sheet);
  load_scene_sheet(s, 12, bg_st_03_02_02_sheet);
  const float z = screen_depth - 256.0f;
  // p scales every panel by its depth. The panels then stack upward at Y = -1024 p (i = 0) through
  // -8192 p (i = 7).
  const float p = (z - 1000.0f) / (360.0f * view_focal);
  for (int i = 0; i < 8; ++i) {
    object_main* panel = play.create_main(EFX, EFX_ST_03_BG_02);
    // A panel the pool cannot give is skipped, so fewer than eight may be made.
    if (panel == nullptr) continue;
    panel->FT8 = 10000.0f;
    panel->link = obj_link(&s);
    panel->target = obj_link(&s);
    panel->link0 = s.link0;
    panel->Z = z;
    panel->X = 0.0f;
    panel->PROJ = p;
    panel->Y = -static_cast<float>((i + 1) * 1024) * p;
    // Only the first panel draws entry 11; the other seven draw entry 12.
    panel->sheet = scene_sheet(s, i == 0 ? 11 : 12);
    panel->sheet_row = 0;
    panel->ilist2 = {1, 8, 1, 4};
    // Both lists are sized to six zeros before their first two entries are set.
    panel->draw_x.assign(6, 0.0f);
    panel->draw_y.assign(6, 0.0f);
    panel->draw_x[0] = 1024.0f;
    panel->draw_y[0] = 1024.0f;
    panel->draw_x[1] = 1.0f;
    panel->draw_y[1] = 8.0f;
  }
}

// Clouds drift in depth while the first map is still coming in.
void stage3_first_extra(object_scene& s) {
  // ZV is steered only while map 0 exists and its Y is below 1024. In each 600-frame cycle, CNT %
  // 600 from 450 to 599 aims at 32 and the rest aims at -64; CNT 460, for example, aims at 32.
  // Otherwise ZV eases back to 0.
  float t = 0.0f;
  // This check keeps the first frames, before run_map_section has made the map, from reading an
  // empty list.
  const object_chr* map = s.maps.empty() ? nullptr : s.maps[0].get();
  if (map != nullptr && map->Y < 1024.0f) t = (s.CNT % 600 >= 450) ? 32.0f : -64.0f;
  ease_toward(s.ZV, t, 1.0f);
  ease_toward(s.FT1, 96.0f, 1.0f);
}

void stage3_second_extra(object_scene& s) {
  game_main& play = *s.parent;
  if (s.CNT == 30) {
    play.screen_efx_on = 0;
    // tail5 is put back to the set-up value of 640 at CNT 30 of the second map.
    s.tail5 = 640.0f;
  }
  if (s.CNT < 480) play.screen_efx_on = 1;
}

void stage3_build_arena(object_scene& s) {
  game_main& play = *s.parent;
  load_scene_sheet(s, 3, map_st_04_boss_01_sheet);
  load_scene_sheet(s, 4, map_st_04_boss_02_sheet);
  load_scene_sheet(s, 5, map_st_04_boss_03_sheet);
  load_scene_sheet(s, 6, teki_st_04_boss_sheet);
  load_scene_sheet(s, 7, map_st_04_boss_floor_sheet);
  // The maps and walls are placed at -1384. FT2 restarts from there because stage3_arena has moved
  // it each frame since CNT 6.
  s.FT2 = -1384.0f;
  create_section_map(s, stage3_arena_walls, 0, s.FT2);
  create_section_map(s, stage3_arena_floor, 1, s.FT2);
  for (int n = 0; n < 16; ++n) {
    object_main* wall = play.create_main(EFX, EFX_ST_04_BOSS_WALL);
    if (wall == nullptr) continue;
    // Each wall stands 40 behind the last. With tail5 at 320, wall 0 is at screen_depth + 320 and
    // wall 15 at screen_depth - 280.
    wall->Z = s.tail5 + screen_depth - 40.0f * static_cast<float>(n);
    wall->Y = s.FT2;
    // Walls 0 to 3 draw entry 4, walls 4 to 13 entry 3, and walls 14 and 15 entry 5 at half alpha.
    wall->sheet = scene_sheet(s, n <= 3 ? 4 : (n <= 13 ? 3 : 5));
    if (n >= 14) wall->alpha = 0.5f;
    wall->sheet_row = 0;
    wall->link0 = obj_link(&s);
    wall->link = obj_link(&s);
    wall->target = obj_link(&s);
    wall->bright = 1.0f;
  }
  s.FF2 = 1;
  start_section(s, 3);
}

// The stage-3 boss is the arena itself: its parts raise FF3 as they fall.
void stage3_arena(object_scene& s) {
  game_main& play = *s.parent;
  s.CNT += 1;
  if (s.CNT == 6) {
    play.screen_efx_on = 1;
    s.tail5 = 320.0f;
    s.FT2 = -1384.0f;
    s.FF3 = 0;
    s.FF4 = 0;
  }
  // This works as a spring that carries FT2 toward 0. While FT2 is negative, the speed grows by at
  // most 0.08 a frame. Within 192 of 0 it loses 3% a frame, so the arena settles rather than
  // swinging past. From -1384, for example, the first frames add 0.08 each.
  play.scroll_speed = play.scroll_speed + clamp_f(-0.08f, 0.0f - s.FT2, 0.08f);
  if (fabs_f(s.FT2) < 192.0f) play.scroll_speed = play.scroll_speed * 0.97f;
  apply_scroll(s);
  s.FT2 = s.FT2 + play.scroll_speed;
  if (s.CNT < 300) ease_width(s, 416.0f, 4.0f);
  // CNT 300 eases neither way. From 301 the width widens to 672 at 1 a frame.
  if (s.CNT >= 301 && s.CNT <= 719) ease_width(s, 672.0f, 1.0f);
  if (s.CNT == 120) stage3_build_arena(s);

  // FF3 must equal exactly 2, and FF4 being 0 makes this run once. FF4 is reset at set-up and at
  // CNT 6.
  if (s.FF3 == 2 && s.FF4 == 0) {
    s.FF4 = 1;
    play.guard_timer = 480;
    if (play.player != nullptr) play.player->hit_flags = 0;
    object_main* shield = play.create_main(FRIEND, FR_SHIELD);
    if (shield != nullptr) {
      shield->X = s.X;
      shield->Y = s.Y;
      shield->Z = s.Z - 0.1f;
      shield->link = obj_link(play.player);
    }
  }
  // FF4 becomes 2 on the first frame. The music fades until FF4 reaches 120, the clear music
  // starts at 126, and finish_stage comes at 361, the 360th frame counted from the one FF3 reached
  // 2.
  if (s.FF4 > 0) {
    s.FF4 += 1;
    sound_clip* music = play.context != nullptr ? &play.context->music : nullptr;
    if (s.FF4 < 120 && music != nullptr) fade_sound_clip(*music, 1.0f / 180.0f);
    if (s.FF4 == 126 && music != nullptr) {
      load_sound_clip(*music, CLEAR_MUSIC, 1.0f);
      play_bgm(*music, 0, 1.0f, -1);
    }
    if (s.FF4 > 360) finish_stage(s);
  }
}

// The mid-boss: the scroll races while its wreck falls; once it is gone the sky changes
// before the second map.
void stage3_midboss_fight(object_scene& s) {
  s.CNT += 1;
  const object_main* mid = current_boss(s);
  // falling needs the mid-boss in DEATH with FF5 above 2. The scroll then races toward 128,
  // gaining 0.2 a frame.
  const bool falling = mid != nullptr && mid->STATE == DEATH && mid->FF5 > 2;
  ease_speed(s, falling ? 128.0f : 1.4f, 0.2f);
  apply_scroll(s);
  if (s.CNT < 480) ease_width(s, 288.0f, 4.0f);
  ease_toward(s.FT1, 64.0f, 0.1f);
  if (s.CNT == 6) spawn_boss(s, stage3_midboss, 1);
  // The phase clears plist1[0] and the scene's motion and moves to MODE 6. Because that row is
  // last in the table, the descent runs its CNT 1 in this same frame.
  if (boss_in_grave(s)) {
    s.plist1[0] = work_value(nullptr);
    s.CNT = 0;
    s.X = 0.0f;
    s.Y = 0.0f;
    s.XV = 0.0f;
    s.FF2 = 0;
    s.MODE = STAGE3_SKY_CHANGE;
    record_section_clear(s);
  }
}

// From the clouds down to the ground: the new sky, then the ground layers, then the second map.
void stage3_descent(object_scene& s) {
  s.CNT += 1;
  ease_speed(s, 12.0f, 0.2f);
  apply_scroll(s);
  ease_width(s, 320.0f, 2.0f);
  // The new sky comes at CNT 60. scene_signal is 3 for CNT 120 only and 4 for CNT 180 only, each
  // cleared on the next frame.
  if (s.CNT == 60) stage3_sky_change(s);
  if (s.CNT == 120) s.scene_signal = 3;
  if (s.CNT == 121) s.scene_signal = 0;
  if (s.CNT == 180) {
    s.scene_signal = 4;
    stage3_ground_layers(s);
  }
  if (s.CNT == 181) s.scene_signal = 0;
  // From CNT 361 this calls begin_second_map, which sets MODE 3. That row lies earlier in the
  // table, so the second map first runs next frame.
  if (s.CNT > 360) {
    s.X = 0.0f;
    s.XV = 0.0f;
    begin_second_map(s, -3584.0f);
  }
}

void stage3_to_boss(object_scene& s) {
  // run_transit is true only on its last frame, so FT1 is set to -32 once, just as the boss phase
  // begins.
  if (run_transit(s, caution_st_03_02_sheet, 1)) s.FT1 = -32.0f;
}

// The sky change runs last, so the mid-boss's fall hands over to it in the same frame.
constexpr stage_phase_step stage3_phases[] = {
    {PHASE_FIRST_MAP,
     [](object_scene& s) { run_map_section(s, stage3_first, stage3_first_extra); }},
    {PHASE_TO_MIDBOSS, [](object_scene& s) { run_transit(s, caution_st_01_01_sheet, 0); }},
    {PHASE_MIDBOSS, stage3_midboss_fight},
    {PHASE_SECOND_MAP,
     [](object_scene& s) { run_map_section(s, stage3_second, stage3_second_extra); }},
    {PHASE_TO_BOSS, stage3_to_boss},
    {PHASE_BOSS, stage3_arena},
    {STAGE3_SKY_CHANGE, stage3_descent},
};

void stage_03(object_scene& s) {
  if (s.STATE == SET) {
    begin_stage_setup(s, stage3_setup);
    load_scene_sheet(s, 0, teki_st_03_01_sheet);
    load_scene_sheet(s, 10, bg_st_03_01_sheet);
    // A start at Area 2 or 3 skips the descent, so the ground layers are built here; other starts
    // get the cloud grid.
    if (s.Area == 2 || s.Area == 3) {
      stage3_ground_layers(s);
    } else {
      stage3_cloud_grid(s);
    }
    finish_stage_setup(s, stage3_setup);
    // Set after finish_stage_setup, so it overrides whatever set-up left. 64 is also the mid-boss
    // phase's easing target for FT1.
    s.FT1 = 64.0f;
    s.FF4 = 0;
  }
  if (s.STATE != LIVE) return;
  // Factor 3 and base 8, counted whether or not the player is live.
  add_rank_gauge(s, 3, 8, false);

  run_phases(s, stage3_phases);
  // In phase 98 the scroll is not moved, and maps[0] and maps[1] are set to DEATH.
  run_end_phases(s, false, true);
}

}  // namespace

// Registers stage 3's script under SPC 3.
void register_stage_03_script() { register_scene_script(SCENE_STAGE_03, stage_03); }
