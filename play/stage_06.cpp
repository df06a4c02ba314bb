// The script of stage 6, the last stage: the first map with its walkers and carriers, the
// first boss on its arena, the shutter section with the escort of allied fighters and the
// staff roll, the low ground, the second boss in the sky, the long flight to the last
// boss, and the ending, after which the next loop starts or the play ends.
#include <algorithm>
#include <cmath>

#include "core/config_files.h"
#include "core/depth_bands.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/object_classes.h"
#include "core/random.h"
#include "core/sound.h"
#include "objects/efx2.h"
#include "objects/hud.h"
#include "objects/player.h"
#include "play/background.h"
#include "play_state/game_main.h"
#include "play_state/map.h"
#include "play/progress.h"
#include "play/stage.h"
#include "play/stage_06.h"

namespace {

using namespace cells;

constexpr float STAGE6_BASE = 640.0f;
constexpr int STAGE6_SHEETS = 20;
constexpr const char* STAGE6_LAST_BOSS_MUSIC = "sound\\qv_01_boss_03.ogg";
// The s.Y value the shutter section brakes to. It is reached in two steps, with the FF4 branches
// in stage6_shutter_section.
constexpr float SHUTTER_STOP = 17000.0f;
// The FT2 target for the first boss's arena. stage6_to_first_boss leaves FT2 at -2048, so the
// arena travels 1792 units before it stops.
constexpr float ARENA_STOP = -256.0f;

constexpr stage_setup stage6_setup{
    .stage = 6, .screen_efx_on = 1, .tail5 = STAGE6_BASE, .sheet_slots = STAGE6_SHEETS,
    .music = "sound\\qv_01_st_06.ogg",
    .starts = {{-3048.0f, 0, 0}, {0.0f, 1, 128}, {0.0f, 3, 144}, {0.0f, STAGE6_SKY_START, 160}}};

constexpr section_map stage6_map1{
    .spc = MAP_DEPTH, .w = 16, .h = 32, .fmf = "data\\map\\map_06_01.fmf", .depth = 1.0f,
    .with_tail5 = true, .scene_sheet = -1, .own_picture = &map_st_06_01_sheet, .own_list = true,
    .bright = 1.0f, .ft1 = 0.0f};
constexpr section_map stage6_map3{
    .spc = MAP_DEPTH, .w = 16, .h = 128, .fmf = "data\\map\\map_06_02_2.fmf", .depth = 512.0f,
    .with_tail5 = true, .scene_sheet = -1, .own_list = true, .bright = 1.0f, .ft1 = 0.0f};

// The staff roll's 22 lines: sheet row, cell and line slot (Y = 64 slot + 360).
struct staff_line {
  int row, cell, slot;
};
constexpr staff_line staff_lines[22] = {
    {0, 6, 2},   {1, 10, 3},  {1, 0, 5},   {0, 0, 6},   {0, 1, 7},   {0, 2, 8},
    {0, 3, 9},   {0, 4, 10},  {0, 5, 12},  {1, 1, 13},  {1, 2, 14},  {1, 3, 15},
    {1, 4, 16},  {1, 5, 17},  {0, 7, 19},  {1, 6, 20},  {0, 8, 21},  {1, 7, 22},
    {0, 9, 23},  {1, 8, 24},  {0, 10, 26}, {1, 11, 27},
};

// The effect-volume setting divided by 10: a setting of 7 gives 0.7. Without a game_loop context
// the result is 1.0.
float configured_effect_volume(const game_main& play) {
  if (play.context == nullptr) return 1.0f;
  return static_cast<float>(play.context->save_data.config[CONFIG_VOL_WAV]) / 10.0f;
}

// Null when there is no parent or context. Callers test the result before fading or loading music.
sound_clip* stage6_music(object_scene& s) {
  game_main* play = s.parent;
  return (play != nullptr && play->context != nullptr) ? &play->context->music : nullptr;
}

const object_chr* stage6_scene_map(const object_scene& s, int slot) {
  return slot < static_cast<int>(s.maps.size()) ? s.maps[size_t(slot)].get() : nullptr;
}

// ---- scenery ----

// Stage 6's scenery pieces: the scenery builder's, of the stage's own kind.
struct panel : scenery_piece {
  panel() { kind = EFX_ST_06_BG_01; }
};

// A piece drawn as a strip of `tiles` tiles 1024 high and `across` cells `cell_w` wide
// (scenery behaviour `mode`), ending at the scene signal `end_signal`.
panel tiled_panel(int mode, int sheet, int tiles, float cell_w, float across, int end_signal) {
  panel p;
  p.sheet = sheet;
  p.ilist[0] = mode;
  p.ilist[1] = tiles;
  p.ilist[3] = end_signal;
  p.draw_x[0] = cell_w;
  p.draw_x[1] = across;
  p.draw_y[0] = 1024.0f;
  p.draw_y[1] = static_cast<float>(tiles);
  return p;
}

// One of 1024 equal steps over a full turn: a draw of 256 gives a quarter turn.
float random_angle() { return static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f; }

// The sky: stage 3's cloud grid of 128 panels drifting in from +-1500 to +-1000.
void stage6_sky(object_scene& s) {
  for (int k = 8; k <= 11; ++k) release_scene_sheet(s, k);
  load_scene_sheet(s, 11, bg_st_03_01_sheet);
  for (int c = 0; c < 8; ++c) {
    const int o = 11 * c, b = 3 * c;
    for (int i = 0; i < 8; ++i) {
      for (int k = 0; k < 2; ++k) {
        const float side = k == 0 ? -1.0f : 1.0f;
        panel p = tiled_panel(2, 11, 8, 512.0f, 2.0f, 3);
        p.scale = 4.0f;
        p.far_z = 10000.0f;
        p.z = screen_depth + 1428.5714f * static_cast<float>(c) + 0.001f * static_cast<float>(k);
        p.x = 1500.0f * side;
        // A fixed scatter in place of random draws. For c = 2, 22 % 13 = 9 and 6 % 7 = 6, giving
        // 3000. Rows then add 4096 each, and the right side adds 500.
        p.y = static_cast<float>(((o % 13) + (b % 7)) * 200 + 4096 * i + 500 * k);
        p.draw_x[2] = 1000.0f * side;
        p.draw_x[3] = 2.0f;
        p.flip_when_right = true;
        spawn_scenery(s, p);
      }
    }
  }
}

// The ground under the fast run after the shutters.
void stage6_ground(object_scene& s) {
  load_scene_sheet(s, 12, bg_st_04_01_sheet);
  load_scene_sheet(s, 13, bg_st_03_ground_02_sheet);
  build_background_layer(s, 1024.0f, 2, 1024.0f, s.tail5 + 4.0f, 0.8f, 13, 5);
  load_scene_sheet(s, 14, bg_st_03_ground_01_sheet);
  build_background_layer(s, 1024.0f, 2, 1024.0f, s.tail5 + 512.0f, 0.5f, 14, 5);
  for (int i = 0; i < 4; ++i) {
    for (int r = 0; r > -4; --r) {
      for (int k = 0; k < 2; ++k) {
        panel p = tiled_panel(2, 12, 4, 512.0f, 2.0f, 2);
        p.far_z = s.tail5;
        p.z = s.tail5 / 3.0f * static_cast<float>(i) + screen_depth + 0.001f * static_cast<float>(k) + 64.0f;
        p.x = static_cast<float>(2 * k - 1) * 400.0f;
        p.y = 1024.0f * static_cast<float>(r) - 256.0f * static_cast<float>(i) - 1200.0f;
        p.draw_x[2] = p.x;
        p.draw_x[3] = 1.0f;
        p.flip_when_right = true;
        spawn_scenery(s, p);
      }
    }
  }
}

// The shutter section's rails and shutter map, and the sky panels over the floor.
void stage6_shutter_maps(object_scene& s) {
  for (int i = 0; i < 2; ++i) {
    const section_map rails{MAP_WALLS_LOOP, 16, 16, "data\\map\\map_06_02_1.fmf",
                            2.0f + static_cast<float>(i), false, -1, nullptr, nullptr, false, 1.0f,
                            0.0f, false};
    create_section_map(s, rails, 3 + i, -360.0f - 1024.0f * static_cast<float>(i) - 256.0f);
  }
  const section_map shutter{MAP_DOUBLE, 16, 256, "data\\map\\map_06_02_shutter.fmf", 1.5f, false,
                            -1, nullptr, nullptr, false, 1.0f, 0.0f, false};
  create_section_map(s, shutter, 5, s.FT2);
  for (int c = 0; c < 12; ++c) {
    for (int i = 0; i < 4; ++i) {
      panel p = tiled_panel(1, 10, 4, 1024.0f, 1.0f, 3);
      p.far_z = 2.0f * s.tail5;
      p.z = s.tail5 + screen_depth - (s.tail5 / 9.0f) * static_cast<float>(c);
      p.y = -1440.0f - 1024.0f * static_cast<float>(i);
      spawn_scenery(s, p);
    }
  }
}

// Clears the scene signal and puts one EFX_STAFF object per staff_lines entry in the effect pool,
// all sharing sheet 4. A line is skipped when the pool yields nothing.
void stage6_staff_roll(object_scene& s) {
  game_main& play = *s.parent;
  s.scene_signal = 0;
  sprite_sheet* sheet = load_scene_sheet(s, 4, menu_staff_steam_sheet);
  for (const staff_line& l : staff_lines) {
    object_main* o = play.create_object_in_pool(play.efx_pool.data(), play.efx_pool.count, EFX,
                                                efx2::EFX_STAFF);
    if (o == nullptr) continue;
    o->STATE = SET;
    o->FF1 = 0;
    o->link0 = obj_link(&s);
    o->link = obj_link(&s);
    o->target = obj_link(&s);
    o->sheet = sheet;
    o->X = 232.0f;
    o->Z = depth::HUD_SCORE;
    o->sheet_row = l.row;
    o->anim_frame = l.cell;
    o->Y = 64.0f * static_cast<float>(l.slot) + 360.0f;
  }
}

// Creates one HUD_TIMER in the HUD pool, with FF1 starting at 1800, linked to the scene and drawn
// at the score depth.
void stage6_timer(object_scene& s) {
  game_main& play = *s.parent;
  object_hud* t = play.create_hud_object(play.hud_pool.data(), 512, HUD, HUD_TIMER);
  if (t == nullptr) return;
  t->STATE = SET;
  t->SPC = HUD_TIMER;
  t->FF1 = 1800;
  t->link0 = obj_link(&s);
  t->link = obj_link(&s);
  t->target = obj_link(&s);
  t->Z = depth::HUD_SCORE;
}

// Cloud banks far below (phase 8 at depth + 256, the ending at depth + 300).
void cloud_banks(object_scene& s, float depth) {
  for (int n = 0; n < 3; ++n) {
    panel p;
    p.kind = EFX_ST_06_CLOUD_BG;
    p.scale = 16.0f;
    p.y = 8192.0f * static_cast<float>(n) - 1024.0f;
    p.sheet = 9;
    p.alpha = 0.0f;
    p.ilist[0] = 1;
    p.ilist[1] = 3;
    p.ilist[3] = 5;
    p.draw_x[0] = 512.0f;
    p.draw_x[1] = 1.0f;
    p.draw_y[0] = 512.0f;
    p.draw_y[1] = 3.0f;
    object_main* c = spawn_scenery(s, p);
    if (c == nullptr) continue;
    c->Z = screen_depth + depth + static_cast<float>(c->ID % 64) * 0.001f;
    c->FT6 = 60.0f;
  }
}

// One passing cloud; draws: scale, x, then its turn.
object_main* passing_cloud(object_scene& s, float scale_base, int x_span, float y, float drift) {
  game_main& play = *s.parent;
  object_main* o = play.create_main(EFX, EFX_ST_06_CLOUD_OBJ);
  if (o == nullptr) return nullptr;
  o->link = obj_link(&s);
  o->target = obj_link(&s);
  o->link0 = s.link0;
  o->hit_flags = 0;
  o->proj_mode = 1;
  o->SCALE = scale_base + static_cast<float>(rnd::rand() % 20) * 0.1f;
  o->Z = screen_depth + 16.0f + static_cast<float>(o->ID % 64) * 0.001f;
  o->X = static_cast<float>(rnd::rand() % x_span - x_span / 2);
  o->Y = y;
  o->sheet = scene_sheet(s, 10);
  o->sheet_row = 0;
  o->rot = random_angle();
  o->FT1 = drift;
  o->alpha = 0.5f;
  return o;
}

// Driven by the last-boss phase's CNT. It sends a pulse of signal 32 at 240, loads five sheets at
// 242 and builds 16 flanking panels at 244. It adds passing clouds from 721 to 1199 and the banks
// at 960. Signals 3, 4 and 5 go out at 1020, 1021 and 1140, and the signal is cleared at 1141.
void flight_decorations(object_scene& s) {
  if (s.CNT == 240) s.scene_signal = 32;
  if (s.CNT == 242) {
    load_scene_sheet(s, 8, bg_st_06_02_sheet);
    load_scene_sheet(s, 9, bg_st_06_03_sheet);
    load_scene_sheet(s, 10, bg_st_06_04_sheet);
    load_scene_sheet(s, 12, bg_st_06_05_front_sheet);
    load_scene_sheet(s, 13, bg_st_06_05_far_sheet);
  }
  if (s.CNT == 244) {
    s.scene_signal = 0;
    s.FT2 = 0.0f;
    s.FF4 = 0;
    for (int i = 0; i < 2; ++i) {
      for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 2; ++k) {
          // The inner layer (i = 0) is drawn at scale 16 and the outer at 8. Positions and offsets
          // are multiplied by that scale, so both layers keep the same layout.
          const float sc = 16.0f / static_cast<float>(i + 1);
          const float side = static_cast<float>(2 * k - 1);
          panel p = tiled_panel(2, 8, 4, 1024.0f, 2.0f, 4);
          p.scale = sc;
          p.near_z = i == 0 ? 0.0f : -65000.0f;
          p.far_z = i == 0 ? 80000.0f : 30000.0f;
          p.z = screen_depth - 256.0f + 256.0f * static_cast<float>(i) + 0.001f * static_cast<float>(k);
          p.y = 1024.0f * static_cast<float>(r) * sc + 250.0f * static_cast<float>(k) * sc +
                256.0f * static_cast<float>(i) * sc;
          p.x = side * 550.0f * sc;
          p.ff1 = 2;
          p.draw_x[2] = side * 100.0f * sc;
          spawn_scenery(s, p);
        }
      }
    }
  }
  if (s.CNT == 960) cloud_banks(s, 256.0f);
  if (s.CNT > 720 && s.CNT < 1200 && s.CNT % 6 == 0) passing_cloud(s, 2.5f, 1024, -1384.0f, 8.0f);
  if (s.CNT == 1020) s.scene_signal = 3;
  if (s.CNT == 1021) s.scene_signal = 4;
  if (s.CNT == 1140) {
    s.scene_signal = 5;
    for (int j = 0; j < 3; ++j) {
      panel p;
      p.kind = EFX_ST_06_BG_02;
      p.proj_mode = 2;
      p.z = screen_depth + 20000.0f + 5000.0f * static_cast<float>(j * j);
      // The world size of one screen unit at this depth, so offsets given in screen units land in
      // the same place on screen. The depths are screen_depth + 20000, + 25000 and + 40000.
      const float pr = (p.z - 1000.0f) / (360.0f * view_focal);
      p.sheet = j == 0 ? 12 : 13;
      p.row = j == 1 ? 1 : 0;
      p.x = j == 0 ? 0.0f : 128.0f * pr;
      p.y = (j == 0 ? -160.0f : j == 1 ? -256.0f : -352.0f) * pr;
      // They stay until the ending's cue (signal 6); a cue of 0 would end them at once.
      p.ilist[3] = 6;
      p.draw_x[0] = 1024.0f;
      p.draw_x[1] = 1.0f;
      p.draw_y[0] = j == 0 ? 1024.0f : 512.0f;
      p.draw_y[1] = 1.0f;
      spawn_scenery(s, p);
    }
  }
  if (s.CNT == 1141) s.scene_signal = 0;
}

}  // namespace

// Sends one allied fighter into the FRIEND pool, using sheet row `row` of player sheet 3. X is
// random from -64 to 63, Y is 456, and Z is just beyond the player's Z, or beyond screen_depth
// with no player, spread by ID. It is linked to the player.
object_main* send_escort_fighter(object_scene& s, int row) {
  game_main& play = *s.parent;
  object_main* f = play.create_main(FRIEND, FR_ANOP_02);
  if (f == nullptr) return nullptr;
  const object_main* player = play.player;
  f->X = static_cast<float>(rnd::rand() % 128 - 64);
  f->Y = 456.0f;
  f->Z = static_cast<float>(f->ID % 64) * 0.01f + (player != nullptr ? player->Z : screen_depth) + 1.0f;
  f->sheet = play.player_sheets[3];
  f->sheet_row = row;
  f->link = obj_link(static_cast<object_chr*>(play.player));
  f->link0 = obj_link(&s);
  f->target = obj_link(&s);
  return f;
}

// True with no context. Otherwise true only when no continues were used, or when game_mode is 6 or
// 8.
bool escort_allowed(const game_main& play) {
  const game_loop* loop = play.context;
  if (loop == nullptr) return true;
  return loop->continues_used == 0 || loop->game_mode == 6 || loop->game_mode == 8;
}

namespace {

// ---- phases ----

void stage6_first_map(object_scene& s) {
  // The same screen-to-world factor as in flight_decorations, taken at the first map's depth, used
  // to scale the 768-unit width.
  const float p = (s.tail5 + screen_depth + 1.0f - 1000.0f) / (360.0f * view_focal);
  const map_section_phase phase{10.0f, 1.0f, false, 512.0f, 4.0f, false, 120, false,
                                0,     1,    768.0f * p, stage6_map1};
  run_map_section(s, phase, nullptr);
  // FF3 and FF4 are cleared only on the frame run_map_section changes the phase.
  if (s.MODE != PHASE_FIRST_MAP) {
    s.FF3 = 0;
    s.FF4 = 0;
  }
}

// After 481 frames the first boss starts, with FT2 at -2048 as its arena's distance to ARENA_STOP.
void stage6_to_first_boss(object_scene& s) {
  game_main& play = *s.parent;
  s.CNT += 1;
  if (s.CNT == 30) play.hud_hold = 0;
  ease_speed(s, 8.0f, 0.2f);
  apply_scroll(s);
  ease_width(s, 448.0f, 4.0f);
  music_fade_in(s);
  if (s.CNT == 120) create_caution(s, caution_st_06_01_sheet, 1);
  if (s.CNT > 480) {
    s.CNT = 0;
    s.MODE = PHASE_MIDBOSS;
    s.FF2 = 0;
    s.FF4 = 0;
    s.FT2 = -2048.0f;
  }
}

void stage6_first_boss(object_scene& s) {
  game_main& play = *s.parent;
  s.CNT += 1;
  s.tail5 = STAGE6_BASE;
  // Speed gains at most 0.1 per frame toward ARENA_STOP. It is damped by 8% per frame within 64
  // units, and by 3% per frame whenever it exceeds 8. FT2 then adds up the scroll.
  play.scroll_speed += clamp_f(-0.1f, ARENA_STOP - s.FT2, 0.1f);
  if (fabs_f(ARENA_STOP - s.FT2) < 64.0f) play.scroll_speed *= 0.92f;
  if (fabs_f(play.scroll_speed) > 8.0f) play.scroll_speed *= 0.97f;
  apply_scroll(s);
  s.FT2 += play.scroll_speed;
  ease_width(s, 448.0f, 4.0f);
  if (s.CNT == 6) {
    load_scene_sheet(s, 3, map_st_06_boss_floor_sheet);
    object_main* boss = spawn_boss(
        s, {.spc = TK_STAGE6_BOSS, .sheet_index = 2, .sheet = &teki_st_06_boss_sheet, .depth = 0.0f,
            .jitter_sign = 0.0f, .x = 0.0f, .y = s.FT2}, 1);
    if (boss != nullptr) boss->Z = screen_depth + 16.0f;
  }
  // After the fall, FF2 counts up each frame; the count first rises in the fall frame itself, so
  // the shutter section starts once FF2 passes 240.
  if (boss_in_grave(s)) {
    s.plist1[0] = work_value(nullptr);
    s.FF2 = 1;
  }
  if (s.FF2 > 0) s.FF2 += 1;
  if (s.FF2 > 240) {
    s.CNT = 0;
    s.Y = 0.0f;
    s.FF2 = 0;
    s.MODE = PHASE_SECOND_MAP;
    record_section_clear(s);
  }
}

// Frame 1 starts FT2 at -8808, keeps the current se_volume in FT3 and resets the flags. From frame
// 61 to 479, se_volume falls by v/360 per frame, never below 0, so it can fall by at most v over
// 360 frames.
void stage6_shutter_section(object_scene& s) {
  game_main& play = *s.parent;
  const float v = configured_effect_volume(play);
  s.CNT += 1;
  if (s.CNT == 30) play.hud_hold = 0;
  if (s.CNT == 1) {
    s.FT2 = -8808.0f;
    s.FT3 = se_volume;
    s.FF3 = 1;
    s.FF4 = 0;
    s.FF5 = 0;
    s.FF6 = 0;
    s.FF7 = 0;
  }
  if (s.CNT >= 61 && s.CNT <= 479) se_volume = clamp_f(0.0f, se_volume - v / 360.0f, 1.0f);
  // Phase FF4 0: speed gains at most 0.1 per frame toward SHUTTER_STOP, capped at ±16. Within 256
  // units of the stop it passes to the settling branch.
  if (s.FF4 == 0) {
    play.scroll_speed =
        clamp_f(-16.0f, play.scroll_speed + clamp_f(-0.1f, SHUTTER_STOP - s.Y, 0.1f), 16.0f);
    if (fabs_f(SHUTTER_STOP - s.Y) < 256.0f) {
      s.FF4 = 1;
      s.FF5 = 0;
    }
  } else if (s.FF4 == 1) {
    // Acts as a damped spring: the pull is capped at ±2 and keeps 90% of the previous speed.
    // Escorts leave when w is 240, 260 and so on up to 540, which is 16 fighters, with rows
    // cycling 1, 2, 3, 4, 0.
    play.scroll_speed = clamp_f(-2.0f, SHUTTER_STOP - s.Y, 2.0f) + 0.9f * play.scroll_speed;
    const int w = s.FF5;
    s.FF5 += 1;
    if (escort_allowed(play) && w >= 240 && w <= 558 && (w + 1) % 20 == 1) {
      s.FF7 = (s.FF7 + 1) % 5;
      send_escort_fighter(s, s.FF7);
    }
  }
  apply_scroll(s);
  s.FT1 = play.scroll_speed;
  s.FT2 += play.scroll_speed;
  if (s.CNT < 480) {
    ease_width(s, 384.0f, 4.0f);
    music_fade_in(s);
    play.screen_efx_on = 1;
  }
  if (s.CNT == 1) s.scene_signal = 1;
  if (s.CNT == 2) {
    s.scene_signal = 0;
    load_scene_sheet(s, 9, bg_st_05_sheet);
    load_scene_sheet(s, 10, map_st_06_02_1_sheet);
    build_background_layer(s, 1024.0f, 2, 1024.0f, s.tail5 + 2.0f, 0.4f, 9, 5);
    stage6_timer(s);
  }
  if (s.CNT == 120) {
    stage6_shutter_maps(s);
    s.FF2 = 1;
    start_section(s, 2);
    stage6_staff_roll(s);
  }
  // This function only sets FF3 to 1 and FF6 to 0, both at frame 1. The handover waits on those
  // flags being changed from outside it.
  if (s.FF3 == 0 && s.FF6 > 0) {
    s.CNT = 0;
    s.MODE = PHASE_TO_BOSS;
    s.scene_signal = MAP_SCENE_SIGNAL_END_LOOP;
    s.FF2 = 0;
    s.FF3 = 0;
    s.FF6 = 0;
  }
}

// A fresh phase: its count, place, scroll values and flags back to 0.
void begin_phase(object_scene& s, int mode) {
  s.CNT = 0;
  s.Y = 0.0f;
  s.FT1 = 0.0f;
  s.FT2 = 0.0f;
  s.FF2 = 0;
  s.FF3 = 0;
  s.FF4 = 0;
  s.MODE = mode;
}

// Pulses signal 1 at frame 180 and builds the ground at 181. At 360 it frees the shutter sheets
// and places map3 in slot 2 at -16384. When that map reaches DEATH, the sky boss phase begins and
// sheets 8 to 10 are freed.
void stage6_low_ground(object_scene& s) {
  game_main& play = *s.parent;
  s.CNT += 1;
  ease_speed(s, 16.0f, 0.1f);
  apply_scroll(s);
  s.FT1 = play.scroll_speed;
  if (s.CNT == 180) s.scene_signal = 1;
  if (s.CNT == 181) {
    s.scene_signal = 0;
    stage6_ground(s);
  }
  if (s.CNT == 360) {
    release_scene_sheet(s, 9);
    release_scene_sheet(s, 10);
    create_section_map(s, stage6_map3, 2, -16384.0f);
    s.FF2 = 1;
  }
  const object_chr* map = stage6_scene_map(s, 2);
  if (s.FF2 == 1 && map != nullptr && map->STATE == DEATH) {
    begin_phase(s, PHASE_BOSS);
    for (int k : {8, 9, 10}) release_scene_sheet(s, k);
  }
}

// The second boss: the section stays where the shutters left it.
object_main* create_second_boss(object_scene& s) {
  game_main& play = *s.parent;
  load_scene_sheet(s, 3, teki_st_06_alba2_sheet);
  object_main* boss = play.create_object_in_pool(play.enemy_pool.data(), play.enemy_pool.count,
                                                 ENEMY, TK_STAGE6_BOSS_02);
  if (boss == nullptr) return nullptr;
  boss->hp_max = BOSS_PRESET_HP;
  boss->hp = BOSS_PRESET_HP;
  boss->link0 = obj_link(&s);
  boss->link = obj_link(&s);
  boss->target = obj_link(&s);
  boss->Z = s.tail5 + screen_depth - 64.0f + static_cast<float>(boss->ID % 128) * 0.0001f;
  boss->X = 0.0f;
  boss->Y = 616.0f;
  if (s.plist1.empty()) s.plist1.resize(1);
  s.plist1[0] = work_value(static_cast<object_chr*>(boss));
  return boss;
}

// Speed eases toward 24 and ZV toward 0 through frame 480, then toward 16 and 32. From frame 361
// to 1079, se_volume climbs back by v/360 per frame, capped at v. The sky is built at 120, signals
// 22, 1 and 0 follow at 181 to 183, and the boss comes at 240.
void stage6_sky_boss(object_scene& s) {
  game_main& play = *s.parent;
  const float v = configured_effect_volume(play);
  s.CNT += 1;
  ease_speed(s, s.CNT <= 480 ? 24.0f : 16.0f, 0.1f);
  ease_toward(s.ZV, s.CNT <= 480 ? 0.0f : 32.0f, 0.1f);
  apply_scroll(s);
  s.FT1 = play.scroll_speed;
  if (s.CNT > 360 && s.CNT < 1080) se_volume = clamp_f(0.0f, se_volume + v / 360.0f, v);
  if (s.CNT == 120) stage6_sky(s);
  if (s.CNT == 181) s.scene_signal = 22;
  if (s.CNT == 182) s.scene_signal = 1;
  if (s.CNT == 183) s.scene_signal = 0;
  if (s.CNT == 240) create_second_boss(s);
  if (boss_in_grave(s)) {
    s.plist1[0] = work_value(nullptr);
    s.map_start_y = 0.0f;
    begin_phase(s, STAGE6_LAST_FLIGHT);
    for (int k : {2, 3, 13, 14}) release_scene_sheet(s, k);
    record_section_clear(s);
  }
}

// Started at the last section: the escort and the sky come at once.
void stage6_sky_start(object_scene& s) {
  s.YV = 24.0f;
  s.ZV = 32.0f;
  s.CNT += 1;
  if (s.CNT == 1) s.scene_signal = 1;
  if (s.CNT == 2) {
    s.scene_signal = 0;
    for (int n = 0; n < 10; ++n) {
      if (object_main* f = send_escort_fighter(s, n % 5)) f->FF1 = 20 * n;
    }
    stage6_sky(s);
    s.CNT = 0;
    s.MODE = STAGE6_LAST_FLIGHT;
  }
}

// Speed eases toward 64 and FT2 adds up ZV. The music fades from frame 241 to 479. At 480 the last
// boss's music starts and the boss is spawned far ahead, at Y 184320. After 721 frames the last
// boss phase begins.
void stage6_last_flight(object_scene& s) {
  game_main& play = *s.parent;
  s.CNT += 1;
  ease_speed(s, 64.0f, 0.2f);
  apply_scroll(s);
  s.FT1 = play.scroll_speed;
  if (s.CNT < 480) ease_width(s, 512.0f, 4.0f);
  if (s.CNT == 30) play.hud_hold = 0;
  ease_toward(s.ZV, 32.0f, 0.2f);
  s.FT2 += s.ZV;
  if (s.CNT > 240 && s.CNT < 480) {
    if (sound_clip* music = stage6_music(s)) fade_sound_clip(*music, 1.0f / 230.0f);
  }
  if (s.CNT == 360) create_caution(s, caution_st_06_02_sheet, 1);
  if (s.CNT == 480) {
    if (sound_clip* music = stage6_music(s)) {
      load_sound_clip(*music, STAGE6_LAST_BOSS_MUSIC, 1.0f);
      play_bgm(*music, 0, 1.0f, 0);
    }
    object_main* boss = spawn_boss(
        s, {.spc = TK_STAGE6_LAST_BOSS, .sheet_index = 3, .sheet = &teki_st_06_lastboss_sheet,
            .depth = 0.0f, .jitter_sign = 0.0f, .x = 0.0f, .y = 184320.0f}, 3);
    if (boss != nullptr) boss->Z = screen_depth + 16.0f;
  }
  if (s.CNT > 720) {
    s.CNT = 0;
    s.MODE = STAGE6_LAST_BOSS;
  }
}

// FT3 sets the depth the ending flight's ZV spring pulls FT2 toward. FF6 starts at 0, and
// stage6_ending does nothing while it is at 0 or below.
void stage6_end_of_stage(object_scene& s) {
  const game_loop* loop = s.parent->context;
  s.CNT = 0;
  s.MODE = STAGE6_ENDING;
  s.FT2 = screen_depth + 2500.0f;
  s.FT3 = screen_depth + 1024.0f;
  s.ZV = 0.0f;
  s.FF6 = 0;
  mark_section_reached(s);
  stage_clear(s);
  record_section_clear(s);
  if (loop == nullptr || loop->game_mode != 8) s.MODE = STAGE6_ENDING;
}

// Speed is 64 through frame 960, 6 through 1920, then 0. ZV eases toward 32, 6 and 0 with its
// first break at 720. FT2 is held at 0 until frame 240, when flight_decorations begins its work.
void stage6_last_boss(object_scene& s) {
  game_main& play = *s.parent;
  s.CNT += 1;
  const float speed = s.CNT <= 960 ? 64.0f : s.CNT <= 1920 ? 6.0f : 0.0f;
  ease_speed(s, speed, 0.2f);
  apply_scroll(s);
  if (s.CNT < 480) {
    ease_width(s, 512.0f, 4.0f);
    music_fade_in(s);
  }
  if (s.CNT == 30) play.hud_hold = 0;
  const float zv = s.CNT <= 720 ? 32.0f : s.CNT <= 1920 ? 6.0f : 0.0f;
  ease_toward(s.ZV, zv, 0.2f);
  s.FT2 += s.ZV;
  if (s.CNT < 240) s.FT2 = 0.0f;
  flight_decorations(s);
  const object_main* boss = current_boss(s);
  if (boss != nullptr && boss->STATE == DEATH) stage6_end_of_stage(s);
}

// Speed is 2 through frame 180, -8 (scrolling back) through 600, then 16. After frame 1200, ZV is
// pulled toward FT3 by at most 0.05 per frame and capped at ±4. Near screen_depth + 256 it is
// damped by 0.5% per frame.
void stage6_ending_flight(object_scene& s) {
  game_main& play = *s.parent;
  s.CNT += 1;
  s.tail5 = STAGE6_BASE;
  const float speed = s.CNT <= 180 ? 2.0f : s.CNT <= 600 ? -8.0f : 16.0f;
  ease_speed(s, speed, 0.1f);
  ease_width(s, 640.0f, 4.0f);
  if (s.CNT > 1200) s.ZV = clamp_f(-4.0f, s.ZV + clamp_f(-0.05f, s.FT3 - s.FT2, 0.05f), 4.0f);
  if (fabs_f(screen_depth + 256.0f - s.FT2) < 64.0f) s.ZV *= 0.995f;
  apply_scroll(s);
  s.FT1 = 2.0f * play.scroll_speed;
  s.FT2 += s.ZV;
  if (s.CNT > 360 && s.CNT < 1200 && s.CNT % 16 == 0) {
    const bool early = s.CNT <= 599;
    // Clouds come every 16 frames from frame 361 to 1199. Through frame 599 they start at Y 1384
    // drifting -4, and later at -1384 drifting +4, following the change of scroll direction.
    passing_cloud(s, 2.0f, 1600, early ? 1384.0f : -1384.0f, early ? -4.0f : 4.0f);
  }
  if (s.CNT == 600) cloud_banks(s, 300.0f);
  // Signal 6 ends the BG_02 pieces placed by flight_decorations, just before the ruins appear.
  if (s.CNT == 1140) s.scene_signal = 6;
  if (s.CNT == 1200) {
    s.scene_signal = 5;
    s.FF4 = 0;
    load_scene_sheet(s, 8, bg_st_06_ruin_sheet);
    for (int r = 0; r < 4; ++r) {
      for (int k = 0; k < 2; ++k) {
        panel p = tiled_panel(2, 8, 4, 1024.0f, 2.0f, 4);
        p.scale = 3.0f;
        p.far_z = 20000.0f;
        p.z = s.FT2 + 0.001f * static_cast<float>(k);
        // The two columns sit at ±1535.25, both at depth FT2.
        p.x = (static_cast<float>(k) - 0.5f) * 3070.5f;
        p.y = 3072.0f * static_cast<float>(r);
        p.ff1 = 2;
        p.draw_x[2] = p.x;
        spawn_scenery(s, p);
      }
    }
  }
}

// The ending, counted in FF6 from the last boss's fall.
void stage6_ending(object_scene& s) {
  game_main& play = *s.parent;
  game_loop* loop = play.context;
  if (s.FF6 <= 0) return;
  const float v = configured_effect_volume(play);
  s.FF6 += 1;
  if (sound_clip* music = stage6_music(s)) fade_sound_clip(*music, 1.0f / 420.0f);
  if (s.FF6 > 120) se_volume = std::max(0.0f, se_volume - v / 360.0f);
  const int mode = loop != nullptr ? loop->game_mode : 2;
  const int lap = loop != nullptr ? loop->loop_number : 0;
  if (s.FF6 == 180 && (mode == 2 || lap >= 4) && play.player != nullptr) {
    play.player->set_object_state(DEATH);
    play.player->MODE = 2;
  }
  if (s.FF6 == 300) {
    if (object_main* w = play.create_main(EFX, efx2::WHITE_OUT)) {
      w->STATE = SET;
      w->alpha = 0.0f;
      w->FT1 = 1.0f / 180.0f;
      w->FF1 = 120;
    }
  }
  if (s.FF6 == 540) {
    if (mode == 6 && lap < 4) {
      s.CNT = 0;
      s.MODE = STAGE6_NEXT_LOOP;
      play.hud_hold = 1;
    } else {
      if (loop != nullptr) loop->ending_reached = 1;
      play.close_flag = 1;
    }
    // A single step of v/360 is added back, capped at v.
    se_volume = std::min(v, se_volume + v / 360.0f);
  }
}

// After 121 frames a stage-1 scene is created at Area 0, the loop number is raised, se_volume
// returns to the configured level and this scene ends itself.
void stage6_next_loop(object_scene& s) {
  game_main& play = *s.parent;
  s.CNT += 1;
  if (s.CNT > 120) {
    object_chr* next = play.create_object(SCENE, SCENE_STAGE_01);
    if (next != nullptr) {
      auto* scene = static_cast<object_scene*>(next);
      scene->STATE = SET;
      scene->Area = 0;
    }
    if (play.context != nullptr) play.context->loop_number += 1;
    se_volume = configured_effect_volume(play);
    s.set_object_state(DEATH);
  }
}

// The ending's flight and its roll run together.
void stage6_ending_phase(object_scene& s) {
  stage6_ending_flight(s);
  stage6_ending(s);
}

// After the ending the play closes six seconds on.
void stage6_game_end(object_scene& s) {
  s.CNT += 1;
  // The close flag is set once, at CNT 360.
  if (s.CNT == 360) s.parent->close_flag = 1;
}

// The order is the order the phases were always checked in: a phase that hands over to one
// further down runs with it in the same frame.
constexpr stage_phase_step stage6_phases[] = {
    {PHASE_FIRST_MAP, stage6_first_map},
    {PHASE_TO_MIDBOSS, stage6_to_first_boss},
    {PHASE_MIDBOSS, stage6_first_boss},
    {PHASE_SECOND_MAP, stage6_shutter_section},
    {PHASE_TO_BOSS, stage6_low_ground},
    {PHASE_BOSS, stage6_sky_boss},
    {STAGE6_LAST_FLIGHT, stage6_last_flight},
    {STAGE6_LAST_BOSS, stage6_last_boss},
    {STAGE6_ENDING, stage6_ending_phase},
    {STAGE6_SKY_START, stage6_sky_start},
    {PHASE_GAME_END, stage6_game_end},
    {STAGE6_NEXT_LOOP, stage6_next_loop},
};

// Setup loads enemy sheets 0 and 1 and background sheet 8, and places its layer 1500 behind tail5.
void stage_06(object_scene& s) {
  game_main& play = *s.parent;
  if (s.STATE == SET) {
    begin_stage_setup(s, stage6_setup);
    load_scene_sheet(s, 0, teki_st_06_01_sheet);
    load_scene_sheet(s, 1, teki_st_06_02_1_sheet);
    load_scene_sheet(s, 8, bg_st_06_01_sheet);
    build_background_layer(s, 1024.0f, 2, 1024.0f, s.tail5 + 1500.0f, 0.25f, 8, 5);
    finish_stage_setup(s, stage6_setup);
  }
  if (s.STATE != LIVE) return;
  add_rank_gauge(s, 3, 20, false);
  run_phases(s, stage6_phases);
  // The screen effects rest while the ground and the sky race past.
  if (s.MODE == PHASE_TO_BOSS || s.MODE == PHASE_BOSS || s.MODE == STAGE6_LAST_FLIGHT ||
      s.MODE == STAGE6_LAST_BOSS)
    play.screen_efx_on = 0;
}

}  // namespace

// Binds stage_06 as the script for SCENE_STAGE_06 scenes.
void register_stage_06_script() { register_scene_script(SCENE_STAGE_06, stage_06); }
