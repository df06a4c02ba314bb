// The play scene. This first version holds the pools and the play state that the object
// model, the camera and the hit rules use; the play-scene work completes it.
#pragma once
#include <vector>

#include "core/depth_sort.h"
#include "core/frame.h"
#include "core/game_frame.h"
#include "core/object.h"
#include "core/object_classes.h"
#include "core/pools.h"
#include "core/sound.h"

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

constexpr int PLAY_SOUND_RANK_UP = 70;
constexpr int PLAY_SOUND_EXTEND = 24;
constexpr int PLAY_SOUND_PLAYER_HIT = 11;

class game_main : public game_frame {
 public:
  game_main();
  ~game_main() override;

  // Builds every pool (elements EMPTY) in the play's order; afterwards object_serial is 0.
  void build_pools();
  void destroy_pools();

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

  // Play rules used by the hits (minimal forms; the play-scene work completes them).
  void add_score(int category, int value);

  // Context values the objects read.
  int loop_number() const;
  float area_center_x() const;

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
  score_tally stage_tallies[8];
  score_tally run_tally;
  ::sound_table sound_table = make_sound_table();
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
  int medal_level = 1;
  float view_width = 384.0f;
  float view_height = 320.0f;
  debug_switches debug;
  object_hud* shadow_hud = nullptr;
  int rank = 0;
  int rank_gauge = 0;
  int rank_item_gauge = 0;
  int rank_items_dropped = 0;
  int box_gauge = 0;

 private:
  std::vector<object*> draw_list_;
  std::vector<float> draw_z_;
  std::vector<int> draw_order_;
  std::vector<object*> sorted_;
  depth_sorter sorter_;
  int draw_count_ = 0;
};
