// SDL 2.26's ARGB8888 -> ARGB8888 blitters, pixel for pixel: SDL_BlitCopy (and the plain
// stretch), the pixel-alpha MMX blitter, and the generated blitters with their flags.
#include "platform/soft_blend.h"

#include <cstring>

namespace pf::detail::soft {

namespace {

// The generated blitters' blend part, one per mode (their switch over the flags).
enum class BlendOp : uint8_t { none, blend, add, mod, mul };

// One pixel as SDL_Blit_ARGB8888_ARGB8888_Modulate_Blend(_Scale) computes it; the other
// generated blitters are this one with some flags off. Every division is the integer
// division by 255 SDL does.
template <bool ModColor, bool ModAlpha, BlendOp Op>
inline uint32_t general_pixel(uint32_t s, uint32_t d, uint32_t mr, uint32_t mg, uint32_t mb,
                              uint32_t ma) {
  uint32_t sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF, sa = s >> 24;
  uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
  if constexpr (ModColor) {
    sr = sr * mr / 255;
    sg = sg * mg / 255;
    sb = sb * mb / 255;
  }
  if constexpr (ModAlpha) sa = sa * ma / 255;
  if constexpr (Op == BlendOp::blend || Op == BlendOp::add) {
    if (sa < 255) {
      sr = sr * sa / 255;
      sg = sg * sa / 255;
      sb = sb * sa / 255;
    }
  }
  if constexpr (Op == BlendOp::none) {
    dr = sr;
    dg = sg;
    db = sb;
    da = sa;
  } else if constexpr (Op == BlendOp::blend) {
    const uint32_t ia = 255 - sa;
    dr = sr + ia * dr / 255;
    dg = sg + ia * dg / 255;
    db = sb + ia * db / 255;
    da = sa + ia * da / 255;
  } else if constexpr (Op == BlendOp::add) {
    dr = sr + dr;
    dg = sg + dg;
    db = sb + db;
    if (dr > 255) dr = 255;
    if (dg > 255) dg = 255;
    if (db > 255) db = 255;
  } else if constexpr (Op == BlendOp::mod) {
    dr = sr * dr / 255;
    dg = sg * dg / 255;
    db = sb * db / 255;
  } else {  // mul
    const uint32_t ia = 255 - sa;
    dr = (sr * dr + dr * ia) / 255;
    dg = (sg * dg + dg * ia) / 255;
    db = (sb * db + db * ia) / 255;
    da = (sa * da + da * ia) / 255;
    if (dr > 255) dr = 255;
    if (dg > 255) dg = 255;
    if (db > 255) db = 255;
    if (da > 255) da = 255;
  }
  return (da << 24) | (dr << 16) | (dg << 8) | db;
}

template <bool ModColor, bool ModAlpha, BlendOp Op, bool Mapped>
void general_row(const Blend& b, uint32_t* dst, const uint32_t* src, const int32_t* xmap,
                 int n) {
  const uint32_t mr = b.r, mg = b.g, mb = b.b, ma = b.a;
  for (int i = 0; i < n; ++i) {
    const uint32_t s = Mapped ? src[xmap[i]] : src[i];
    dst[i] = general_pixel<ModColor, ModAlpha, Op>(s, dst[i], mr, mg, mb, ma);
  }
}

// BlitRGBtoRGBPixelAlphaMMX (its 3DNow! twin only adds prefetches): alpha 0 leaves the
// target, 255 copies, else per channel (s * a >> 8) + (d * (255 - a) >> 8), the alpha
// channel weighted 255 instead of a.
inline uint32_t pixel_alpha_pixel(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  const uint32_t ia = 255 - a;
  const uint32_t r = (((s >> 16) & 0xFF) * a >> 8) + (((d >> 16) & 0xFF) * ia >> 8);
  const uint32_t g = (((s >> 8) & 0xFF) * a >> 8) + (((d >> 8) & 0xFF) * ia >> 8);
  const uint32_t bl = ((s & 0xFF) * a >> 8) + ((d & 0xFF) * ia >> 8);
  const uint32_t al = (a * 255 >> 8) + ((d >> 24) * ia >> 8);
  return (al << 24) | (r << 16) | (g << 8) | bl;
}

template <bool Mapped>
void pixel_alpha_row(uint32_t* dst, const uint32_t* src, const int32_t* xmap, int n) {
  for (int i = 0; i < n; ++i) dst[i] = pixel_alpha_pixel(Mapped ? src[xmap[i]] : src[i], dst[i]);
}

template <bool ModColor, bool ModAlpha, bool Mapped>
void general_by_op(const Blend& b, uint32_t* dst, const uint32_t* src, const int32_t* xmap,
                   int n) {
  switch (b.flags & (Blend::blend | Blend::add | Blend::mod | Blend::mul)) {
    case Blend::blend:
      return general_row<ModColor, ModAlpha, BlendOp::blend, Mapped>(b, dst, src, xmap, n);
    case Blend::add:
      return general_row<ModColor, ModAlpha, BlendOp::add, Mapped>(b, dst, src, xmap, n);
    case Blend::mod:
      return general_row<ModColor, ModAlpha, BlendOp::mod, Mapped>(b, dst, src, xmap, n);
    case Blend::mul:
      return general_row<ModColor, ModAlpha, BlendOp::mul, Mapped>(b, dst, src, xmap, n);
    default:
      return general_row<ModColor, ModAlpha, BlendOp::none, Mapped>(b, dst, src, xmap, n);
  }
}

template <bool Mapped>
void general_by_mod(const Blend& b, uint32_t* dst, const uint32_t* src, const int32_t* xmap,
                    int n) {
  const bool mc = (b.flags & Blend::modulate_color) != 0;
  const bool ma = (b.flags & Blend::modulate_alpha) != 0;
  if (mc && ma) return general_by_op<true, true, Mapped>(b, dst, src, xmap, n);
  if (mc) return general_by_op<true, false, Mapped>(b, dst, src, xmap, n);
  if (ma) return general_by_op<false, true, Mapped>(b, dst, src, xmap, n);
  return general_by_op<false, false, Mapped>(b, dst, src, xmap, n);
}

}  // namespace

Blend choose_blend(SDL_BlendMode mode, SDL_Color mod, bool scaled) {
  Blend b;
  b.r = mod.r;
  b.g = mod.g;
  b.b = mod.b;
  b.a = mod.a;
  // SDL_SetSurfaceColorMod / AlphaMod set their flag only for a value other than 255.
  if (mod.r != 255 || mod.g != 255 || mod.b != 255) b.flags |= Blend::modulate_color;
  if (mod.a != 255) b.flags |= Blend::modulate_alpha;
  switch (mode) {
    case SDL_BLENDMODE_BLEND: b.flags |= Blend::blend; break;
    case SDL_BLENDMODE_ADD: b.flags |= Blend::add; break;
    case SDL_BLENDMODE_MOD: b.flags |= Blend::mod; break;
    case SDL_BLENDMODE_MUL: b.flags |= Blend::mul; break;
    default: break;
  }
  // SDL_CalculateBlit: no flags is a straight copy (or, scaled, SDL_SoftStretch); blending
  // alone, unscaled, is the pixel-alpha blitter; everything else a generated blitter.
  if (b.flags == 0)
    b.way = Blend::Way::copy;
  else if (b.flags == Blend::blend && !scaled)
    b.way = Blend::Way::pixel_alpha;
  else
    b.way = Blend::Way::general;
  return b;
}

void blend_row(const Blend& b, uint32_t* dst, const uint32_t* src, const int32_t* xmap, int n) {
  if (n <= 0) return;
  switch (b.way) {
    case Blend::Way::copy:
      if (xmap) {
        for (int i = 0; i < n; ++i) dst[i] = src[xmap[i]];
      } else {
        std::memmove(dst, src, static_cast<size_t>(n) * sizeof(uint32_t));
      }
      return;
    case Blend::Way::pixel_alpha:
      if (xmap) return pixel_alpha_row<true>(dst, src, xmap, n);
      return pixel_alpha_row<false>(dst, src, xmap, n);
    case Blend::Way::general:
      if (xmap) return general_by_mod<true>(b, dst, src, xmap, n);
      return general_by_mod<false>(b, dst, src, xmap, n);
  }
}

}  // namespace pf::detail::soft
