#include "play/game_main.h"

#include <algorithm>
#include <cstdint>

#include "core/math.h"
#if __has_include("core/game_loop.h")
#include "core/game_loop.h"
#define GAME_MAIN_HAS_LOOP 1
#endif

void score_tally::add(int category, int points) {
  static constexpr int slot[8] = {0, 2, 3, 1, 5, 6, 10, 4};
  if (category < 0 || category > 7) return;
  int& cell = v[slot[category]];
  const int64_t sum = static_cast<int64_t>(cell) + points;
  cell = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int score_tally::total() const {
  const int64_t t = static_cast<int64_t>(v[0]) + v[1] + v[3] + v[4] + v[5] + v[6] + v[10];
  return static_cast<int>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX));
}

game_main::game_main() = default;
game_main::~game_main() = default;

void game_main::build_pools() {
  input_pool.build(INPUT_POOL_SIZE);
  friend_pool.build(FRIEND_POOL_SIZE);
  enemy_pool.build(ENEMY_POOL_SIZE);
  efx_pool.build(EFX_POOL_SIZE);
  item_pool.build(ITEM_POOL_SIZE);
  bullet_friend_pool.build(BULLETFRIEND_POOL_SIZE);
  bullet_enemy_pool.build(BULLETENEMY_POOL_SIZE);
  map_pool.build(MAP_POOL_SIZE);
  camera.build(CAMERA_POOL_SIZE);
  scene_pool.build(SCENE_POOL_SIZE);
  hud_pool.build(HUD_POOL_SIZE);
  number_pool.build(NUMBER_POOL_SIZE);
  card_pool.build(CARD_POOL_SIZE);
  window_pool.build(WINDOW_POOL_SIZE);
}

void game_main::destroy_pools() {
  player = nullptr;
  shadow_hud = nullptr;
  input_pool.destroy();
  friend_pool.destroy();
  enemy_pool.destroy();
  efx_pool.destroy();
  item_pool.destroy();
  bullet_friend_pool.destroy();
  bullet_enemy_pool.destroy();
  map_pool.destroy();
  camera.destroy();
  scene_pool.destroy();
  hud_pool.destroy();
  number_pool.destroy();
  card_pool.destroy();
  window_pool.destroy();
}

int game_main::loop_number() const {
#ifdef GAME_MAIN_HAS_LOOP
  if (context != nullptr) return context->loop_number;
#endif
  return 0;
}

float game_main::area_center_x() const {
#ifdef GAME_MAIN_HAS_LOOP
  if (context != nullptr) return static_cast<float>(context->area_center_x);
#endif
  return 640.0f;
}

// Points times the rank multiplier, booked by category; one extend at most per call.
// The extend's effect and banners come with the play-scene work.
void game_main::add_score(int category, int value) {
  const int multiplier = clamp_int(1, rank / 10 + 1, 11);
  const int64_t product = static_cast<int64_t>(multiplier) * value;
  const int points = static_cast<int>(std::clamp<int64_t>(product, 0, 1000000000));
  if (stage >= 0 && stage < 8) stage_tallies[stage].add(category, points);
  run_tally.add(category, points);
  extend_progress = static_cast<int>(
      std::min<int64_t>(static_cast<int64_t>(extend_progress) + points, INT32_MAX));
  if (extend_progress >= extend_threshold) {
    extend_count += 1;
    extend_progress = 0;
    const int64_t step = (static_cast<int64_t>(extend_count) / 4 * 8 + 1) * extend_step;
    extend_threshold = static_cast<int>(
        std::clamp<int64_t>(static_cast<int64_t>(extend_threshold) + step, INT32_MIN, INT32_MAX));
    if (player != nullptr) player->hp_max += 1;
    if (sound_table.size() > PLAY_SOUND_EXTEND) play_se(sound_table[PLAY_SOUND_EXTEND], 1.0f);
    if (player != nullptr) player->spawn_shield_bc();
  }
}
