// Filled rectangles as SDL 2.26's software renderer draws them: SDL_FillRect for no
// blending, SDL_BlendFillRect's ARGB8888 formulas otherwise.
//
// Every blended fill changes each channel of a target pixel as a function of that channel
// alone, with the same formula in every channel (the alpha channel's with its own colour
// value), so four pixels at a time go through SSE2 in 16-bit lanes.
#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "platform/soft_div255.h"
#include "platform/soft_draw.h"

namespace pf::detail::soft {

namespace {

class SolidFillPlan final : public Plan {
 public:
  SDL_Rect r{};
  uint32_t colour = 0;
  void draw_rows(const Pixels& target, int y0, int y1) const override {
    const int a = y0 > r.y ? y0 : r.y, b = y1 < r.y + r.h ? y1 : r.y + r.h;
    const __m128i c4 = _mm_set1_epi32(static_cast<int>(colour));
    for (int y = a; y < b; ++y) {
      uint32_t* d = target.row(y) + r.x;
      int x = 0;
      for (; x + 4 <= r.w; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), c4);
      for (; x < r.w; ++x) d[x] = colour;
    }
  }
};

// SDL_BlendFillRect's ARGB8888 operators; `c` is the colour as the operator uses it
// (premultiplied for blending and adding).
enum class FillOp : uint8_t { blend, add, mod, mul };

inline unsigned fill_mul(unsigned a, unsigned b) { return a * b / 255; }  // SDL's DRAW_MUL

template <FillOp Op>
inline uint32_t fill_pixel(uint32_t p, unsigned cr, unsigned cg, unsigned cb, unsigned ca) {
  unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  const unsigned inva = 0xFF - ca;
  if constexpr (Op == FillOp::blend) {
    r = fill_mul(inva, r) + cr;
    g = fill_mul(inva, g) + cg;
    b = fill_mul(inva, b) + cb;
    a = fill_mul(inva, a) + ca;
  } else if constexpr (Op == FillOp::add) {
    r = r + cr > 0xFF ? 0xFF : r + cr;
    g = g + cg > 0xFF ? 0xFF : g + cg;
    b = b + cb > 0xFF ? 0xFF : b + cb;
  } else if constexpr (Op == FillOp::mod) {
    r = fill_mul(r, cr);
    g = fill_mul(g, cg);
    b = fill_mul(b, cb);
  } else {
    r = fill_mul(r, cr) + fill_mul(inva, r);
    g = fill_mul(g, cg) + fill_mul(inva, g);
    b = fill_mul(b, cb) + fill_mul(inva, b);
    a = fill_mul(a, ca) + fill_mul(inva, a);
    if (r > 0xFF) r = 0xFF;
    if (g > 0xFF) g = 0xFF;
    if (b > 0xFF) b = 0xFF;
    if (a > 0xFF) a = 0xFF;
  }
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Two pixels in 16-bit lanes (B, G, R, A, ...). Lanes the operator leaves alone get a
// colour that keeps them: mod multiplies the alpha by 255, add adds 0.
template <FillOp Op>
inline __m128i fill_half(__m128i d, __m128i colour, __m128i inva) {
  if constexpr (Op == FillOp::blend) {
    return _mm_add_epi16(div255_epu16(_mm_mullo_epi16(d, inva)), colour);
  } else if constexpr (Op == FillOp::mod) {
    return div255_epu16(_mm_mullo_epi16(d, colour));
  } else {  // mul: two divisions summed, clamped by the packing
    return _mm_add_epi16(div255_epu16(_mm_mullo_epi16(d, colour)), div255_epu16(_mm_mullo_epi16(d, inva)));
  }
}

template <FillOp Op>
class BlendFillPlan final : public Plan {
 public:
  SDL_Rect r{};
  unsigned cr = 0, cg = 0, cb = 0, ca = 0;
  void draw_rows(const Pixels& target, int y0, int y1) const override {
    const int ya = y0 > r.y ? y0 : r.y, yb = y1 < r.y + r.h ? y1 : r.y + r.h;
    const __m128i zero = _mm_setzero_si128();
    const short inva = static_cast<short>(0xFF - ca);
    const short lane_a = static_cast<short>(Op == FillOp::mod ? 0xFF : ca);
    const __m128i colour = _mm_set_epi16(lane_a, static_cast<short>(cr), static_cast<short>(cg), static_cast<short>(cb),
                                         lane_a, static_cast<short>(cr), static_cast<short>(cg), static_cast<short>(cb));
    const __m128i inva_v = _mm_set1_epi16(inva);
    const __m128i add4 = _mm_set1_epi32(static_cast<int>((cr << 16) | (cg << 8) | cb));
    for (int y = ya; y < yb; ++y) {
      uint32_t* d = target.row(y) + r.x;
      int x = 0;
      for (; x + 4 <= r.w; x += 4) {
        __m128i* dp = reinterpret_cast<__m128i*>(d + x);
        const __m128i d4 = _mm_loadu_si128(dp);
        if constexpr (Op == FillOp::add) {
          _mm_storeu_si128(dp, _mm_adds_epu8(d4, add4));
        } else {
          const __m128i lo = fill_half<Op>(_mm_unpacklo_epi8(d4, zero), colour, inva_v);
          const __m128i hi = fill_half<Op>(_mm_unpackhi_epi8(d4, zero), colour, inva_v);
          _mm_storeu_si128(dp, _mm_packus_epi16(lo, hi));
        }
      }
      for (; x < r.w; ++x) d[x] = fill_pixel<Op>(d[x], cr, cg, cb, ca);
    }
  }
};

// SDL_IntersectRect's answer (only whether and where they meet matters here).
bool fill_intersect(const SDL_Rect a, const SDL_Rect b, SDL_Rect& out) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
  const int x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
  const int x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
  const int y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
  out = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  return out.w > 0 && out.h > 0;
}

template <FillOp Op>
std::unique_ptr<Plan> make_blend_fill(const SDL_Rect& r, unsigned cr, unsigned cg, unsigned cb, unsigned ca) {
  auto plan = std::make_unique<BlendFillPlan<Op>>();
  plan->r = r;
  plan->cr = cr;
  plan->cg = cg;
  plan->cb = cb;
  plan->ca = ca;
  return plan;
}

}  // namespace

std::unique_ptr<Plan> plan_fill(const SDL_Rect& rect, SDL_BlendMode mode, SDL_Color c, bool has_clip,
                                const SDL_Rect& clip, int target_w, int target_h) {
  if (!blits_blend_mode(mode)) return nullptr;
  if (target_w <= 0 || target_h <= 0) return nullptr;
  // The int rectangle goes through floats (SDL_RenderFillRect) and back to ints, at least
  // one pixel wide and high (SW_QueueFillRects); past 2^30 the sums would overflow.
  const auto through_float = [](int v) { return static_cast<int>(static_cast<float>(v)); };
  if (std::abs(static_cast<int64_t>(rect.x)) > (1 << 30) || std::abs(static_cast<int64_t>(rect.y)) > (1 << 30) ||
      std::abs(static_cast<int64_t>(rect.w)) > (1 << 30) || std::abs(static_cast<int64_t>(rect.h)) > (1 << 30))
    return nullptr;
  SDL_Rect r{through_float(rect.x), through_float(rect.y), through_float(rect.w), through_float(rect.h)};
  if (r.w < 1) r.w = 1;
  if (r.h < 1) r.h = 1;
  // The surface's clip: the clip rectangle within the target, or the whole target.
  const SDL_Rect full{0, 0, target_w, target_h};
  SDL_Rect surface_clip = full;
  if (has_clip && !fill_intersect(full, clip, surface_clip)) return plan_nothing();
  SDL_Rect clipped;
  if (!fill_intersect(r, surface_clip, clipped)) return plan_nothing();

  if (mode == SDL_BLENDMODE_NONE) {
    auto plan = std::make_unique<SolidFillPlan>();
    plan->r = clipped;
    plan->colour = (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
                   (static_cast<uint32_t>(c.g) << 8) | c.b;
    return plan;
  }
  unsigned cr = c.r, cg = c.g, cb = c.b;
  const unsigned ca = c.a;
  switch (mode) {
    case SDL_BLENDMODE_BLEND:
      return make_blend_fill<FillOp::blend>(clipped, fill_mul(cr, ca), fill_mul(cg, ca), fill_mul(cb, ca), ca);
    case SDL_BLENDMODE_ADD:
      return make_blend_fill<FillOp::add>(clipped, fill_mul(cr, ca), fill_mul(cg, ca), fill_mul(cb, ca), ca);
    case SDL_BLENDMODE_MOD: return make_blend_fill<FillOp::mod>(clipped, cr, cg, cb, ca);
    default: return make_blend_fill<FillOp::mul>(clipped, cr, cg, cb, ca);
  }
}

}  // namespace pf::detail::soft
