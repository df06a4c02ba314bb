// Stage scripts: the object_scene that paces a stage's scroll, creates its map layers,
// banners and bosses, keeps the progress records and hands over to the next stage.
// This file holds the framework every script shares; the scripts themselves live in
// play/stage_0N.cpp, one file a stage, and register by SPC.
#pragma once
#include <span>

#include "core/cell_tables.h"
#include "core/hook_check.h"
#include "play_state/hits.h"

class game_main;
class object_main;
class object_map;
class object_scene;
struct sprite_sheet;

enum scene_script_spc : int {
  SCENE_STAGE_01 = 1,
  SCENE_STAGE_02 = 2,
  SCENE_STAGE_03 = 3,
  SCENE_STAGE_04 = 4,
  SCENE_STAGE_05 = 5,
  SCENE_STAGE_06 = 6,
  SCENE_TUTORIAL = 32,
  SCENE_SELECT_PREVIEW = 33,
};

// Phases (MODE) of a stage script.
enum stage_phase : int {
  PHASE_FIRST_MAP = 0,
  PHASE_TO_MIDBOSS = 1,
  PHASE_MIDBOSS = 2,
  PHASE_SECOND_MAP = 3,
  PHASE_TO_BOSS = 4,
  PHASE_BOSS = 5,
  PHASE_GAME_END = 97,
  PHASE_NEXT_STAGE = 98,
  PHASE_LEAVE = 99,
};

constexpr int EFX_CAUTION = 110;
constexpr int BOSS_PRESET_HP = 10000;
constexpr const char* BOSS_MUSIC = "sound\\qv_01_boss_01.ogg";
constexpr const char* CLEAR_MUSIC = "sound\\qv_01_clear.ogg";

// The SPC of a play's first scene: the tutorial in game mode 0, else the chosen stage, 1 to
// STAGE_COUNT (core/stage_count.h), the only stages the stage select, the replay reader and
// the continue start. Any other gives scene 0, which has no script: it stops debug and
// sanitizer builds at its first frame.
int first_scene_spc(int game_mode, int sel_stage);
// Creates the play's first stage script for the chosen stage and start section (Area).
// Null when the scene pool is full.
object_scene* create_stage_scene(game_main& play, int stage, int section);

using scene_script = void (*)(object_scene&);
// A script runs for its SPC while the scene is SET or LIVE; death and grave are common. A
// scene whose SPC has no script, or an SPC registered again with another script, stops debug
// and sanitizer builds naming the SPC (and both registration lines); release builds leave the
// first idle and let the second replace.
void register_scene_script(int spc, scene_script script,
                           source_place at = source_place::here());
scene_script find_scene_script(int spc);
// Map and scene hooks and every stage's script.
void register_stage_behaviours();
// Each stage's script registers itself from its own file (play/stage_0N.cpp; stage 6's in
// stage_06.h).
void register_stage_01_script();
void register_stage_02_script();
void register_stage_03_script();
void register_stage_04_script();
void register_stage_05_script();
void register_select_preview_script();
// One frame of a scene (the SCENE pool's update).
void scene_update(object_scene& scene);

// ---- Steps the scripts share ----

struct stage_start {
  float map_start_y;
  int mode;
  int second;
};

struct stage_setup {
  int stage;
  int screen_efx_on;
  float tail5;
  int sheet_slots;
  const char* music;
  stage_start starts[4];
};

// Set-up steps 1 to 4 (state, counters, targets, the empty sheet list).
void begin_stage_setup(object_scene& scene, const stage_setup& setup);
// Set-up steps 6 to 9 (lists, scroll, start by Area, music).
void finish_stage_setup(object_scene& scene, const stage_setup& setup);
// A script scene goes live at section 0 of `stage` with no bomb or miss counted; the score
// panel and the player follow it, and its sheet list starts as `sheet_slots` empty entries.
void begin_script_scene(object_scene& scene, int stage, int screen_efx_on, float tail5,
                        int sheet_slots);
// Empty map slots and boss list; the scene scrolls from the top at the play's speed.
void start_scene_scroll(object_scene& scene);

// Eases by at most step toward target.
void ease_toward(float& value, float target, float step);
void ease_speed(object_scene& scene, float target, float step);
void ease_width(object_scene& scene, float target, float step);
// XV and YV from the play's scroll, Y advanced by the scroll speed.
void apply_scroll(object_scene& scene);
void music_fade_in(object_scene& scene);
void switch_to_boss_music(object_scene& scene);
// The stage music fades out over the transit's first 290 frames; at CNT 300 `file` starts,
// looped from its beginning.
void switch_to_music(object_scene& scene, const char* file);
// Rank gauge: factor x (a + b) + 8 L + 10 H + base.
void add_rank_gauge(object_scene& scene, int factor, int base, bool only_while_player_live);

// Loads (and cuts) a sheet into the scene's list, releasing what the entry held.
sprite_sheet* load_scene_sheet(object_scene& scene, int index, const cells::sheet_layout& layout);
sprite_sheet* scene_sheet(const object_scene& scene, int index);
void release_scene_sheet(object_scene& scene, int index);

// section := n; continue point := this stage and section; reached grid.
void start_section(object_scene& scene, int section);

// The scripts write the set-up records below with designated initialisers; a flag or a
// pointer left out is false or null.
struct section_map {
  int spc;
  int w;
  int h;
  const char* fmf = nullptr;
  float depth;          // added to screen_depth (and tail5 when with_tail5)
  bool with_tail5 = false;
  int scene_sheet;      // -1 when the map does not draw a scene sheet
  const cells::sheet_layout* scene_sheet_layout = nullptr;  // loaded into that entry first
  const cells::sheet_layout* own_picture = nullptr;  // loaded into the map's own plist3[0]
  bool own_list = false;  // a one-entry plist3 of its own (empty without own_picture)
  float bright;
  float ft1;
  bool depth_marks = false;  // stage 1: three depth values in flist2
};
// Creates a map layer of the scene into maps[slot] at Y; null when the pool is full.
object_map* create_section_map(object_scene& scene, const section_map& plan, int slot, float y);

struct map_section_phase {
  float fast;      // target while CNT <= 119
  float cruise;    // target from CNT 120
  bool ease_always = false;
  float width;
  float width_step;
  bool fade_in = false;  // while CNT < 480
  int map_frame;
  bool map_once = false;  // only while FF2 is 0
  int section;
  int slot;
  float end_y;
  section_map map;
};
// One frame of a map section phase; extra (may be null) runs after the scroll.
void run_map_section(object_scene& scene, const map_section_phase& phase,
                     void (*extra)(object_scene&));
// After the mid-boss: the scroll starts again from the top of the second map (CNT, Y,
// FF2 := 0, map_start_y, MODE 3, the section recorded as cleared).
void begin_second_map(object_scene& scene, float map_start_y);
// After a section ends: CNT, Y, FF2 := 0, MODE + 1, clear bits.
void end_map_section(object_scene& scene);

// One frame of a transit (MODE 1 to the mid-boss with fade-in, MODE 4 to the boss with the
// boss music); the banner at CNT 120. True on the frame the transit ends.
bool run_transit(object_scene& scene, const cells::sheet_layout& caution, int sparks_first);
object_main* create_caution(object_scene& scene, const cells::sheet_layout& caution,
                            int sparks_first);

struct boss_def {
  int spc;
  int sheet_index;
  const cells::sheet_layout* sheet = nullptr;
  float depth;
  float jitter_sign;  // +1 plus jitter, -1 minus jitter
  float x;
  float y;
  bool clear_link2 = false;
};
// Loads the boss sheet, creates the boss in plist1[0], starts the section.
object_main* spawn_boss(object_scene& scene, const boss_def& boss, int section);
struct midboss_phase {
  float speed;           // the scroll's target
  float width;           // eased to while CNT < 480
  bool music_fade_in = false;     // the music fades in with the width
  const boss_def* boss = nullptr;  // created at CNT 6, section 1
  int released_sheet;    // scene sheet let go when it falls (-1 none)
  float second_map_y;
};
// One frame of a plain mid-boss phase: scroll, width, the boss, and the second map once it
// has fallen.
void run_midboss_phase(object_scene& scene, const midboss_phase& phase);
// The boss in plist1[0] when it is set and in GRAVE.
bool boss_in_grave(const object_scene& scene);
object_main* current_boss(const object_scene& scene);
// Boss fallen: result, progress records, phase 97 or 98.
void finish_stage(object_scene& scene);

// ---- The phase table ----

// A script's phase: the function that runs a frame of it while MODE is `mode`.
struct stage_phase_step {
  int mode;
  void (*run)(object_scene& scene);
};
// Runs the steps in table order, each whose mode MODE holds when its turn comes: a phase that
// hands over to one later in the table lets that one run in the same frame.
void run_phases(object_scene& scene, std::span<const stage_phase_step> steps);

// Phases 97, 98 and 99; 98 creates the next stage's scene. scroll: 98 eases to 16 and
// scrolls; kill_maps: 98 also sets maps[0] and maps[1] to DEATH.
void run_end_phases(object_scene& scene, bool scroll, bool kill_maps);
