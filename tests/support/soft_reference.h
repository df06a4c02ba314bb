// What the tests of the drawing on the CPU (platform/soft_*.cpp) share: noise for pixels,
// SDL's software renderer drawing into a surface of the test's own (the reference), a
// texture both SDL and the plans read, and a plan drawn in random row bands and compared
// pixel for pixel with what SDL drew.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/soft_draw.h"

namespace soft_reference {

namespace soft = pf::detail::soft;

// Quick pixels for big targets (the Mersenne twister is slow under the sanitizers).
struct Noise {
  uint64_t s;
  explicit Noise(uint64_t seed) : s(seed * 2654435761u + 1) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 16);
  }
  // Alphas 0 and 255 and near them as often as random ones.
  uint32_t pixel() {
    const uint32_t v = next();
    switch (v & 7) {
      case 0: return v & 0x00FFFFFF;
      case 1:
      case 2: return v | 0xFF000000u;
      case 3: return (v & 0x00FFFFFF) | 0x01000000u;
      default: return next();
    }
  }
};

// A software renderer drawing into a surface of its own.
struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<uint32_t> pool;
  Target(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Target() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  int w() const { return surface->w; }
  int h() const { return surface->h; }
  uint32_t* px() const { return static_cast<uint32_t*>(surface->pixels); }
  size_t size() const { return static_cast<size_t>(surface->pitch / 4) * static_cast<size_t>(h()); }
  soft::Pixels pixels(uint32_t* p) const { return soft::Pixels{p, w(), h(), surface->pitch}; }
  // Random pixels, quickly: a window at a random place of a pool of noise twice the size.
  void fill(Noise& noise) {
    const size_t n = size();
    if (pool.empty()) {
      pool.resize(2 * n);
      for (uint32_t& p : pool) p = noise.pixel();
    }
    std::memcpy(px(), &pool[noise.next() % n], n * 4);
  }
};

// A static texture of noise, and the same pixels for the plans.
struct Texture {
  SDL_Texture* texture = nullptr;
  std::vector<uint32_t> pixels;
  int w, h;
  Texture(SDL_Renderer* r, int tw, int th, Noise& noise) : w(tw), h(th) {
    texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    pixels.resize(static_cast<size_t>(tw) * static_cast<size_t>(th));
    for (uint32_t& p : pixels) p = noise.pixel();
    SDL_UpdateTexture(texture, nullptr, pixels.data(), tw * 4);
  }
  ~Texture() { SDL_DestroyTexture(texture); }
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  soft::Pixels src() { return soft::Pixels{pixels.data(), w, h, w * 4}; }
};

// Rows [0, h) cut into bands in a random order: mostly several, with a band of one row,
// sometimes the whole as one.
inline std::vector<std::pair<int, int>> random_bands(int h, std::mt19937& rng) {
  std::vector<int> cuts{0, h};
  if (rng() % 4 != 0) {
    const int extra = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < extra; ++i) cuts.push_back(static_cast<int>(rng() % static_cast<unsigned>(h + 1)));
    if (h > 2) {
      const int y = static_cast<int>(rng() % static_cast<unsigned>(h - 1));
      cuts.push_back(y);
      cuts.push_back(y + 1);
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::vector<std::pair<int, int>> bands;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) bands.emplace_back(cuts[i], cuts[i + 1]);
  std::shuffle(bands.begin(), bands.end(), rng);
  return bands;
}

// Draws `plan` into `mine` (a copy of `before`, the target as it was before SDL drew) in
// random bands, checks that the first band leaves the rows outside it alone, and compares
// with SDL's pixels `sdl`. Returns an empty string or what went wrong.
inline std::string draw_in_bands_and_compare(const soft::Plan& plan, const Target& t,
                                             const std::vector<uint32_t>& before,
                                             std::vector<uint32_t>& mine, const uint32_t* sdl,
                                             std::mt19937& rng) {
  const int h = t.h(), stride = t.surface->pitch / 4;
  const soft::Pixels target = t.pixels(mine.data());
  const std::vector<std::pair<int, int>> bands = random_bands(h, rng);
  std::memcpy(mine.data(), before.data(), before.size() * 4);
  for (size_t b = 0; b < bands.size(); ++b) {
    plan.draw_rows(target, bands[b].first, bands[b].second);
    if (b == 0) {
      const size_t a = static_cast<size_t>(bands[b].first) * stride, e = static_cast<size_t>(bands[b].second) * stride;
      if (std::memcmp(mine.data(), before.data(), a * 4) != 0 ||
          std::memcmp(mine.data() + e, before.data() + e, (mine.size() - e) * 4) != 0)
        return "band " + std::to_string(bands[b].first) + ".." + std::to_string(bands[b].second) +
               " changed a row outside it";
    }
  }
  if (std::memcmp(mine.data(), sdl, mine.size() * 4) == 0) return "";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < t.w(); ++x) {
      const size_t i = static_cast<size_t>(y) * stride + x;
      if (mine[i] != sdl[i]) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "first difference at (%d, %d): ours %08x, SDL %08x, before %08x", x, y,
                      mine[i], sdl[i], before[i]);
        return buf;
      }
    }
  return "";
}

}  // namespace soft_reference
