/*
 * Runs the stage scenes: a table keyed by SPC holds each stage's script, and scene_update
 * dispatches to it every frame. The helpers are the steps those scripts are built from. Set-up
 * calls begin_stage_setup or begin_script_scene, then finish_stage_setup to start the music and
 * pick the start phase. Later phases ease the play's scroll speed and view width, create section
 * maps and run transits and bosses. The stage ends through finish_stage and run_end_phases, which
 * hand over to the next scene. Loaded sheets sit in plist3, the boss in plist1[0] and the map
 * links in maps.
 */
#include "play/stage.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/game_loop.h"
#include "core/hook_check.h"
#include "core/math.h"
#include "core/object_classes.h"
#include "core/sound.h"
#include "core/sprite_sheet.h"
#include "core/stage_count.h"
#include "objects/hud.h"
#include "play_state/game_main.h"
#include "play_state/map.h"
#include "play/progress.h"
#include "play/stage_06.h"
#include "play/stage_pictures.h"
#include "play/stage_tutorial.h"

namespace {

constexpr int SCENE_MAPS = 8;
constexpr float MUSIC_FADE_IN = -0.005f;

// One registration per SPC, kept with its place so that a conflicting second registration can name
// both.
struct script_entry {
  int spc;
  scene_script script;
  source_place at;  // to name both lines of a scene registered twice
};

std::vector<script_entry>& script_table() {
  static std::vector<script_entry> table;
  return table;
}

// Null when the scene has no play or the play has no game loop; each caller then skips its sound
// step.
sound_clip* stage_music(object_scene& s) {
  game_main* play = s.parent;
  return (play != nullptr && play->context != nullptr) ? &play->context->music : nullptr;
}

// Each entry is reset to an empty work_value after its sheet is released, so plist3 keeps its
// length but holds no sheet.
void release_all_sheets(object_scene& s) {
  for (work_value& v : s.plist3) {
    sprite_sheet* sheet = v.as_sheet();
    if (sheet != nullptr) release_sheet(sheet);
    v = work_value();
  }
}

}  // namespace

// ---- creation and dispatch ----

int first_scene_spc(int game_mode, int sel_stage) {
  // Game mode 0 always starts in the tutorial scene. Otherwise a selected stage 1..STAGE_COUNT is
  // its own SPC (stage 3 gives SPC 3), and any other selection gives SPC 0.
  if (game_mode == 0) return SCENE_TUTORIAL;
  if (sel_stage >= 1 && sel_stage <= STAGE_COUNT) return sel_stage;
  return 0;
}

object_scene* create_stage_scene(game_main& play, int stage, int section) {
  // Without a game loop, mode 2 is assumed, so the selected stage decides the scene.
  const int mode = play.context != nullptr ? play.context->game_mode : 2;
  object_chr* o = play.create_object(SCENE, first_scene_spc(mode, stage));
  if (o == nullptr) return nullptr;
  auto* scene = static_cast<object_scene*>(o);
  // Area carries the start section, which finish_stage_setup limits to 0..3; the script later
  // makes the scene LIVE.
  scene->STATE = SET;
  scene->Area = section;
  return scene;
}

// Registering an SPC again replaces its script and place. A different script is reported with both
// places through registered_twice; the same script only updates the place.
void register_scene_script(int spc, scene_script script, source_place at) {
  for (script_entry& entry : script_table()) {
    if (entry.spc == spc) {
      // Two stages given one number: the later would play in the earlier's place.
      if (entry.script != script)
        registered_twice("the stage scene " + std::to_string(spc), entry.at, at);
      entry.script = script;
      entry.at = at;
      return;
    }
  }
  script_table().push_back({spc, script, at});
}

// Returns null for an SPC nobody registered, and scene_update reports that case.
scene_script find_scene_script(int spc) {
  for (const script_entry& entry : script_table())
    if (entry.spc == spc) return entry.script;
  return nullptr;
}

// DEATH releases the sheets and moves the scene to GRAVE. GRAVE counts frames until CNT passes 6,
// then empties the slot for reuse. Any other state runs the script registered for the scene's SPC.
void scene_update(object_scene& s) {
  if (s.STATE == DEATH) {
    release_all_sheets(s);
    s.set_object_state(GRAVE);
    return;
  }
  if (s.STATE == GRAVE) {
    s.CNT += 1;
    if (s.CNT > 6) {
      s.CNT = 0;
      s.STATE = EMPTY;
    }
    return;
  }
  if (s.parent == nullptr) return;
  scene_script script = find_scene_script(s.SPC);
  if (script != nullptr) {
    script(s);
    return;
  }
  // A scene nobody scripts would scroll nothing and never end its play: a stage left out of
  // register_stage_behaviours, or a hand-over past the last stage.
  char what[64];
  std::snprintf(what, sizeof what, "the stage scene %d has no registered script", s.SPC);
  broken_registration(what);
}

// Installs scene_update for scene objects, then each script. A repeated call re-registers the same
// scripts without a conflict report.
void register_stage_behaviours() {
  register_map_behaviours();
  object_hooks<object_scene>::update = scene_update;
  register_stage_01_script();
  register_stage_02_script();
  register_stage_03_script();
  register_stage_04_script();
  register_stage_05_script();
  register_stage_06_script();
  register_select_preview_script();
  register_tutorial_script();
}

// ---- set-up ----

void begin_stage_setup(object_scene& s, const stage_setup& setup) {
  // begin_script_scene has just set the stage with section 0, so mark_mode_reached records that
  // cell.
  begin_script_scene(s, setup.stage, setup.screen_efx_on, setup.tail5, setup.sheet_slots);
  mark_mode_reached(s);
}

void begin_script_scene(object_scene& s, int stage, int screen_efx_on, float tail5,
                        int sheet_slots) {
  game_main& play = *s.parent;
  s.STATE = LIVE;
  play.section_bombs = 0;
  play.section_misses = 0;
  play.stage = stage;
  play.section = 0;
  play.screen_efx_on = screen_efx_on;
  s.tail5 = tail5;
  // The score panel is the HUD element the stage is shown to.
  if (play.hud_pool.built()) {
    for (object_hud& h : play.hud_pool) {
      if (h.STATE != EMPTY && h.SPC == HUD_SCORE) {
        h.target = obj_link(&s);
        break;
      }
    }
  }
  if (play.player != nullptr) play.player->target = obj_link(&s);
  // Sheet indexes 0..sheet_slots-1 start empty; load_scene_sheet grows the list for higher
  // indexes.
  s.plist3.assign(size_t(sheet_slots), work_value(nullptr));
}

void start_scene_scroll(object_scene& s) {
  // Sets up eight empty map links and one empty boss slot, plist1[0], which spawn_boss fills and
  // current_boss reads.
  s.maps.assign(SCENE_MAPS, obj_link());
  s.plist1.assign(1, work_value(nullptr));
  s.Y = 0.0f;
  s.YV = s.parent->scroll_speed;
}

void finish_stage_setup(object_scene& s, const stage_setup& setup) {
  start_scene_scroll(s);
  // A start section outside 0..3 (a damaged replay) starts the stage from its beginning.
  const int area = (s.Area >= 0 && s.Area <= 3) ? s.Area : 0;
  const stage_start& start = setup.starts[area];
  // Start sections 0 and 2 take their own map height; sections 1 and 3 keep the scene's current
  // map_start_y.
  if (area == 0 || area == 2) s.map_start_y = start.map_start_y;
  s.MODE = start.mode;
  const float volume = (area == 1 || area == 2) ? 0.2f : 1.0f;
  // FF2 at 0 lets run_map_section create its map at the phase's map frame.
  s.FF2 = 0;
  if (sound_clip* music = stage_music(s)) {
    load_sound_clip(*music, setup.music, 1.0f);
    play_bgm(*music, start.second, volume, 0);
  }
}

// ---- per-frame steps ----

void ease_toward(float& value, float target, float step) {
  // Moves value toward target by at most step and lands exactly on it: value 10, target 16, step 4
  // gives 14, then 16, then stays at 16.
  value = value + clamp_f(-step, target - value, step);
}

void ease_speed(object_scene& s, float target, float step) {
  ease_toward(s.parent->scroll_speed, target, step);
}

void ease_width(object_scene& s, float target, float step) {
  ease_toward(s.parent->view_width, target, step);
}

void apply_scroll(object_scene& s) {
  const game_main& play = *s.parent;
  s.XV = play.scroll_xv;
  s.YV = play.scroll_speed;
  s.Y = s.Y + play.scroll_speed;
}

void music_fade_in(object_scene& s) {
  if (sound_clip* music = stage_music(s)) fade_sound_clip(*music, MUSIC_FADE_IN);
}

void switch_to_boss_music(object_scene& s) { switch_to_music(s, BOSS_MUSIC); }

// Driven by the scene's CNT: each call below 290 fades by 1/230, and CNT exactly 300 loads the
// file and plays it from 0 at full volume. Other counts do nothing.
void switch_to_music(object_scene& s, const char* file) {
  sound_clip* music = stage_music(s);
  if (music == nullptr) return;
  if (s.CNT < 290) fade_sound_clip(*music, 1.0f / 230.0f);
  if (s.CNT == 300) {
    load_sound_clip(*music, file, 1.0f);
    play_bgm(*music, 0, 1.0f, 0);
  }
}

void add_rank_gauge(object_scene& s, int factor, int base, bool only_while_player_live) {
  game_main& play = *s.parent;
  const object_main* player = play.player;
  const bool live = player != nullptr && player->STATE == LIVE;
  if (only_while_player_live && !live) return;
  const int hp = player != nullptr ? player->hp : 0;
  const int bombs = (player != nullptr && !player->ilist2.empty()) ? player->ilist2[0] : 0;
  // Both values are clamped to 0..16, so a missing player counts 0. Example: factor 2, hp 3, bombs
  // 1, loop 1, mode_flag 0 and base 5 give a 2 and b 0, which adds 2*2+8+0+5 = 17.
  const int a = clamp_int(0, hp - 1, 16);
  const int b = clamp_int(0, bombs - 1, 16);
  const game_loop* loop = play.context;
  const int l = loop != nullptr ? loop->loop_number : 0;
  const int h = loop != nullptr ? loop->mode_flag : 0;
  play.rank_gauge += factor * (a + b) + 8 * l + 10 * h + base;
}

// ---- sheets ----

sprite_sheet* scene_sheet(const object_scene& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.plist3.size())) return nullptr;
  return s.plist3[size_t(index)].as_sheet();
}

// Out-of-range indexes are ignored; the entry is emptied but plist3 keeps its length.
void release_scene_sheet(object_scene& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.plist3.size())) return;
  sprite_sheet* sheet = s.plist3[size_t(index)].as_sheet();
  if (sheet != nullptr) release_sheet(sheet);
  s.plist3[size_t(index)] = work_value(nullptr);
}

sprite_sheet* load_scene_sheet(object_scene& s, int index, const cells::sheet_layout& layout) {
  if (index < 0) return nullptr;
  // A larger index grows plist3 with empty entries: index 5 on a three-entry list makes six
  // entries.
  if (index >= static_cast<int>(s.plist3.size())) s.plist3.resize(size_t(index) + 1, work_value(nullptr));
  // A picture loaded over an entry replaces it; the old one would stay loaded unreachable.
  release_scene_sheet(s, index);
  sprite_sheet* sheet = s.parent->load_sheet_cells(layout);
  s.plist3[size_t(index)] = work_value(sheet);
  return sheet;
}

// ---- sections, maps, banners, bosses ----

void start_section(object_scene& s, int section) {
  game_main& play = *s.parent;
  play.section = section;
  if (play.context != nullptr) {
    play.context->continue_stage = play.stage;
    play.context->continue_section = play.section;
  }
  mark_mode_reached(s);
}

object_map* create_section_map(object_scene& s, const section_map& plan, int slot, float y) {
  game_main& play = *s.parent;
  // The scene sheet is loaded first so the map can share it by index; the sheet stays in the
  // scene's plist3.
  if (plan.scene_sheet >= 0 && plan.scene_sheet_layout != nullptr)
    load_scene_sheet(s, plan.scene_sheet, *plan.scene_sheet_layout);
  object_chr* o = play.create_object(MAP, plan.spc);
  if (o == nullptr) return nullptr;
  auto* m = static_cast<object_map*>(o);
  m->Z = (plan.with_tail5 ? s.tail5 : 0.0f) + screen_depth + plan.depth;
  m->map_w = plan.w;
  m->map_h = plan.h;
  m->load_fmf(plan.fmf);
  if (plan.own_list) m->plist3.assign(1, work_value(nullptr));
  sprite_sheet* picture = nullptr;
  if (plan.own_picture != nullptr) {
    picture = play.load_sheet_cells(*plan.own_picture);
    m->plist3.assign(1, work_value(picture));
  } else if (plan.scene_sheet >= 0) {
    picture = scene_sheet(s, plan.scene_sheet);
  }
  m->Y = y;
  m->sheet = picture;
  m->sheet_row = picture != nullptr ? 0 : -1;
  m->link0 = obj_link(&s);
  m->link = obj_link(&s);
  m->target = obj_link(&s);
  m->bright = plan.bright;
  m->FT1 = plan.ft1;
  if (plan.depth_marks)
    m->flist2 = {screen_depth + 256.0f, screen_depth + 260.0f, screen_depth + 320.0f};
  // A slot outside maps leaves the map untracked, so run_map_section cannot end the section
  // through it.
  if (slot >= 0 && slot < static_cast<int>(s.maps.size())) s.maps[size_t(slot)] = obj_link(m);
  return m;
}

// Speed eases toward fast through frame 119 and toward cruise afterwards, stopping at frame 480
// unless ease_always is set. The section ends once the slot's map has scrolled past end_y.
void run_map_section(object_scene& s, const map_section_phase& ph, void (*extra)(object_scene&)) {
  game_main& play = *s.parent;
  s.CNT += 1;
  if (s.CNT == 30) play.hud_hold = 0;
  if (ph.ease_always || s.CNT < 480) ease_speed(s, s.CNT <= 119 ? ph.fast : ph.cruise, 0.2f);
  apply_scroll(s);
  if (s.CNT < 480) {
    ease_width(s, ph.width, ph.width_step);
    if (ph.fade_in) music_fade_in(s);
  }
  if (extra != nullptr) extra(s);
  // With map_once set, FF2 blocks a second creation until begin_second_map or end_map_section
  // clears it.
  if (s.CNT == ph.map_frame && (!ph.map_once || s.FF2 == 0)) {
    create_section_map(s, ph.map, ph.slot, s.map_start_y);
    s.FF2 = 1;
    start_section(s, ph.section);
  }
  const object_chr* map =
      (ph.slot >= 0 && ph.slot < static_cast<int>(s.maps.size())) ? s.maps[size_t(ph.slot)].get() : nullptr;
  if (map != nullptr && map->Y > ph.end_y) end_map_section(s);
}

void begin_second_map(object_scene& s, float map_start_y) {
  s.CNT = 0;
  s.Y = 0.0f;
  s.FF2 = 0;
  s.map_start_y = map_start_y;
  s.MODE = PHASE_SECOND_MAP;
  record_section_clear(s);
}

void end_map_section(object_scene& s) {
  s.CNT = 0;
  s.Y = 0.0f;
  s.FF2 = 0;
  s.MODE += 1;
  record_section_clear(s);
}

object_main* create_caution(object_scene& s, const cells::sheet_layout& caution, int sparks_first) {
  game_main& play = *s.parent;
  object_main* banner = play.create_object_in_pool(play.efx_pool.data(), play.efx_pool.count, EFX, EFX_CAUTION);
  // The caution sheet is loaded only after the banner exists, so a full effect pool loads nothing.
  if (banner == nullptr) return nullptr;
  banner->plist3.assign(1, work_value(play.load_sheet(caution.path)));
  banner->FF1 = sparks_first;
  return banner;
}

// From frame 61 the speed eases toward 16, and the banner appears at frame 120. At CNT 361 the
// counter resets and MODE advances, and only that frame returns true.
bool run_transit(object_scene& s, const cells::sheet_layout& caution, int sparks_first) {
  game_main& play = *s.parent;
  s.CNT += 1;
  if (s.CNT == 30) play.hud_hold = 0;
  if (s.MODE == PHASE_TO_MIDBOSS) music_fade_in(s);
  if (s.MODE == PHASE_TO_BOSS) switch_to_boss_music(s);
  if (s.CNT > 60) ease_speed(s, 16.0f, 0.08f);
  apply_scroll(s);
  if (s.CNT == 120) create_caution(s, caution, sparks_first);
  if (s.CNT > 360) {
    s.CNT = 0;
    s.MODE += 1;
    return true;
  }
  return false;
}

object_main* spawn_boss(object_scene& s, const boss_def& def, int section) {
  game_main& play = *s.parent;
  if (def.sheet != nullptr) load_scene_sheet(s, def.sheet_index, *def.sheet);
  object_main* boss = play.create_object_in_pool(play.enemy_pool.data(), play.enemy_pool.count, ENEMY, def.spc);
  if (boss != nullptr) {
    boss->hp_max = BOSS_PRESET_HP;
    boss->hp = BOSS_PRESET_HP;
    boss->link0 = obj_link(&s);
    boss->link = obj_link(&s);
    boss->target = obj_link(&s);
    // ID modulo 128 gives a small depth offset: ID 300 leaves 44, so the offset is 0.0044 times
    // jitter_sign. This separates bosses that share a def depth.
    boss->Z = s.tail5 + screen_depth + def.depth +
              def.jitter_sign * static_cast<float>(boss->ID % 128) * 0.0001f;
    boss->X = def.x;
    boss->Y = def.y;
    if (def.clear_link2) boss->link2.clear();
    if (s.plist1.empty()) s.plist1.resize(1);
    s.plist1[0] = work_value(static_cast<object_chr*>(boss));
  }
  // The section starts even when the enemy pool is full and no boss appears.
  start_section(s, section);
  return boss;
}

object_main* current_boss(const object_scene& s) {
  return s.plist1.empty() ? nullptr : s.plist1[0].main();
}

void run_midboss_phase(object_scene& s, const midboss_phase& phase) {
  s.CNT += 1;
  ease_speed(s, phase.speed, 0.08f);
  apply_scroll(s);
  if (s.CNT < 480) {
    ease_width(s, phase.width, 4.0f);
    if (phase.music_fade_in) music_fade_in(s);
  }
  if (s.CNT == 6) spawn_boss(s, *phase.boss, 1);
  if (boss_in_grave(s)) {
    // Emptying the slot stops boss_in_grave from firing again on the next frame.
    s.plist1[0] = work_value(nullptr);
    if (phase.released_sheet >= 0) release_scene_sheet(s, phase.released_sheet);
    begin_second_map(s, phase.second_map_y);
  }
}

bool boss_in_grave(const object_scene& s) {
  const object_main* boss = current_boss(s);
  return boss != nullptr && boss->STATE == GRAVE;
}

void finish_stage(object_scene& s) {
  // stage_clear sets the end phase with CNT 0. record_section_clear, which zeroes the section's
  // bombs and misses, runs last.
  if (!s.plist1.empty()) s.plist1[0] = work_value(nullptr);
  s.parent->show_stage_result();
  mark_section_reached(s);
  stage_clear(s);
  record_section_clear(s);
}

void run_phases(object_scene& scene, std::span<const stage_phase_step> steps) {
  // Each step tests MODE when it is reached, so a step that advances MODE lets a later step for
  // the new mode run in the same frame.
  for (const stage_phase_step& step : steps)
    if (scene.MODE == step.mode) step.run(scene);
}

// PHASE_NEXT_STAGE preloads pictures at CNT 1 and hands over at CNT 360. The PHASE_LEAVE block
// runs in that same call, so DEATH comes 240 frames after the hand-over frame.
void run_end_phases(object_scene& s, bool scroll, bool kill_maps) {
  game_main& play = *s.parent;
  if (s.MODE == PHASE_GAME_END) {
    s.CNT += 1;
    if (s.CNT == 360) play.close_flag = 1;
  }
  if (s.MODE == PHASE_NEXT_STAGE) {
    s.CNT += 1;
    if (s.CNT == 1) read_ahead_scene_pictures(play.stage + 1, 0);
    if (scroll) {
      ease_speed(s, 16.0f, 0.2f);
      apply_scroll(s);
    }
    if (s.CNT == 360) {
      object_chr* next = play.create_object(SCENE, play.stage + 1);
      // A full scene pool creates no next scene, but the hand-over still goes ahead.
      if (next != nullptr) {
        auto* scene = static_cast<object_scene*>(next);
        scene->STATE = SET;
        scene->Area = 0;
      }
      if (kill_maps) {
        for (int i = 0; i < 2 && i < static_cast<int>(s.maps.size()); ++i)
          if (object_chr* m = s.maps[size_t(i)].get()) m->STATE = DEATH;
      }
      s.CNT = 0;
      s.MODE = PHASE_LEAVE;
    }
  }
  if (s.MODE == PHASE_LEAVE) {
    s.CNT += 1;
    if (s.CNT > 240) s.set_object_state(DEATH);
  }
}
