// The blend kernels against SDL's own blitters: for every blend mode and modulation, rows
// of random pixels blitted by SDL (plain and nearest-scaled) and by blend_row must agree
// bit for bit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/soft_blend.h"
#include "platform/soft_div255.h"

namespace {

namespace soft = pf::detail::soft;

// Pixels with the alphas that take the blitters' special paths (0, 255, near them) and
// plain random ones.
uint32_t blend_test_pixel(std::mt19937& rng) {
  const uint32_t rgb = rng() & 0xFFFFFF;
  switch (rng() % 6) {
    case 0: return rgb;
    case 1: return 0xFF000000u | rgb;
    case 2: return ((rng() % 2 ? 1u : 254u) << 24) | rgb;
    default: return rng();
  }
}

struct BlendSurface {
  SDL_Surface* s;
  explicit BlendSurface(int w) : s(SDL_CreateRGBSurfaceWithFormat(0, w, 1, 32, SDL_PIXELFORMAT_ARGB8888)) {}
  ~BlendSurface() { SDL_FreeSurface(s); }
  uint32_t* px() const { return static_cast<uint32_t*>(s->pixels); }
};

const SDL_BlendMode kBlendModes[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD,
                                     SDL_BLENDMODE_MOD, SDL_BLENDMODE_MUL};

TEST(SoftBlend, ChoosesTheBlitterSdlPicks) {
  const SDL_Color white{255, 255, 255, 255};
  struct Case {
    SDL_BlendMode mode;
    SDL_Color mod;
    bool scaled;
    soft::Blend::Way way;
    uint32_t flags;
  } cases[] = {
      {SDL_BLENDMODE_NONE, white, false, soft::Blend::Way::copy, 0},
      {SDL_BLENDMODE_NONE, white, true, soft::Blend::Way::copy, 0},
      {SDL_BLENDMODE_BLEND, white, false, soft::Blend::Way::pixel_alpha, soft::Blend::blend},
      {SDL_BLENDMODE_BLEND, white, true, soft::Blend::Way::general, soft::Blend::blend},
      {SDL_BLENDMODE_BLEND, {255, 255, 255, 254}, false, soft::Blend::Way::general,
       soft::Blend::blend | soft::Blend::modulate_alpha},
      {SDL_BLENDMODE_NONE, {255, 0, 255, 255}, false, soft::Blend::Way::general,
       soft::Blend::modulate_color},
      {SDL_BLENDMODE_ADD, white, false, soft::Blend::Way::general, soft::Blend::add},
      {SDL_BLENDMODE_MOD, white, false, soft::Blend::Way::general, soft::Blend::mod},
      {SDL_BLENDMODE_MUL, {1, 2, 3, 4}, true, soft::Blend::Way::general,
       soft::Blend::mul | soft::Blend::modulate_color | soft::Blend::modulate_alpha},
  };
  for (const Case& c : cases) {
    const soft::Blend b = soft::choose_blend(c.mode, c.mod, c.scaled);
    EXPECT_EQ(b.way, c.way) << "mode " << c.mode << " scaled " << c.scaled;
    EXPECT_EQ(b.flags, c.flags) << "mode " << c.mode << " scaled " << c.scaled;
  }
}

// Every mode x colour modulation x alpha modulation, unscaled (SDL_BlitSurface) and scaled
// (SDL_LowerBlitScaled, whose flagged blitters step 16.16 from the half step), many rows
// of random pixels each.
TEST(SoftBlend, RowsMatchSdlBlitters) {
  std::mt19937 rng(4901);
  int checked = 0;
  for (SDL_BlendMode mode : kBlendModes)
    for (int mod_color = 0; mod_color < 2; ++mod_color)
      for (int mod_alpha = 0; mod_alpha < 2; ++mod_alpha)
        for (int scaled = 0; scaled < 2; ++scaled)
          for (int round = 0; round < 24; ++round) {
            SDL_Color mod{255, 255, 255, 255};
            if (mod_color) {
              mod.r = static_cast<uint8_t>(rng());
              mod.g = static_cast<uint8_t>(rng());
              mod.b = static_cast<uint8_t>(rng());
              if (round == 0) mod.g = 0;
            }
            if (mod_alpha) mod.a = static_cast<uint8_t>(round == 0 ? 0 : rng() % 255);
            const soft::Blend b = soft::choose_blend(mode, mod, scaled != 0);
            // The plain stretch (no flags) is SDL_SoftStretch, whose stepping the copy
            // tests check; here only its per-pixel copy matters, covered unscaled.
            if (scaled && b.way == soft::Blend::Way::copy) continue;

            const int sw = 1 + static_cast<int>(rng() % 700);
            int dw = sw;
            if (scaled) {
              do dw = 1 + static_cast<int>(rng() % 900);
              while (dw == sw);
            }
            BlendSurface src(sw), dst(dw);
            std::vector<uint32_t> want(static_cast<size_t>(dw)), got;
            for (int i = 0; i < sw; ++i) src.px()[i] = blend_test_pixel(rng);
            if (round % 3 == 0) {
              // Runs of wholly clear and wholly opaque pixels, as sprites have.
              for (int i = 0; i < sw;) {
                const int run = 1 + static_cast<int>(rng() % 16);
                const uint32_t alpha = rng() % 3 == 0 ? 0u : rng() % 2 ? 0xFF000000u : (rng() & 0xFF000000u);
                for (int k = 0; k < run && i < sw; ++k, ++i) src.px()[i] = (src.px()[i] & 0xFFFFFF) | alpha;
              }
            }
            for (int i = 0; i < dw; ++i) dst.px()[i] = blend_test_pixel(rng);
            got.assign(dst.px(), dst.px() + dw);

            SDL_SetSurfaceBlendMode(src.s, mode);
            SDL_SetSurfaceColorMod(src.s, mod.r, mod.g, mod.b);
            SDL_SetSurfaceAlphaMod(src.s, mod.a);
            SDL_Rect sr{0, 0, sw, 1}, dr{0, 0, dw, 1};
            if (scaled)
              ASSERT_EQ(SDL_LowerBlitScaled(src.s, &sr, dst.s, &dr), 0) << SDL_GetError();
            else
              ASSERT_EQ(SDL_BlitSurface(src.s, &sr, dst.s, &dr), 0) << SDL_GetError();
            want.assign(dst.px(), dst.px() + dw);

            std::vector<int32_t> xmap;
            if (scaled) {
              const int inc = (sw << 16) / dw;
              uint32_t pos = static_cast<uint32_t>(inc / 2);
              for (int i = 0; i < dw; ++i, pos += static_cast<uint32_t>(inc))
                xmap.push_back(static_cast<int32_t>(pos >> 16));
            }
            // Split the row so that kernels handling a tail separately are checked too.
            const int cut = static_cast<int>(rng() % static_cast<unsigned>(dw + 1));
            soft::blend_row(b, got.data(), src.px(), scaled ? xmap.data() : nullptr, cut);
            soft::blend_row(b, got.data() + cut, scaled ? src.px() : src.px() + cut,
                            scaled ? xmap.data() + cut : nullptr, dw - cut);
            for (int i = 0; i < dw; ++i) {
              if (got[static_cast<size_t>(i)] != want[static_cast<size_t>(i)]) {
                const uint32_t s = src.px()[scaled ? xmap[static_cast<size_t>(i)] : i];
                ADD_FAILURE() << "mode " << mode << " mod " << int(mod.r) << "," << int(mod.g)
                              << "," << int(mod.b) << "," << int(mod.a) << " scaled " << scaled
                              << " pixel " << i << " src " << std::hex << s << " dst was "
                              << got[static_cast<size_t>(i)] << " sdl " << want[static_cast<size_t>(i)];
                return;
              }
            }
            ++checked;
          }
  EXPECT_GT(checked, 800);
}

// Every source alpha over every target value of a channel, for each blitter: the
// arithmetic must hold over the whole range, not just where random pixels fall.
TEST(SoftBlend, EverySourceAlphaOverEveryTargetValue) {
  std::mt19937 rng(4902);
  BlendSurface src(256), dst(256);
  for (SDL_BlendMode mode : kBlendModes)
    for (int mod_alpha : {255, 128}) {
      const SDL_Color mod{255, 255, 255, static_cast<uint8_t>(mod_alpha)};
      const soft::Blend b = soft::choose_blend(mode, mod, false);
      SDL_SetSurfaceBlendMode(src.s, mode);
      SDL_SetSurfaceAlphaMod(src.s, mod.a);
      for (int a = 0; a < 256; ++a) {
        // Source: alpha a, channels a random byte and two sweeps; target: channels 0..255.
        for (int i = 0; i < 256; ++i) {
          src.px()[i] = (static_cast<uint32_t>(a) << 24) | ((rng() & 0xFF) << 16) |
                        (static_cast<uint32_t>(i) << 8) | static_cast<uint32_t>(255 - i);
          dst.px()[i] = (static_cast<uint32_t>(255 - i) << 24) | (static_cast<uint32_t>(i) << 16) |
                        (static_cast<uint32_t>(255 - i) << 8) | static_cast<uint32_t>(i);
        }
        std::vector<uint32_t> got(dst.px(), dst.px() + 256);
        SDL_Rect r{0, 0, 256, 1};
        ASSERT_EQ(SDL_BlitSurface(src.s, &r, dst.s, &r), 0);
        soft::blend_row(b, got.data(), src.px(), nullptr, 256);
        for (int i = 0; i < 256; ++i)
          ASSERT_EQ(got[static_cast<size_t>(i)], dst.px()[i])
              << "mode " << mode << " alpha mod " << mod_alpha << " src alpha " << a << " i " << i;
      }
    }
}

// The kernels' division by 255 must equal integer division for every 16-bit value.
TEST(SoftBlend, DivisionBy255IsExactForEvery16BitValue) {
  for (uint32_t base = 0; base < 65536; base += 8) {
    alignas(16) uint16_t in[8], out[8];
    for (uint32_t k = 0; k < 8; ++k) in[k] = static_cast<uint16_t>(base + k);
    _mm_store_si128(reinterpret_cast<__m128i*>(out),
                    soft::div255_epu16(_mm_load_si128(reinterpret_cast<const __m128i*>(in))));
    for (uint32_t k = 0; k < 8; ++k) ASSERT_EQ(out[k], (base + k) / 255) << "x = " << base + k;
  }
}

// Every (source channel, source alpha, target channel) triple through each blitter,
// against SDL: the red and green channels of a row of 65536 pixels take every pair of
// source and target values, and each pixel takes every alpha over 256 rows.
TEST(SoftBlend, EveryChannelTripleMatchesSdl) {
  constexpr int kRow = 65536;
  BlendSurface src(kRow), dst(kRow);
  std::vector<uint32_t> target(kRow), got(kRow);
  struct Way {
    SDL_BlendMode mode;
    bool scaled;
  } ways[] = {{SDL_BLENDMODE_NONE, false},  {SDL_BLENDMODE_BLEND, false}, {SDL_BLENDMODE_BLEND, true},
              {SDL_BLENDMODE_ADD, false}, {SDL_BLENDMODE_MOD, false},   {SDL_BLENDMODE_MUL, false}};
  std::vector<int32_t> identity(kRow);
  for (int i = 0; i < kRow; ++i) identity[static_cast<size_t>(i)] = i;
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t i = 0; i < kRow; ++i) {
      // The alpha turns with the pixel so that groups of pixels mix alphas; over the 256
      // rows each pixel still meets every alpha.
      src.px()[i] = (((a + i) & 0xFF) << 24) | ((i & 0xFF) << 16) | ((i >> 8) << 8) | ((i * 7) & 0xFF);
      target[i] = ((i & 0xFF) << 24) | ((i >> 8) << 16) | ((i & 0xFF) << 8) | ((i * 13) & 0xFF);
    }
    for (const Way& w : ways) {
      const SDL_Color white{255, 255, 255, 255};
      const soft::Blend b = soft::choose_blend(w.mode, white, w.scaled);
      std::memcpy(dst.px(), target.data(), sizeof(uint32_t) * kRow);
      std::memcpy(got.data(), target.data(), sizeof(uint32_t) * kRow);
      SDL_SetSurfaceBlendMode(src.s, w.mode);
      if (w.scaled) {
        // A scaled blit of equal sizes steps one source pixel per target pixel; SDL
        // steps 16.16 from (width << 16), so scale at most 32767 pixels at once.
        for (int x = 0; x < kRow; x += kRow / 4) {
          SDL_Rect r{x, 0, kRow / 4, 1}, dr = r;
          ASSERT_EQ(SDL_LowerBlitScaled(src.s, &r, dst.s, &dr), 0) << SDL_GetError();
        }
      } else {
        SDL_Rect r{0, 0, kRow, 1}, dr = r;
        ASSERT_EQ(SDL_BlitSurface(src.s, &r, dst.s, &dr), 0) << SDL_GetError();
      }
      soft::blend_row(b, got.data(), src.px(), w.scaled ? identity.data() : nullptr, kRow);
      if (std::memcmp(got.data(), dst.px(), sizeof(uint32_t) * kRow) != 0) {
        for (int i = 0; i < kRow; ++i)
          ASSERT_EQ(got[static_cast<size_t>(i)], dst.px()[i])
              << "mode " << w.mode << " scaled " << w.scaled << " alpha " << a << " pixel " << i << " src "
              << std::hex << src.px()[i] << " dst " << target[static_cast<size_t>(i)];
      }
    }
  }
}

}  // namespace
