// The play: the play-wide state every object reaches through its parent, and the rules the
// objects call on it (creation, score, hits, sheets, sounds, messages; defined in this
// folder). The scene's own steps (run, set_up, run_frame, tear_down, record_run, the debug
// overlay) are defined by the play scene in play/, which nothing below it calls.
//
// Where the members are defined (each group below names its file again):
//   play/game_main.cpp          the scene's steps, the pools' building, the player's creation
//   play/debug_overlay.cpp      the debug overlay and the screenshots
//   play_state/game_pools.cpp   creation, the frame's update and draw walks, view and context
//   play_state/score.cpp        score, extends, rank, medals, the stage result
//   play_state/play_sheets.cpp  the play's sheets
//   play_state/play_sounds.cpp  the play's sounds
//   play_state/messages.cpp     the in-play messages
// object_main::damage_enemy, the rule of a shot hitting an enemy, is defined beside the other
// hit rules in play_state/hits.cpp.
#pragma once
#include <array>
#include <vector>

#include "core/depth_sort.h"
#include "core/frame.h"
#include "core/game_frame.h"
#include "core/object.h"
#include "core/object_classes.h"
#include "core/pools.h"
#include "core/equip.h"
#include "core/sound.h"
#include "play_state/messages.h"

// Score categories of add_score.
enum score_category : int {
  SCORE_HIT = 0,
  SCORE_CAT_1 = 1,
  SCORE_CHIP = 2,
  SCORE_BONUS = 3,
  SCORE_CAT_4 = 4,
  SCORE_ENEMY = 5,
  SCORE_CAT_6 = 6,
  SCORE_MEDAL = 7,
};

// Twelve ints: points by category, total (7), misses (8), bombs (9), materials (11).
struct score_tally {
  static constexpr int MISSES = 8;
  static constexpr int BOMBS = 9;
  static constexpr int MATERIALS = 11;
  int v[12] = {};
  // Adds points by category; other categories change nothing.
  void add(int category, int points);
  int total() const;
};

constexpr int STAGE_TALLY_COUNT = 8;
constexpr int PLAY_SOUND_RANK_UP = 70;
constexpr int PLAY_SOUND_EXTEND = 24;
constexpr int PLAY_SOUND_PLAYER_HIT = 11;

constexpr int FOUND_WEAPON_COUNT = 64;
constexpr int RANK_GAUGE_STEP = 8192;
constexpr int RANK_MAX = 100;

class game_main : public game_frame, public object_world {
 public:
  game_main();
  ~game_main() override;

  // ---- play/game_main.cpp ----
  // One whole play: set-up, frames until the close flag, teardown, recording. Returns 0 and
  // leaves next_scene at 8 (recorded) or 0.
  int run() override;
  // The steps of run, in order (tests drive them one by one).
  void set_up();
  void run_frame();
  void tear_down();
  // Records the run when it counts; sets next_scene.
  void record_run();
  // Pieces of set_up and tear_down that other play-like scenes share.
  void reset_play_state(int extend_threshold, int extend_step);
  void set_up_input_and_camera();
  object_main* create_player(int spc, float y);
  void start_run_record();
  void release_play();

  // Builds every pool (elements EMPTY) in the play's order; afterwards object_serial is 0.
  void build_pools();
  void destroy_pools();

  // ---- play_state/game_pools.cpp ----
  // Creation: the first EMPTY slot, prepared, reset and numbered; null when full.
  object_chr* create_object(int kind, int spc);
  object_main* create_object_in_pool(object_main* pool, int count, int kind, int spc);
  object_hud* create_hud_object(object_hud* pool, int unused1, int unused2, int spc);
  object_card* create_card_object(object_card* pool, int unused1, int unused2, int spc);
  object_main* create_main(int kind, int spc);  // create_object for kinds 0..5, typed
  object_main* enemy_pool_slots() { return enemy_pool.data(); }

  // One frame of objects: every pool walked in the play's order.
  void update_all_objects();
  // Gathers, depth-sorts and draws every drawable object; then the frame-rate text.
  void draw_objects();
  // Gathers the drawable objects in draw order without drawing (the draw pass and tests).
  int gather_draw_list();
  // The gathered list, sorted far to near.
  int sort_draw_list();
  object* draw_entry(int i) const { return draw_list_[static_cast<size_t>(i)]; }

  // 0 inside the camera's view widened by margin, else 1.
  int is_out_of_view(float x, float y, float margin) const;

  object_camera& cam() { return camera[0]; }
  const object_camera& cam() const { return camera[0]; }

  // ---- play_state/score.cpp ----
  // Score, extends, rank and medals.
  void add_score(int category, int value);
  void check_rank_up();
  void check_medals();
  void show_stage_result();
  void spawn_screen_fade(float start_alpha, float step);
  void spawn_screen_efx(float x, float y, int frames);
  int equipment_bonus(int stat) const;
  // Material rate of the play by game mode (percent of a coin's value).
  int material_rate() const;

  // ---- play_state/play_sheets.cpp and play_state/play_sounds.cpp ----
  // Sheets and sounds of the play.
  void load_play_sheets();
  void load_play_sounds();
  void release_play_sounds();

  // ---- play_state/messages.cpp ----
  // In-play messages.
  void load_messages();
  void load_card_messages();
  int queue_conversation(int group, int list);
  void queue_damage_voice(const int lines[8]);

  // ---- play/debug_overlay.cpp ----
  // Debug overlay and screenshots.
  void draw_debug_pool_list();
  void draw_debug_overlay();
  void draw_debug_object_list(object_main* pool, int count, int kind, const char* title);
  void save_screenshot();
  void capture_screen();

  // ---- play_state/game_pools.cpp, and inline ----
  // Context values the objects read.
  int loop_number() const;
  float area_center_x() const override;
  // What the object model reads (object_world).
  const object_camera* world_camera() const override { return camera.built() ? &cam() : nullptr; }
  float world_view_width() const override { return view_width; }
  float followed_x() const override { return player != nullptr ? player->X : 0.0f; }
  // The character (1 to 5) a preview fighter in this play shows: the character select
  // with live preview gives the one under its cursor; any other play shows Anopheles (1).
  virtual int preview_character() const { return 1; }

  // ---- the play's state ----
  object_pool<object_input> input_pool;
  object_pool<object_main> friend_pool;
  object_pool<object_main> enemy_pool;
  object_pool<object_main> efx_pool;
  object_pool<object_main> item_pool;
  object_pool<object_main> bullet_friend_pool;
  object_pool<object_main> bullet_enemy_pool;
  object_pool<object_map> map_pool;
  object_pool<object_camera> camera;
  object_pool<object_scene> scene_pool;
  object_pool<object_hud> hud_pool;
  object_pool<object_number> number_pool;
  object_pool<object_card> card_pool;
  object_pool<object_window> window_pool;

  object_main* player = nullptr;
  std::array<sprite_sheet*, 8> player_sheets{};
  std::array<sprite_sheet*, 6> ui_sheets{};
  std::array<sprite_sheet*, 8> efx_sheets{};
  sprite_sheet* enemy_sheet = nullptr;
  sprite_sheet* shot_sheet_1 = nullptr;
  sprite_sheet* shot_sheet_2 = nullptr;
  sprite_sheet* bullet_sheet = nullptr;
  sprite_sheet* tama_sheet = nullptr;
  sprite_sheet* alpha_sheet = nullptr;
  sprite_sheet* item_sheet = nullptr;
  sprite_sheet* gauge_sheet = nullptr;
  sprite_sheet* caution_sheet = nullptr;
  score_tally stage_tallies[STAGE_TALLY_COUNT];
  score_tally run_tally;
  ::sound_table sound_table = make_sound_table();
  std::array<std::array<int, 8>, 8> section_grid{};
  message_table_t message_table;
  std::array<message_queue_entry, MESSAGE_QUEUE_SIZE> message_queue{};
  std::vector<message_record> card_messages;
  int stage = 0;
  int section = 0;
  int section_bombs = 0;
  int section_misses = 0;
  int guard_timer = 0;
  int shield_guard_time = 60;
  int extend_count = 1;
  int extend_progress = 0;
  int extend_threshold = 0;
  int extend_step = 0;
  int materials = 0;
  int draw_skip = 0;
  int shot_key_latch = 0;
  int pause_guard = 0;
  int queue_pos = 0;
  int medal_level = 1;
  float view_width = 384.0f;
  float view_height = 320.0f;
  float scroll_xv = 0.0f;
  float scroll_speed = 16.0f;
  float scroll_zv = 0.0f;
  // page, key guard, ZOMBIE, GHOST, f6 = the overlay, f11 = the drop list
  debug_switches debug;
  int shot_boost = 0;  // the "SHOT x10" debug switch (no key sets it)
  int screen_capture = 0;
  int found_notice_timer = 0;
  int found_notice_count = 0;
  object_hud* shadow_hud = nullptr;
  int rank = 0;
  int rank_gauge = 0;
  int rank_item_gauge = 0;
  int rank_items_dropped = 0;
  int box_gauge = 0;
  int screen_efx_on = 0;
  int hud_hold = 1;
  int rank_flash = 0;
  int found_index = 0;
  int stages_cleared = 0;
  int clear_level = 0;
  int medals_taken = 0;
  int rank_items_taken = 0;
  int chips_taken = 0;
  int boxes_taken = 0;
  std::array<equip_item, FOUND_WEAPON_COUNT> found_weapons{};

 private:
  std::vector<object*> draw_list_;
  std::vector<float> draw_z_;
  std::vector<int> draw_order_;
  std::vector<object*> sorted_;
  depth_sorter sorter_;
  int draw_count_ = 0;
};
