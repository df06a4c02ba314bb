// One frame of the play's object work with every pool full: the update walk over all
// slots and the far-to-near sort of the 6,244 drawable objects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/depth_sort.h"
#include "core/dispatch.h"
#include "core/math.h"
#include "play_state/game_main.h"

namespace {

// A linear congruential generator with a fixed seed, so every run fills the pools with the same
// depths; the shift drops the low 8 bits, which cycle with short periods in such a generator.
uint32_t g_seed = 7;
uint32_t next_random() {
  g_seed = g_seed * 1664525u + 1013904223u;
  return g_seed >> 8;
}

// Depths as a play has them: many objects share a few layer depths, the rest spread.
float some_depth() {
  // Half the draws pick one of eight fixed depths, so the sort meets many equal keys; the other
  // half spread from screen_depth - 700 in steps of 0.05, up to screen_depth + 299.95 (19999 ×
  // 0.05 = 999.95).
  static const float layers[] = {screen_depth, screen_depth - 16.0f, screen_depth + 4.0f,
                                 screen_depth - 640.0f, 2000.0f, 1800.0f, -2048.0f, 0.5f};
  if (next_random() % 2 == 0) return layers[next_random() % 8];
  return screen_depth - 700.0f + static_cast<float>(next_random() % 20000) * 0.05f;
}

// The one behaviour registered for every kind only bumps a counter, so the walk's time is slot
// traversal and dispatch rather than game logic.
void trivial(object_main& o) { o.CNT += 1; }

template <class T>
void fill(object_pool<T>& pool, int kind, game_main& play) {
  // Every slot of the pool is made live and owned by `play`, so all slots count as drawable
  // objects.
  for (T& o : pool) {
    o.prepare(kind, 1);
    o.reset();
    o.STATE = LIVE;
    o.parent = &play;
    o.Z = some_depth();
  }
}

struct full_play {
  game_main play;
  full_play() {
    // Behaviours are registered before the pools are built and filled, so each filled object's
    // kind already has its behaviour.
    for (int k = FRIEND; k <= EFX; ++k) register_behaviour(k, 1, trivial);
    play.build_pools();
    fill(play.friend_pool, FRIEND, play);
    fill(play.enemy_pool, ENEMY, play);
    fill(play.bullet_friend_pool, BULLETFRIEND, play);
    fill(play.bullet_enemy_pool, BULLETENEMY, play);
    fill(play.item_pool, ITEM, play);
    fill(play.efx_pool, EFX, play);
    fill(play.map_pool, MAP, play);
    fill(play.scene_pool, SCENE, play);
    fill(play.hud_pool, HUD, play);
    fill(play.number_pool, NUMBER, play);
    fill(play.card_pool, OBJ_CARD, play);
    // Windows are set to SET rather than LIVE and are not prepared with a kind.
    for (object_window& w : play.window_pool) {
      w.STATE = SET;
      w.Z = some_depth();
    }
    play.cam().parent = &play;
    play.cam().STATE = SET;
    play.cam().SPC = 1;
    play.player = &play.friend_pool[0];
  }
};

full_play& shared_play() {
  // Built once on first use and shared by every benchmark and by summary, so counters keep rising
  // across runs.
  static full_play p;
  return p;
}

std::vector<float> depths_of(game_main& play) {
  // The depths are copied out so the exchange sort can be timed apart from gathering.
  const int n = play.gather_draw_list();
  std::vector<float> z(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) z[static_cast<size_t>(i)] = play.draw_entry(i)->Z;
  return z;
}

void BM_update_walk(benchmark::State& state) {
  game_main& play = shared_play().play;
  for (auto _ : state) play.update_all_objects();
}
BENCHMARK(BM_update_walk)->Unit(benchmark::kMicrosecond);

void BM_depth_sort(benchmark::State& state) {
  game_main& play = shared_play().play;
  for (auto _ : state) {
    play.gather_draw_list();
    benchmark::DoNotOptimize(play.sort_draw_list());
  }
}
BENCHMARK(BM_depth_sort)->Unit(benchmark::kMicrosecond);

void BM_depth_sort_exchange(benchmark::State& state) {
  const std::vector<float> z = depths_of(shared_play().play);
  std::vector<int> order(z.size());
  for (auto _ : state) {
    // `z` is never reordered, so each iteration sorts the same unsorted input.
    depth_sort_exchange(z.data(), static_cast<int>(z.size()), order.data());
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_depth_sort_exchange)->Unit(benchmark::kMillisecond);

void BM_walk_and_sort(benchmark::State& state) {
  game_main& play = shared_play().play;
  for (auto _ : state) {
    play.update_all_objects();
    play.gather_draw_list();
    benchmark::DoNotOptimize(play.sort_draw_list());
  }
}
BENCHMARK(BM_walk_and_sort)->Unit(benchmark::kMicrosecond);

template <class F>
double ms_per_call(F&& f, int reps) {
  // One untimed call first, so first-touch costs stay out of the mean.
  f();
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) f();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(t1 - t0).count() / reps;
}

// The headline figures: both sorts on the same 6,244 depths (same order checked), and one
// frame's walk plus sort.
void summary() {
  game_main& play = shared_play().play;
  const std::vector<float> z = depths_of(play);
  const int n = static_cast<int>(z.size());
  std::vector<int> slow(z.size());
  std::vector<int> fast(z.size());
  depth_sorter sorter;
  // The exchange sort gets far fewer repetitions than the fast sort and the frame.
  const double exchange_ms = ms_per_call([&] { depth_sort_exchange(z.data(), n, slow.data()); }, 5);
  const double fast_ms = ms_per_call([&] { sorter.sort(z.data(), n, fast.data()); }, 200);
  const double frame_ms = ms_per_call([&] {
    play.update_all_objects();
    play.gather_draw_list();
    play.sort_draw_list();
  }, 200);
  std::printf("objects drawn: %d\n", n);
  std::printf("exchange sort: %.3f ms, fast sort: %.3f ms, ratio %.1fx, same order: %s\n",
              exchange_ms, fast_ms, exchange_ms / fast_ms, slow == fast ? "yes" : "NO");
  std::printf("update walk + gather + sort: %.3f ms\n", frame_ms);
}

}  // namespace

int main(int argc, char** argv) {
  // Runs before flag parsing, so the figures print whatever benchmarks the filter selects.
  summary();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
