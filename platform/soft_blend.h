// The per-pixel work of SDL 2.26's ARGB8888 -> ARGB8888 blitters, row by row: which
// blitter SDL picks for a blit's settings, and its exact arithmetic. Private to platform/.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace pf::detail::soft {

// What SDL_CalculateBlit picks for a surface blit of these settings.
struct Blend {
  enum class Way : uint8_t {
    copy,         // SDL_BlitCopy / a plain stretch: the source pixel as it is
    pixel_alpha,  // BlitRGBtoRGBPixelAlphaMMX: blending without modulation, unscaled
    general,      // the generated blitters (modulation, blend, add, mod, mul)
  };
  enum : uint32_t {
    modulate_color = 1u << 0,  // colour modulation other than white
    modulate_alpha = 1u << 1,  // alpha modulation other than 255
    blend = 1u << 4,
    add = 1u << 5,
    mod = 1u << 6,
    mul = 1u << 7,
  };
  Way way = Way::copy;
  uint32_t flags = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// The blitter for a source surface with blend mode `mode` and modulation `mod` (colour
// r/g/b, alpha a). `scaled`: a nearest-scaling blit (SDL_BlitScaled's way), which never
// takes the pixel-alpha blitter.
Blend choose_blend(SDL_BlendMode mode, SDL_Color mod, bool scaled);

// dst[i] = the blitter's result of source pixel src[xmap ? xmap[i] : i] over dst[i], for i
// in [0, n).
void blend_row(const Blend& b, uint32_t* dst, const uint32_t* src, const int32_t* xmap, int n);

}  // namespace pf::detail::soft
