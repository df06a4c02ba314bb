// SDL 2.26's ARGB8888 -> ARGB8888 blitters, pixel for pixel: SDL_BlitCopy (and the plain
// stretch), the pixel-alpha MMX blitter, and the generated blitters with their flags.
#include "platform/soft_blend.h"

#include <emmintrin.h>

#include <cstring>

#include "platform/soft_div255.h"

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

// Four pixels at a time in SSE2, two per register as 16-bit lanes (B, G, R, A, B, G, R, A).
// Every step is the scalar formula on all lanes at once: a multiplication by 255 followed
// by the division by 255 is exact, so the lanes a blitter leaves alone go through
// unchanged, and the scalar code's "if alpha < 255" needs no branch (c * 255 / 255 == c).

inline __m128i blend_load4(const uint32_t* src, const int32_t* xmap, int i, bool mapped) {
  if (mapped)
    return _mm_set_epi32(static_cast<int>(src[xmap[i + 3]]), static_cast<int>(src[xmap[i + 2]]),
                         static_cast<int>(src[xmap[i + 1]]), static_cast<int>(src[xmap[i]]));
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
}

// Each pixel's alpha lane copied to its four lanes.
inline __m128i blend_spread_alpha(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

inline __m128i blend_mul_div255(__m128i a, __m128i b) { return div255_epu16(_mm_mullo_epi16(a, b)); }

// The premultiplication of blending and adding: colour lanes times alpha, the alpha lane
// times 255 (unchanged).
inline __m128i blend_premultiply(__m128i s) {
  const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  return blend_mul_div255(s, _mm_or_si128(_mm_andnot_si128(alpha_lanes, blend_spread_alpha(s)), alpha_lanes));
}

// The generated blitter's steps on two pixels in 16-bit lanes; `s` already modulated.
template <BlendOp Op>
inline __m128i general_half(__m128i s, __m128i d) {
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  if constexpr (Op == BlendOp::blend) {
    return _mm_add_epi16(blend_premultiply(s), blend_mul_div255(d, _mm_sub_epi16(c255, blend_spread_alpha(s))));
  } else if constexpr (Op == BlendOp::mod) {
    // Colour times target colour; the target's alpha times 255 stays as it is.
    return blend_mul_div255(_mm_or_si128(s, alpha_lanes), d);
  } else if constexpr (Op == BlendOp::mul) {
    // (s * d + d * (255 - a)) / 255 = d * k / 255 with k = s + 255 - a up to 510: split
    // into d * min(k, 255) / 255 + d * (k - 255) / 255, exact because d * 255 divides by
    // 255. In the alpha lane k = 255, which leaves the target's alpha.
    const __m128i k = _mm_sub_epi16(_mm_add_epi16(s, c255), blend_spread_alpha(s));
    const __m128i lo = blend_mul_div255(d, _mm_min_epi16(k, c255));
    const __m128i hi = blend_mul_div255(d, _mm_subs_epu16(k, c255));
    return _mm_add_epi16(lo, hi);  // packing clamps to 255
  } else {  // none: the modulated source
    return s;
  }
}

template <bool Mod, BlendOp Op, bool Mapped>
void general_row(const Blend& b, uint32_t* dst, const uint32_t* src, const int32_t* xmap, int n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha_bytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i modv = _mm_set_epi16(b.a, b.r, b.g, b.b, b.a, b.r, b.g, b.b);
  const bool opaque_replaces = !Mod || b.a == 255;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s4 = blend_load4(src, xmap, i, Mapped);
    __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
    if constexpr (Op == BlendOp::blend || Op == BlendOp::add) {
      // Wholly transparent source pixels leave the target as it is.
      const __m128i sa = _mm_and_si128(s4, alpha_bytes);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
      if constexpr (Op == BlendOp::blend) {
        // Wholly opaque ones, their alpha not modulated, replace it (colour-modulated).
        if (opaque_replaces && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alpha_bytes)) == 0xFFFF) {
          if constexpr (Mod) {
            _mm_storeu_si128(dp, _mm_packus_epi16(blend_mul_div255(_mm_unpacklo_epi8(s4, zero), modv),
                                                  blend_mul_div255(_mm_unpackhi_epi8(s4, zero), modv)));
          } else {
            _mm_storeu_si128(dp, s4);
          }
          continue;
        }
      }
    }
    const __m128i d4 = _mm_loadu_si128(dp);
    __m128i sl = _mm_unpacklo_epi8(s4, zero), sh = _mm_unpackhi_epi8(s4, zero);
    if constexpr (Mod) {
      sl = blend_mul_div255(sl, modv);
      sh = blend_mul_div255(sh, modv);
    }
    if constexpr (Op == BlendOp::add) {
      // Premultiplied, added with saturation; the target keeps its alpha.
      const __m128i sum = _mm_adds_epu8(_mm_packus_epi16(blend_premultiply(sl), blend_premultiply(sh)), d4);
      _mm_storeu_si128(dp, _mm_or_si128(_mm_andnot_si128(alpha_bytes, sum), _mm_and_si128(alpha_bytes, d4)));
    } else {
      const __m128i rl = general_half<Op>(sl, _mm_unpacklo_epi8(d4, zero));
      const __m128i rh = general_half<Op>(sh, _mm_unpackhi_epi8(d4, zero));
      _mm_storeu_si128(dp, _mm_packus_epi16(rl, rh));
    }
  }
  const uint32_t mr = b.r, mg = b.g, mb = b.b, ma = b.a;
  for (; i < n; ++i) {
    const uint32_t s = Mapped ? src[xmap[i]] : src[i];
    dst[i] = general_pixel<Mod, Mod, Op>(s, dst[i], mr, mg, mb, ma);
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
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha_bytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i c255 = _mm_set1_epi16(255);
  // (s * weight >> 8) + (d * (255 - a) >> 8), the weight a in colour lanes, 255 in alpha.
  const auto half = [&](__m128i s, __m128i d) {
    const __m128i a = blend_spread_alpha(s);
    const __m128i weight = _mm_or_si128(_mm_andnot_si128(alpha_lanes, a), alpha_lanes);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, weight), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(c255, a)), 8));
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s4 = blend_load4(src, xmap, i, Mapped);
    const __m128i sa = _mm_and_si128(s4, alpha_bytes);
    const __m128i clear = _mm_cmpeq_epi32(sa, zero), solid = _mm_cmpeq_epi32(sa, alpha_bytes);
    if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
    __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
    if (_mm_movemask_epi8(solid) == 0xFFFF) {
      _mm_storeu_si128(dp, s4);
      continue;
    }
    const __m128i d4 = _mm_loadu_si128(dp);
    const __m128i mixed = _mm_packus_epi16(half(_mm_unpacklo_epi8(s4, zero), _mm_unpacklo_epi8(d4, zero)),
                                           half(_mm_unpackhi_epi8(s4, zero), _mm_unpackhi_epi8(d4, zero)));
    // Alpha 0 keeps the target, 255 takes the source.
    __m128i out = _mm_or_si128(_mm_and_si128(solid, s4), _mm_andnot_si128(solid, mixed));
    out = _mm_or_si128(_mm_and_si128(clear, d4), _mm_andnot_si128(clear, out));
    _mm_storeu_si128(dp, out);
  }
  for (; i < n; ++i) dst[i] = pixel_alpha_pixel(Mapped ? src[xmap[i]] : src[i], dst[i]);
}

template <bool Mod, bool Mapped>
void general_by_op(const Blend& b, uint32_t* dst, const uint32_t* src, const int32_t* xmap, int n) {
  switch (b.flags & (Blend::blend | Blend::add | Blend::mod | Blend::mul)) {
    case Blend::blend: return general_row<Mod, BlendOp::blend, Mapped>(b, dst, src, xmap, n);
    case Blend::add: return general_row<Mod, BlendOp::add, Mapped>(b, dst, src, xmap, n);
    case Blend::mod: return general_row<Mod, BlendOp::mod, Mapped>(b, dst, src, xmap, n);
    case Blend::mul: return general_row<Mod, BlendOp::mul, Mapped>(b, dst, src, xmap, n);
    default: return general_row<Mod, BlendOp::none, Mapped>(b, dst, src, xmap, n);
  }
}

// Modulation by 255 changes nothing (c * 255 / 255 == c), so colour and alpha modulation
// are one step, the channels without modulation multiplied by 255.
template <bool Mapped>
void general_by_mod(const Blend& b, uint32_t* dst, const uint32_t* src, const int32_t* xmap, int n) {
  if (b.flags & (Blend::modulate_color | Blend::modulate_alpha))
    return general_by_op<true, Mapped>(b, dst, src, xmap, n);
  return general_by_op<false, Mapped>(b, dst, src, xmap, n);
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
        // A draw never reads the pixels it draws into (its source is a picture or another
        // target's read-back), so the rows cannot overlap; memcpy is also far cheaper than
        // memmove under the address sanitizer, which copies a moved range byte by byte.
        std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(uint32_t));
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
