// One frame with the play's object pools full: the scripted stage-1 play is run to a busy
// moment, then every free slot of the enemy, player-shot, enemy-bullet, item, effect and
// number pools (and of the HUD pool, with its pop-up kinds) is filled with a copy of a live
// object of the same pool, moved a little, so that the kinds and their states are the
// play's own. Only objects that a play can really have many of are copied: not the
// distant-view tiles of the background (a layer is one picture across the screen, drawn
// line by line) nor the screen fades, which a play has one of at a time. The filled play is kept and put back before every iteration, which then
// times the update walk, the draw pass (gather, sort, draw calls) and the flip that makes
// the renderer carry the draws out and present them.
//
// Counters: update_ms, draw_ms, flip_ms and frame_ms (their sum) a frame; drawn = objects
// in the draw list after the update; live = objects before it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "core/frame.h"
#include "core/random.h"
#include "objects/efx2.h"
#include "play/background.h"
#include "play_rig.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int BUSY_FRAME = 1200;

uint32_t g_seed = 12345;
int jitter(int range) {
  g_seed = g_seed * 1664525u + 1013904223u;
  return static_cast<int>((g_seed >> 8) % static_cast<uint32_t>(2 * range + 1)) - range;
}

// Fills the free slots of a pool with copies of its live objects (those `copyable` allows).
template <class T, class F>
int fill_pool(object_pool<T>& pool, F copyable) {
  std::vector<int> sources;
  for (int i = 0; i < pool.count; ++i)
    if (pool[i].STATE != EMPTY && copyable(pool[i])) sources.push_back(i);
  if (sources.empty()) return 0;
  int filled = 0;
  size_t next = 0;
  for (int i = 0; i < pool.count; ++i) {
    if (pool[i].STATE != EMPTY) continue;
    pool[i] = pool[sources[next++ % sources.size()]];
    pool[i].X += static_cast<float>(jitter(96));
    pool[i].Y += static_cast<float>(jitter(96));
    filled += 1;
  }
  return filled;
}

template <class T>
int live(object_pool<T>& pool) {
  int n = 0;
  for (const T& o : pool) n += o.STATE != EMPTY;
  return n;
}

// A copy of every pool, to put the filled play back before each iteration.
template <class T>
struct pool_copy {
  std::vector<T> slots;
  void take(object_pool<T>& pool) { slots.assign(pool.begin(), pool.end()); }
  void put(object_pool<T>& pool) const {
    for (int i = 0; i < pool.count; ++i) pool[i] = slots[static_cast<size_t>(i)];
  }
};

struct play_copy {
  pool_copy<object_input> input;
  pool_copy<object_main> friends, enemies, efx, items, shots, bullets;
  pool_copy<object_map> maps;
  pool_copy<object_camera> camera;
  pool_copy<object_scene> scenes;
  pool_copy<object_hud> hud;
  pool_copy<object_number> numbers;
  pool_copy<object_card> cards;
  pool_copy<object_window> windows;
  uint32_t seed = 0;
  int serial = 0;

  template <class F>
  void each(game_main& p, F f) {
    f(input, p.input_pool);
    f(friends, p.friend_pool);
    f(enemies, p.enemy_pool);
    f(efx, p.efx_pool);
    f(items, p.item_pool);
    f(shots, p.bullet_friend_pool);
    f(bullets, p.bullet_enemy_pool);
    f(maps, p.map_pool);
    f(camera, p.camera);
    f(scenes, p.scene_pool);
    f(hud, p.hud_pool);
    f(numbers, p.number_pool);
    f(cards, p.card_pool);
    f(windows, p.window_pool);
  }
  void take(game_main& p) {
    each(p, [](auto& c, auto& pool) { c.take(pool); });
    seed = rnd::seed();
    serial = object_serial;
  }
  void put(game_main& p) {
    each(p, [](auto& c, auto& pool) { c.put(pool); });
    rnd::srand(seed);
    object_serial = serial;
  }
};

void BM_full_pools_frame(benchmark::State& state) {
  bench_rig::play_rig r;
  game_main& p = r.new_play();
  for (int f = 0; f < BUSY_FRAME && p.close_flag == 0; ++f) {
    bench_rig::script_keys(f);
    if (p.player != nullptr && p.player->hp < 3) p.player->hp = 3;  // as the stage-1 runs do
    p.draw_skip = 1;
    p.run_frame();
  }
  // Hold the shot and the sweep as they are; no bomb while timing.
  bench_rig::script_keys(BUSY_FRAME + 1);

  object_main* const player = p.player;
  fill_pool(p.friend_pool, [&](const object_main& o) { return &o != player; });
  fill_pool(p.enemy_pool, [](const object_main& o) { return o.SPC != TK_DISTVIEW; });
  fill_pool(p.bullet_friend_pool, [](const object_main&) { return true; });
  fill_pool(p.bullet_enemy_pool, [](const object_main&) { return true; });
  fill_pool(p.item_pool, [](const object_main&) { return true; });
  fill_pool(p.efx_pool, [](const object_main& o) { return o.SPC != efx2::EFX_FADE; });
  fill_pool(p.number_pool, [](const object_number&) { return true; });
  // Only the HUD's many-instance kinds: the gauges and panels are one of a kind.
  std::vector<int> hud_kinds;
  {
    std::vector<int> count(256, 0);
    for (const object_hud& o : p.hud_pool)
      if (o.STATE != EMPTY && o.SPC >= 0 && o.SPC < 256) count[static_cast<size_t>(o.SPC)] += 1;
    for (int k = 0; k < 256; ++k)
      if (count[static_cast<size_t>(k)] > 1) hud_kinds.push_back(k);
  }
  fill_pool(p.hud_pool, [&](const object_hud& o) {
    for (int k : hud_kinds)
      if (o.SPC == k) return true;
    return false;
  });

  const int live_before = live(p.friend_pool) + live(p.enemy_pool) + live(p.bullet_friend_pool) +
                          live(p.bullet_enemy_pool) + live(p.item_pool) + live(p.efx_pool) +
                          live(p.map_pool) + live(p.hud_pool) + live(p.number_pool) +
                          live(p.card_pool) + live(p.window_pool);
  play_copy filled;
  filled.take(p);

  double update_ms = 0.0, draw_ms = 0.0, flip_ms = 0.0;
  int drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    filled.put(p);
    state.ResumeTiming();
    const auto t0 = clock_type::now();
    p.update_all_objects();
    const auto t1 = clock_type::now();
    p.draw_objects();
    const auto t2 = clock_type::now();
    frame_flip();
    const auto t3 = clock_type::now();
    update_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
    draw_ms += std::chrono::duration<double, std::milli>(t2 - t1).count();
    flip_ms += std::chrono::duration<double, std::milli>(t3 - t2).count();
    state.PauseTiming();
    drawn = p.gather_draw_list();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["update_ms"] = update_ms / n;
  state.counters["draw_ms"] = draw_ms / n;
  state.counters["flip_ms"] = flip_ms / n;
  state.counters["frame_ms"] = (update_ms + draw_ms + flip_ms) / n;
  state.counters["live"] = live_before;
  state.counters["drawn"] = drawn;
  state.SetLabel(bench_rig::play_rig::renderer_name());
  pf::clear_injected();
  r.end_play();
}
BENCHMARK(BM_full_pools_frame)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) { return bench_rig::run_benchmarks(argc, argv, "bench_full_pools"); }
