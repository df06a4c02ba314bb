// Unturned copies and fills on one core: SDL's software renderer against our plans (worked
// out and drawn as one band), on a 640 x 480 target with a 256 x 256 sprite (opaque middle,
// soft edge, clear corners). Pairs of rows: BM_Sdl/<case> and BM_Ours/<case>.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/soft_draw.h"

namespace {

namespace soft = pf::detail::soft;

// One benchmark row. fill picks a rectangle fill over a sprite copy. mode and mod serve both as
// the texture's blend mode and colour and alpha mod and as the draw colour. dst is the float
// target rectangle, and its size against the 256 x 256 sprite gives the scale (384 / 256 = 1.5).
struct SoftBenchCase {
  const char* name;
  bool fill;
  SDL_BlendMode mode;
  SDL_Color mod;
  SDL_FRect dst;
};

const SDL_Color kWhite{255, 255, 255, 255};
const SDL_Color kTint{200, 180, 255, 128};

// Destinations at -100 with size 640 reach from -100 to 540, so they are clipped on the left, top
// and bottom of the 640 x 480 target.
const SoftBenchCase kSoftBenchCases[] = {
    {"blend", false, SDL_BLENDMODE_BLEND, kWhite, {100, 100, 256, 256}},
    {"blend_mod", false, SDL_BLENDMODE_BLEND, kTint, {100, 100, 256, 256}},
    {"add_alpha", false, SDL_BLENDMODE_ADD, {255, 255, 255, 128}, {100, 100, 256, 256}},
    {"none", false, SDL_BLENDMODE_NONE, kWhite, {100, 100, 256, 256}},
    {"x1.5_blend", false, SDL_BLENDMODE_BLEND, kWhite, {100, 50, 384, 384}},
    {"x1.5_blend_mod", false, SDL_BLENDMODE_BLEND, kTint, {100, 50, 384, 384}},
    {"x0.5_blend_mod", false, SDL_BLENDMODE_BLEND, kTint, {100, 50, 128, 128}},
    {"x1.5_none", false, SDL_BLENDMODE_NONE, kWhite, {100, 50, 384, 384}},
    {"x2.5_edges_blend_mod", false, SDL_BLENDMODE_BLEND, kTint, {-100, -100, 640, 640}},
    {"x2.5_edges_blend", false, SDL_BLENDMODE_BLEND, kWhite, {-100, -100, 640, 640}},
    {"x2.5_edges_mul", false, SDL_BLENDMODE_MUL, kWhite, {-100, -100, 640, 640}},
    {"fill_blend", true, SDL_BLENDMODE_BLEND, {10, 20, 30, 128}, {0, 0, 640, 480}},
    {"fill_none", true, SDL_BLENDMODE_NONE, {10, 20, 30, 128}, {0, 0, 640, 480}},
    {"fill_add", true, SDL_BLENDMODE_ADD, {10, 20, 30, 128}, {0, 0, 640, 480}},
};

struct SoftBenchRig {
  // Members are built in declaration order, so the surface exists before the software renderer
  // that draws into it, and the renderer exists before the texture made in the constructor body.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::vector<uint32_t> sprite = std::vector<uint32_t>(256 * 256);
  SDL_Texture* texture = nullptr;
  std::vector<uint32_t> target = std::vector<uint32_t>(640 * 480);
  SoftBenchRig() {
    std::mt19937 rng(49);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        // Squared distance from the sprite centre. Alpha is 255 inside radius 90, falls linearly
        // in d2 to 0 at radius 128, and is 0 beyond. At d2 = 110 * 110 = 12100 it is 255 * 4284 /
        // 8284 = 131.
        const int d2 = (x - 128) * (x - 128) + (y - 128) * (y - 128);
        const uint32_t a = d2 < 90 * 90     ? 255u
                           : d2 < 128 * 128 ? static_cast<uint32_t>(255 * (128 * 128 - d2) / (128 * 128 - 90 * 90))
                                            : 0u;
        // Alpha goes in the top byte and random colour in the low three bytes, matching ARGB8888.
        sprite[static_cast<size_t>(y * 256 + x)] = (a << 24) | (rng() & 0xFFFFFF);
      }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
    SDL_UpdateTexture(texture, nullptr, sprite.data(), 256 * 4);
    for (uint32_t& p : target) p = rng();
    // Both targets start from the same random pixels.
    std::memcpy(surface->pixels, target.data(), target.size() * 4);
  }
  // Freed in reverse order of creation: texture, then renderer, then surface.
  ~SoftBenchRig() {
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

// One rig is shared by every case of both benchmarks and is built on first use.
SoftBenchRig& soft_bench_rig() {
  static SoftBenchRig rig;
  return rig;
}

void BM_Sdl(benchmark::State& state) {
  SoftBenchRig& rig = soft_bench_rig();
  const SoftBenchCase& c = kSoftBenchCases[state.range(0)];
  state.SetLabel(c.name);
  const SDL_Rect src{0, 0, 256, 256};
  const SDL_Rect rect{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                      static_cast<int>(c.dst.h)};
  // The texture and the draw state are both set once, outside the timed loop, so fill and copy
  // cases see the same mode and mod.
  SDL_SetTextureBlendMode(rig.texture, c.mode);
  SDL_SetTextureColorMod(rig.texture, c.mod.r, c.mod.g, c.mod.b);
  SDL_SetTextureAlphaMod(rig.texture, c.mod.a);
  SDL_SetRenderDrawBlendMode(rig.renderer, c.mode);
  SDL_SetRenderDrawColor(rig.renderer, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
  for (auto _ : state) {
    if (c.fill)
      SDL_RenderFillRect(rig.renderer, &rect);
    else
      SDL_RenderCopyF(rig.renderer, rig.texture, &src, &c.dst);
    // Forces SDL's batched commands to run inside the iteration, so the drawing itself is timed.
    SDL_RenderFlush(rig.renderer);
  }
}

void BM_Ours(benchmark::State& state) {
  SoftBenchRig& rig = soft_bench_rig();
  const SoftBenchCase& c = kSoftBenchCases[state.range(0)];
  state.SetLabel(c.name);
  soft::CopyDraw d;
  d.src = soft::Pixels{rig.sprite.data(), 256, 256, 256 * 4};
  d.srcrect = SDL_Rect{0, 0, 256, 256};
  d.dst = c.dst;
  d.mode = c.mode;
  d.mod = c.mod;
  d.target_w = 640;
  d.target_h = 480;
  const SDL_Rect rect{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                      static_cast<int>(c.dst.h)};
  const soft::Pixels target{rig.target.data(), 640, 480, 640 * 4};
  for (auto _ : state) {
    // The plan is made anew each iteration, so its working-out is timed together with the drawing
    // of all 480 rows as one band.
    const auto plan = c.fill ? soft::plan_fill(rect, c.mode, c.mod, false, rect, 640, 480) : soft::plan_unturned_copy(d);
    plan->draw_rows(target, 0, 480);
    // Keeps the writes to the target from being dropped as unused.
    benchmark::ClobberMemory();
  }
}

constexpr int kSoftBenchCount = static_cast<int>(sizeof kSoftBenchCases / sizeof kSoftBenchCases[0]);
BENCHMARK(BM_Sdl)->DenseRange(0, kSoftBenchCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ours)->DenseRange(0, kSoftBenchCount - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
