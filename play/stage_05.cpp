// The script of stage 5: the chip-drawn maps, three mid-bosses in turn in the arena, the
// long second map and the boss.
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

// Hit points given to each stage-5 mid-boss; create_stage5_midboss writes it to both hp_max and
// hp, so every mid-boss starts at full health.
constexpr int STAGE_MIDBOSS_HP = 8000;

constexpr float STAGE5_BASE = 640.0f;
// The FT2 distance at which the arena map is placed. stage5_arena_scroll brakes FT2 toward 0, so
// the arena travels 1384 units before it comes to rest.
constexpr float STAGE5_ARENA_START = -1384.0f;

constexpr stage_setup stage5_setup{
    .stage = 5, .screen_efx_on = 1, .tail5 = STAGE5_BASE, .sheet_slots = 16,
    .music = "sound\\qv_01_st_05.ogg",
    .starts = {{-4896.0f, 0, 0}, {0.0f, 1, 128}, {-11040.0f, 3, 144}, {0.0f, 4, 160}}};

constexpr const char* STAGE5_BOSS_MUSIC = "sound\\qv_01_boss_02.ogg";

// Every stage-5 map is drawn from the chip picture.
constexpr section_map stage5_u1{
    .spc = MAP_WALLS, .w = 32, .h = 128, .fmf = "data\\map\\map_05_01_U.fmf", .depth = 1.0f,
    .scene_sheet = -1, .bright = 1.0f, .ft1 = 0.0f};
constexpr section_map stage5_d1{
    .spc = MAP_DEPTH, .w = 32, .h = 64, .fmf = "data\\map\\map_05_01_D.fmf", .depth = 1.0f,
    .with_tail5 = true, .scene_sheet = -1, .bright = 0.3f, .ft1 = 0.0f};
constexpr section_map stage5_arena{
    .spc = MAP_WALLS, .w = 32, .h = 16, .fmf = "data\\map\\map_05_midboss.fmf", .depth = 1.0f,
    .scene_sheet = -1, .bright = 1.0f, .ft1 = 0.0f};
constexpr section_map stage5_u2{
    .spc = MAP_WALLS, .w = 32, .h = 320, .fmf = "data\\map\\map_05_02_U.fmf", .depth = 1.0f,
    .scene_sheet = -1, .bright = 1.0f, .ft1 = 0.0f};

// Builds the map through create_section_map and then switches it to chip drawing: the plain sheet
// is cleared, chip_mode is set and the chip sheet is loaded. If the section map cannot be made,
// null is returned and no chip setup is done.
object_map* create_chip_map(object_scene& s, const section_map& plan, int slot, float y) {
  object_map* m = create_section_map(s, plan, slot, y);
  if (m == nullptr) return nullptr;
  m->proj_mode = 2;
  m->sheet = nullptr;
  m->sheet_row = 0;
  m->chip_mode = 1;
  m->load_chip_sheet();
  return m;
}

// Gives the map object in the scene's maps slot, or null when the slot lies past the end of the
// list, so callers can test a slot before any map has been created.
const object_chr* stage5_scene_map(const object_scene& s, int slot) {
  return slot < static_cast<int>(s.maps.size()) ? s.maps[size_t(slot)].get() : nullptr;
}

// A stage-5 mid-boss: the scene is its owner and stage link; the section stays where the
// first one set it.
object_main* create_stage5_midboss(object_scene& s, int spc, float z, float y, object_map* arena) {
  game_main& play = *s.parent;
  object_main* boss =
      play.create_object_in_pool(play.enemy_pool.data(), play.enemy_pool.count, ENEMY, spc);
  if (boss == nullptr) return nullptr;
  boss->hp_max = STAGE_MIDBOSS_HP;
  boss->hp = STAGE_MIDBOSS_HP;
  boss->link0 = obj_link(&s);
  boss->link = obj_link(&s);
  boss->target = obj_link(&s);
  // Each boss is pulled slightly nearer by its ID so that objects at the same depth do not tie:
  // for example, ID 130 gives 130 % 128 = 2, so Z is z - 0.0002.
  boss->Z = z - static_cast<float>(boss->ID % 128) * 0.0001f;
  boss->X = 0.0f;
  boss->Y = y;
  if (arena != nullptr) {
    boss->link2 = obj_link(arena);
  } else {
    boss->link2.clear();
  }
  // plist1 slot 0 holds the boss being fought. Each phase writes null back there once
  // boss_in_grave reports, before it moves on.
  if (s.plist1.empty()) s.plist1.resize(1);
  s.plist1[0] = work_value(static_cast<object_chr*>(boss));
  return boss;
}

// Counts frames in CNT. The speed eases toward 10 through frame 119 and toward 2 until frame 480.
// At frame 120 both chip maps are placed at map_start_y and section 0 begins.
void stage5_first_maps(object_scene& s) {
  game_main& play = *s.parent;
  s.CNT += 1;
  if (s.CNT == 30) play.hud_hold = 0;
  if (s.CNT < 480) {
    ease_speed(s, s.CNT <= 119 ? 10.0f : 2.0f, 0.2f);
  }
  apply_scroll(s);
  if (s.CNT < 480) ease_width(s, 864.0f, 4.0f);
  if (s.CNT == 120) {
    create_chip_map(s, stage5_u1, 0, s.map_start_y);
    create_chip_map(s, stage5_d1, 1, s.map_start_y);
    s.FF2 = 1;
    start_section(s, 0);
  }
  const object_chr* map = stage5_scene_map(s, 0);
  // Before frame 120, slot 0 may be empty, in which case the check sees null. Once the upper map's
  // Y passes 4096, the section is closed on every such frame.
  if (map != nullptr && map->Y > 4096.0f) {
    end_map_section(s);
    s.FF3 = 0;
    s.FF4 = 0;
  }
}

// After 121 frames the mid-boss phase starts with FF4 at 0, so the fights begin with the first
// mid-boss, and with FT2 cleared.
void stage5_to_midboss(object_scene& s) {
  game_main& play = *s.parent;
  s.CNT += 1;
  if (s.CNT == 30) play.hud_hold = 0;
  ease_speed(s, 8.0f, 0.2f);
  apply_scroll(s);
  music_fade_in(s);
  if (s.CNT > 120) {
    s.CNT = 0;
    s.MODE = PHASE_MIDBOSS;
    s.FF2 = 0;
    s.FF4 = 0;
    s.FT2 = 0.0f;
  }
}

// The arena approach: the scroll brakes so that the arena map comes to rest exactly in view.
void stage5_arena_scroll(object_scene& s) {
  game_main& play = *s.parent;
  // Speed changes by at most 0.3 per frame toward FT2 = 0 and is capped at ±12. For example, from
  // FT2 = -1384 at rest it gains 0.3 each frame. Within 128 units it is damped by 3% per frame,
  // and it snaps to 0 once within 2 units while moving slower than 1.
  float v = clamp_f(-12.0f, play.scroll_speed + clamp_f(-0.3f, 0.0f - s.FT2, 0.3f), 12.0f);
  if (fabs_f(s.FT2) < 128.0f) v *= 0.97f;
  if (fabs_f(s.FT2) < 2.0f && fabs_f(v) < 1.0f) v = 0.0f;
  play.scroll_speed = v;
  apply_scroll(s);
  // FT2 adds up the scroll, so it measures how far the arena map has moved from where it was
  // placed.
  s.FT2 += play.scroll_speed;
}

// Three mid-bosses in turn; FF4 is the one being fought.
void stage5_midbosses(object_scene& s) {
  // The scroll style depends on which mid-boss is active: a slow drift for the first, the braking
  // arena approach for the second, and a steady speed of 6 for the third.
  s.CNT += 1;
  if (s.FF4 == 0) {
    ease_speed(s, 0.5f, 0.08f);
    apply_scroll(s);
  } else if (s.FF4 == 1) {
    stage5_arena_scroll(s);
  } else if (s.FF4 == 2) {
    ease_speed(s, 6.0f, 0.3f);
    apply_scroll(s);
  }
  if (s.CNT < 480) ease_width(s, 768.0f, 4.0f);

  const float base = s.tail5 + screen_depth;
  if (s.FF4 == 0) {
    if (s.CNT == 6) create_caution(s, caution_st_05_01_sheet, 0);
    if (s.CNT == 360) {
      load_scene_sheet(s, 3, teki_st_05_midboss_01_sheet);
      start_section(s, 1);
    }
    if (s.CNT == 366) create_stage5_midboss(s, TK_ST_05_MIDBOSS_01, base - 64.0f, -1024.0f, nullptr);
    // When a boss falls, its slot and sheet 3 are freed and CNT restarts, so the next mid-boss's
    // timeline counts from 0.
    if (boss_in_grave(s)) {
      s.plist1[0] = work_value(nullptr);
      release_scene_sheet(s, 3);
      s.FF4 = 1;
      s.CNT = 0;
    }
  } else if (s.FF4 == 1) {
    if (s.CNT == 2) s.FT2 = STAGE5_ARENA_START;
    if (s.CNT == 6) create_caution(s, caution_st_05_02_sheet, 0);
    if (s.CNT == 120) {
      load_scene_sheet(s, 3, teki_st_05_midboss_01_sheet);
      // FT2 is set again here because the arena scroll has been moving it since frame 2. Resetting
      // it when the map is placed keeps the braking distance equal to the map's real travel.
      s.FT2 = STAGE5_ARENA_START;
      create_chip_map(s, stage5_arena, 0, s.FT2);
    }
    if (s.CNT == 360) {
      // The maps slots only ever hold map layers.
      auto* arena = static_cast<object_map*>(s.maps.empty() ? nullptr : s.maps[0].get());
      create_stage5_midboss(s, TK_ST_05_MIDBOSS_02, screen_depth + 8.0f, 1024.0f, arena);
    }
    if (boss_in_grave(s)) {
      s.plist1[0] = work_value(nullptr);
      release_scene_sheet(s, 3);
      s.FF4 = 2;
      s.CNT = 0;
    }
  } else if (s.FF4 == 2) {
    if (s.CNT == 120) create_caution(s, caution_st_05_03_sheet, 0);
    if (s.CNT == 480) {
      load_scene_sheet(s, 3, teki_st_05_midboss_baal_sheet);
      create_stage5_midboss(s, TK_ST_05_MIDBOSS_03, screen_depth + 1.0f, -1024.0f, nullptr);
    }
    // The third mid-boss's sheet is not freed in this branch. Because FF4 becomes 3, the block
    // below releases sheet 3 in the same frame.
    if (boss_in_grave(s)) {
      s.plist1[0] = work_value(nullptr);
      s.FF4 = 3;
      s.CNT = 0;
    }
  }
  if (s.FF4 > 2) {
    release_scene_sheet(s, 3);
    s.CNT = 0;
    s.Y = 0.0f;
    s.FF2 = 0;
    s.FF3 = 0;
    s.FF4 = 0;
    s.scene_signal = 0;
    // The second map starts at -11040, the same Y as the third start entry in stage5_setup.
    s.map_start_y = -11040.0f;
    s.MODE = PHASE_SECOND_MAP;
    record_section_clear(s);
  }
}

// Same pattern as the first map: music fades in and screen effects are forced on during the first
// 480 frames. The single long map appears at frame 120, and the section ends once it passes Y
// 9984.
void stage5_second_map(object_scene& s) {
  game_main& play = *s.parent;
  s.CNT += 1;
  if (s.CNT == 30) play.hud_hold = 0;
  ease_speed(s, 8.0f, 0.1f);
  apply_scroll(s);
  if (s.CNT < 480) {
    ease_width(s, 864.0f, 4.0f);
    music_fade_in(s);
    play.screen_efx_on = 1;
  }
  if (s.CNT == 120) {
    create_chip_map(s, stage5_u2, 0, s.map_start_y);
    s.FF2 = 1;
    start_section(s, 2);
  }
  const object_chr* map = stage5_scene_map(s, 0);
  if (map != nullptr && map->Y > 9984.0f) {
    end_map_section(s);
    s.FF3 = 0;
    s.FF4 = 0;
  }
}

constexpr boss_def stage5_boss{
    .spc = TK_ST_05_BOSS, .sheet_index = 3, .sheet = &teki_st_05_boss_sheet, .depth = 0.0f,
    .jitter_sign = 0.0f, .x = 0.0f, .y = -320.0f};

// The boss transit is longer than the others and its music loops from its start.
void stage5_to_boss(object_scene& s) {
  game_main& play = *s.parent;
  s.CNT += 1;
  if (s.CNT == 30) play.hud_hold = 0;
  // switch_to_music is called on every frame of this phase. The speed holds for the first 60
  // frames before easing toward 16, and the phase hands over after 481 frames.
  switch_to_music(s, STAGE5_BOSS_MUSIC);
  if (s.CNT > 60) ease_speed(s, 16.0f, 0.08f);
  apply_scroll(s);
  if (s.CNT == 120) create_caution(s, caution_st_05_04_sheet, 1);
  if (s.CNT > 480) {
    s.CNT = 0;
    s.MODE = PHASE_BOSS;
  }
}

void stage5_boss_fight(object_scene& s) {
  // tail5 is written back on every frame, so the boss fight always uses the stage's base depth.
  s.tail5 = STAGE5_BASE;
  s.CNT += 1;
  ease_speed(s, 1.0f, 0.08f);
  apply_scroll(s);
  // The view width is eased only between frames 241 and 719.
  if (s.CNT > 240 && s.CNT < 720) ease_width(s, 768.0f, 4.0f);
  if (s.CNT == 6) {
    // The boss is spawned once, at frame 6, and its spawn depth is then replaced by screen_depth +
    // 1.
    object_main* boss = spawn_boss(s, stage5_boss, 3);
    if (boss != nullptr) boss->Z = screen_depth + 1.0f;
  }
  if (boss_in_grave(s)) finish_stage(s);
}

// Pairs each MODE value with the function run for it by run_phases.
constexpr stage_phase_step stage5_phases[] = {
    {PHASE_FIRST_MAP, stage5_first_maps},
    {PHASE_TO_MIDBOSS, stage5_to_midboss},
    {PHASE_MIDBOSS, stage5_midbosses},
    {PHASE_SECOND_MAP, stage5_second_map},
    {PHASE_TO_BOSS, stage5_to_boss},
    {PHASE_BOSS, stage5_boss_fight},
};

void stage_05(object_scene& s) {
  // Runs once, while the scene is in SET: the stage setup, enemy sheet 0, the background sheet in
  // slot 8 and its layer just behind tail5.
  if (s.STATE == SET) {
    begin_stage_setup(s, stage5_setup);
    load_scene_sheet(s, 0, teki_st_05_01_sheet);
    load_scene_sheet(s, 8, bg_st_05_sheet);
    build_background_layer(s, 1024.0f, 2, 1024.0f, s.tail5 + 2.0f, 0.3f, 8, 5);
    finish_stage_setup(s, stage5_setup);
  }
  // Phases, the rank gauge and the end phases run only while the scene is LIVE.
  if (s.STATE != LIVE) return;
  add_rank_gauge(s, 3, 16, false);

  run_phases(s, stage5_phases);
  run_end_phases(s, true, false);
}

}  // namespace

// Binds stage_05 as the script for SCENE_STAGE_05 scenes.
void register_stage_05_script() { register_scene_script(SCENE_STAGE_05, stage_05); }
